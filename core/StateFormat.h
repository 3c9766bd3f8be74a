// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's saved state, one format for the CLAP and VST 3 plug-ins: a
// small header, then the effect's bank chunk.
//
//   offset  bytes  little-endian field
//        0      4  the effect's unique ID, as its four characters
//        4      4  format version (1)
//        8      4  the current program
//       12      4  chunk size in bytes
//       16      4  CRC-32 (IEEE) of the chunk
//       20      n  the bank chunk, as the effect hands it out
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tamzor::core {

inline constexpr std::uint32_t kStateVersion = 1;
inline constexpr std::size_t kStateHeaderSize = 20;
// Nothing longer is read: no bank of this effect comes near it.
inline constexpr std::size_t kStateSizeLimit = 1 << 20;

struct SavedState {
  std::uint32_t program = 0;
  std::span<const std::uint8_t> chunk;
};

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> encodeState(std::int32_t uniqueId, std::uint32_t program,
                                      std::span<const std::uint8_t> chunk);
// False for bytes of another effect, another format version, a size that
// does not match or a chunk that does not match its CRC.
bool decodeState(std::span<const std::uint8_t> bytes, std::int32_t uniqueId, SavedState& state);

}  // namespace tamzor::core
