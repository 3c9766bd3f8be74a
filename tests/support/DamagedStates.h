// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged copies of a good state of the CLAP and VST 3 plug-ins (the format
// of core/StateFormat.h), one for each way a state can go wrong that a load
// must refuse with nothing changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/StateFormat.h"
#include "tests/support/StateBytes.h"

namespace tamzor::testsupport {

struct DamagedState {
  const char* what;
  std::vector<std::uint8_t> bytes;
};

// `good` is a state the plug-in saved, with a bank chunk.
inline std::vector<DamagedState> damagedStates(const std::vector<std::uint8_t>& good) {
  const std::size_t header = core::kStateHeaderSize;
  auto changed = [&good](auto&& change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  auto field = [&changed](std::size_t at, std::uint32_t value) {
    return changed([&](auto& b) { putStateField(b, at, value); });
  };
  // A chunk the effect refuses, with a CRC that matches it: a value that is
  // not a number (program 0's Drive).
  const std::vector<std::uint8_t> poisoned = changed([&](auto& b) {
    const float nan = std::nanf("");
    std::memcpy(b.data() + header + 24 + 8, &nan, sizeof nan);
    restampChunkCrc(b);
  });

  return {
      {"empty", {}},
      {"header only", changed([&](auto& b) { b.resize(header); })},
      {"cut short", changed([](auto& b) { b.pop_back(); })},
      {"a byte too many", changed([](auto& b) { b.push_back(0); })},
      {"another effect's", changed([](auto& b) { b[0] ^= 0x20; })},
      {"a newer format", field(4, 2)},
      {"no such program", field(8, 10)},
      {"size that does not match", field(kStateSizeField, 208)},
      {"a flipped bit in the chunk", changed([&](auto& b) { b[header + 100] ^= 0x04; })},
      {"a chunk the effect refuses", poisoned},
      {"far too long", changed([](auto& b) { b.resize(3 << 20, 0); })},
  };
}

}  // namespace tamzor::testsupport
