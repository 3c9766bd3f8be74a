// SPDX-License-Identifier: GPL-3.0-or-later
// The noise gate in front of the amp: one gain for both channels, from the
// louder channel's peak envelope. It opens the moment the input reaches the
// threshold (the gain rises to one over 0.5 ms), stays open while the
// envelope stays above the threshold less the hysteresis, holds 100 ms once
// it falls below that, then closes over 100 ms. The gain moves in small
// steps only, so opening and closing never click.
//
// Off, it passes the signal untouched: once its gain is back at one (it
// rises there as when opening), `bypassed()` tells the caller to skip it,
// and the signal path is the same as without a gate. Real-time: plain
// arithmetic, nothing else.
#pragma once

namespace tamzor::play {

class NoiseGate {
public:
  static constexpr double hysteresisDb = 6.0;
  static constexpr double attackSeconds = 0.0005;
  static constexpr double holdSeconds = 0.1;
  static constexpr double releaseSeconds = 0.1;
  static constexpr double envelopeSeconds = 0.03;  // the envelope's fall, 1/e

  explicit NoiseGate(double sampleRate);

  // The threshold in dBFS, and whether the gate works at all.
  void set(bool on, double thresholdDb);
  // Nothing to do: off and fully open.
  bool bypassed() const { return !enabled && gain >= 1.0; }
  // Closed or closing now.
  bool closed() const { return !open; }

  // Writes the gated input to `out` (which may be `in`).
  void process(const float* const in[2], float* const out[2], int frames);

private:
  double rate;
  bool enabled = false;
  double threshold = 0.0;  // linear
  double thresholdDb = 0.0;
  double closeLevel = 0.0;
  double envelope = 0.0;
  double envelopeFall;
  double gain = 1.0;
  double attackStep;
  double releaseStep;
  int holdFrames;
  int holdLeft = 0;
  bool open = true;
};

}  // namespace tamzor::play
