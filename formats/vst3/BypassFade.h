// SPDX-License-Identifier: GPL-3.0-or-later
// Bypass without a click: the output moves from the effect to the dry input
// (and back) along a straight line over a short fade. Held bypassed, the
// output is the input, bit for bit; held engaged, the effect's own output.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tamzor::vst3 {

class BypassFade {
public:
  // The fade's length in frames (at least one).
  void setLength(std::int32_t frames) { length = std::max<std::int32_t>(frames, 1); }
  void setTarget(bool bypassed) { target = bypassed ? length : 0; }
  // True while the output is the effect's own, untouched.
  bool engaged() const { return position == 0 && target == 0; }
  // True while the output is the dry input, untouched.
  bool bypassed() const { return position == length && target == length; }

  // Mixes `frames` frames of the effect's stereo output `wet` (in place)
  // with the dry input, moving the fade one step per frame.
  void mix(const float* const* dry, float* const* wet, std::int32_t frames) {
    for (std::int32_t i = 0; i < frames; ++i) {
      if (position != target) position += position < target ? 1 : -1;
      if (position == 0) continue;
      for (int c = 0; c < 2; ++c) {
        if (position == length) {
          wet[c][i] = dry[c][i];
        } else {
          const double share = static_cast<double>(position) / static_cast<double>(length);
          wet[c][i] = static_cast<float>(static_cast<double>(wet[c][i]) * (1.0 - share) +
                                         static_cast<double>(dry[c][i]) * share);
        }
      }
    }
  }

  // Back to engaged or bypassed at once, without a fade (a new start).
  void settle() { position = target; }

private:
  std::int32_t length = 1;
  std::int32_t position = 0;  // 0: the effect's output; length: the dry input
  std::int32_t target = 0;
};

}  // namespace tamzor::vst3
