// SPDX-License-Identifier: GPL-3.0-or-later
// The mute: the output's gain moves in a straight line to silence or back
// to one over a few milliseconds, so that muting and unmuting never click.
// At one and not muted it leaves the samples untouched (`unity()`): the
// signal path is the same as without it. Real-time: plain arithmetic.
#pragma once

namespace tamzor::play {

class GainRamp {
public:
  static constexpr double rampSeconds = 0.005;

  explicit GainRamp(double sampleRate) : step(1.0 / (rampSeconds * sampleRate)) {}

  void setSilent(bool silent) { target = silent ? 0.0 : 1.0; }
  bool unity() const { return target == 1.0 && gain == 1.0; }
  bool silent() const { return target == 0.0 && gain == 0.0; }

  // Applies the gain to both channels in place.
  void process(float* left, float* right, int frames) {
    if (unity()) return;
    for (int i = 0; i < frames; ++i) {
      gain =
          gain < target ? (gain + step < target ? gain + step : target) : (gain - step > target ? gain - step : target);
      const auto g = static_cast<float>(gain);
      left[i] *= g;
      right[i] *= g;
    }
  }

private:
  double step;
  double target = 1.0;
  double gain = 1.0;
};

}  // namespace tamzor::play
