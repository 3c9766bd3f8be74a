// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the header fields of a saved state of the CLAP and VST 3 plug-ins
// (the format of core/StateFormat.h), as tests and fuzz targets do when they
// craft a state from another.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/StateFormat.h"

namespace tamzor::testsupport {

// Offsets of the header's fields.
inline constexpr std::size_t kStateSizeField = 12;
inline constexpr std::size_t kStateCrcField = 16;

// Writes a 32-bit little-endian field at `at`.
inline void putStateField(std::vector<std::uint8_t>& state, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) state[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Makes the checksum field fit the chunk as it now is (a state with a whole
// header).
inline void restampChunkCrc(std::vector<std::uint8_t>& state) {
  putStateField(state, kStateCrcField,
                core::crc32(std::span<const std::uint8_t>(state).subspan(core::kStateHeaderSize)));
}

}  // namespace tamzor::testsupport
