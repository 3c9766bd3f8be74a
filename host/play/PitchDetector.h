// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's pitch detector: YIN (the cumulative mean normalised difference
// function, its first dip under a threshold) on a window of the input, the
// difference function's cross term computed by FFT. The period found is then
// refined on the dip near the largest multiple of it the window holds, so
// that the parabola's error is divided by that multiple: on a clean string
// it reads within a small fraction of a cent.
//
// Range 30 Hz (a five-string bass's low B, drop tunings) to 1,400 Hz. A
// window quieter than -65 dBFS rms, or one without a clear period (noise),
// gives no frequency.
#pragma once

#include <complex>
#include <memory>
#include <optional>
#include <vector>

#include "host/cli/cabinet/RealFourierTransform.h"

namespace tamzor::play {

class PitchDetector {
public:
  static constexpr double lowestHz = 30.0;
  static constexpr double highestHz = 1400.0;

  explicit PitchDetector(double sampleRate);

  // The number of samples detect() reads, oldest first.
  int windowLength() const { return integration + longestLag; }
  // The fundamental frequency of the window, in Hz. Not real-time: it uses
  // the detector's own buffers, so one detector serves one thread.
  std::optional<double> detect(const float* window);

private:
  double difference(int lag) const { return differences[static_cast<std::size_t>(lag)]; }
  double refinedLag(int lag) const;

  double rate;
  int shortestLag;
  int longestLag;
  int integration;
  std::unique_ptr<cli::RealFourierTransform> transform;
  std::vector<double> whole, head, energies, differences, correlation;
  std::vector<std::complex<double>> wholeSpectrum, headSpectrum;
};

}  // namespace tamzor::play
