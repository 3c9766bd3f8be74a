// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/NoiseGate.h"

#include <algorithm>
#include <cmath>

namespace tamzor::play {

// envelopeFall is the per-sample decay of the envelope. attackStep and releaseStep make linear
// ramps that take attackSeconds and releaseSeconds to cover 0 to 1.
NoiseGate::NoiseGate(double sampleRate)
    : rate(sampleRate),
      envelopeFall(std::exp(-1.0 / (envelopeSeconds * sampleRate))),
      attackStep(1.0 / (attackSeconds * sampleRate)),
      releaseStep(1.0 / (releaseSeconds * sampleRate)),
      holdFrames(static_cast<int>(holdSeconds * sampleRate)) {}

void NoiseGate::set(bool on, double dB) {
  if (on && !enabled) {
    // Switched on: start open, as it was while off, and let the input decide.
    open = true;
    holdLeft = holdFrames;
    envelope = 0.0;
  }
  enabled = on;
  // threshold == 0.0 forces the first call to compute both levels.
  if (dB != thresholdDb || threshold == 0.0) {
    thresholdDb = dB;
    threshold = std::pow(10.0, dB / 20.0);
    // Closing needs a level hysteresisDb below the opening threshold, which keeps the gate from
    // chattering near the threshold.
    closeLevel = std::pow(10.0, (dB - hysteresisDb) / 20.0);
  }
}

void NoiseGate::process(const float* const in[2], float* const out[2], int frames) {
  for (int i = 0; i < frames; ++i) {
    const double level = std::max(std::fabs(static_cast<double>(in[0][i])), std::fabs(static_cast<double>(in[1][i])));
    envelope = std::max(level, envelope * envelopeFall);
    if (!enabled || envelope >= threshold) {
      open = true;
      holdLeft = holdFrames;
    } else if (open && envelope < closeLevel && --holdLeft <= 0) {
      open = false;
    } else if (open && envelope >= closeLevel) {
      holdLeft = holdFrames;
    }
    // Gain moves by a ramp step each sample rather than jumping, so opening and closing do not
    // click.
    gain = open ? std::min(1.0, gain + attackStep) : std::max(0.0, gain - releaseStep);
    const auto g = static_cast<float>(gain);
    out[0][i] = in[0][i] * g;
    out[1][i] = in[1][i] * g;
  }
}

}  // namespace tamzor::play
