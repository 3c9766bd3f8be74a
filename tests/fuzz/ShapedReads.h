// SPDX-License-Identifier: GPL-3.0-or-later
// A state as the state targets hand it over: the plug-in reads it from a
// stream whose reads the input shapes, as a host's stream may deliver fewer
// bytes than asked, end early, fail, or claim more than it gave.
//
// Input: one byte of options, then the plan of reads (as many bytes as
// bits 1-3 of the options say), then the state's bytes.
//   bit 0     seal: write the state's size and checksum fields to fit its
//             chunk, so that the chunk itself reaches the effect's reader
//   bits 1-3  the number of plan bytes
// Each read takes the next plan byte, over and over (no plan: every read
// gets what it asks): 0x00 ends the stream there, 0xFF fails, 0xFE claims
// one byte more than asked, 0xFD claims a negative count, any other value
// delivers at most that many bytes. Past the state's end every read ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/StateFormat.h"
#include "tests/support/StateBytes.h"

namespace tamzor::fuzz {

class ShapedReads {
public:
  // What one read does.
  struct Read {
    enum Kind { bytes, end, failure, overclaim, negative } kind;
    std::size_t count;  // bytes delivered, for `bytes`
  };

  ShapedReads(const std::uint8_t* input, std::size_t size) {
    if (size == 0) return;
    const std::uint8_t options = input[0];
    const std::size_t planSize = std::min<std::size_t>((options >> 1) & 7u, size - 1);
    plan.assign(input + 1, input + 1 + planSize);
    state.assign(input + 1 + planSize, input + size);
    if ((options & 1u) != 0 && state.size() >= core::kStateHeaderSize) seal();
  }

  // Reads of `bytes` that each get what they ask.
  static ShapedReads whole(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> input{0};
    input.insert(input.end(), bytes.begin(), bytes.end());
    return ShapedReads(input.data(), input.size());
  }

  const std::vector<std::uint8_t>& bytes() const { return state; }

  // Starts again from the first byte and the first plan entry.
  void rewind() {
    position = 0;
    step = 0;
  }

  // The next read of at most `asked` bytes, copied to `buffer`.
  Read read(void* buffer, std::size_t asked) {
    std::size_t most = asked;
    if (!plan.empty()) {
      const std::uint8_t entry = plan[step++ % plan.size()];
      switch (entry) {
        case 0x00:
          return {Read::end, 0};
        case 0xFF:
          return {Read::failure, 0};
        case 0xFE:
          return {Read::overclaim, 0};
        case 0xFD:
          return {Read::negative, 0};
        default:
          most = std::min<std::size_t>(most, entry);
      }
    }
    const std::size_t count = std::min(most, state.size() - position);
    if (count == 0) return {Read::end, 0};
    std::memcpy(buffer, state.data() + position, count);
    position += count;
    return {Read::bytes, count};
  }

private:
  void seal() {
    testsupport::putStateField(state, testsupport::kStateSizeField,
                               static_cast<std::uint32_t>(state.size() - core::kStateHeaderSize));
    testsupport::restampChunkCrc(state);
  }

  std::vector<std::uint8_t> plan;
  std::vector<std::uint8_t> state;
  std::size_t position = 0;
  std::size_t step = 0;
};

}  // namespace tamzor::fuzz
