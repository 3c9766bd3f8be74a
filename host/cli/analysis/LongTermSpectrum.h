// SPDX-License-Identifier: GPL-3.0-or-later
// The long-term average spectrum of a signal: Hann-windowed frames of 8192
// samples, half overlapping, power averaged over the whole signal (channels
// are summed to mono first by the caller). Levels are in dB relative to a
// full-scale sine, which reads 0 dB at its frequency.
#pragma once

#include <complex>
#include <memory>
#include <vector>

#include "host/cli/cabinet/RealFourierTransform.h"

namespace tamzor::cli {

class LongTermSpectrum {
public:
  explicit LongTermSpectrum(double sampleRate);

  void add(const float* samples, long count);
  // Takes in what is left of the last frame (zero-padded) if no frame was complete.
  void finish();

  // Levels in dB at `frequencies`, each the mean power over a band a sixth of
  // an octave wide around it (at least the nearest bin).
  std::vector<double> smoothedLevels(const std::vector<double>& frequencies) const;
  // Mean power above `frequency`, in dB, for comparisons.
  double levelAboveDb(double frequency) const;

  static constexpr int frameSize = 8192;

private:
  void analyseFrame();

  double rate;
  std::unique_ptr<RealFourierTransform> transform;
  std::vector<double> window;
  std::vector<double> frame;
  std::vector<double> windowed;
  std::vector<std::complex<double>> spectrum;
  std::vector<double> power;  // summed over frames, per bin
  int position = 0;
  long long frames = 0;
  double windowGain = 0.0;  // the bin power of a full-scale sine
};

// Log-spaced frequencies from `low` to `high`, `perOctave` to an octave.
std::vector<double> logFrequencies(double low, double high, int perOctave);

}  // namespace tamzor::cli
