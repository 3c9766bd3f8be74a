// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/analysis/LongTermSpectrum.h"

#include <algorithm>
#include <cmath>

namespace tamzor::cli {

namespace {

// Frames advance by 4096 samples, so each sample after the first half-frame falls in two frames.
constexpr int hop = LongTermSpectrum::frameSize / 2;
constexpr double floorPower = 1e-20;  // -200 dB, so silence stays finite

}  // namespace

LongTermSpectrum::LongTermSpectrum(double sampleRate)
    : rate(sampleRate),
      transform(std::make_unique<RealFourierTransform>(frameSize)),
      window(frameSize),
      frame(frameSize, 0.0),
      windowed(frameSize),
      spectrum(static_cast<std::size_t>(transform->bins())),
      power(spectrum.size(), 0.0) {
  double sum = 0.0;
  for (int i = 0; i < frameSize; ++i) {
    // This is a periodic Hann window, whose sum is exactly 4096. A full-scale sine puts a
    // magnitude of sum/2 in its bin, so windowGain is 2048² and such a sine reads 0 dB.
    window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / frameSize);
    sum += window[static_cast<std::size_t>(i)];
  }
  windowGain = (sum / 2.0) * (sum / 2.0);
}

void LongTermSpectrum::analyseFrame() {
  for (std::size_t i = 0; i < window.size(); ++i) windowed[i] = frame[i] * window[i];
  transform->forward(windowed.data(), spectrum.data());
  // Power is summed per bin over all frames. The division by the frame count happens only when
  // levels are read.
  for (std::size_t k = 0; k < spectrum.size(); ++k) power[k] += std::norm(spectrum[k]);
  ++frames;
}

void LongTermSpectrum::add(const float* samples, long count) {
  for (long i = 0; i < count; ++i) {
    frame[static_cast<std::size_t>(position++)] = samples[i];
    if (position == frameSize) {
      analyseFrame();
      // The second half of the frame becomes the first half, and filling resumes at hop. So after
      // the first 8192 samples, a frame is analysed every 4096 samples.
      std::copy(frame.begin() + hop, frame.end(), frame.begin());
      position = hop;
    }
  }
}

void LongTermSpectrum::finish() {
  // A zero-padded frame is taken only when no full frame was analysed, for example after 3000
  // samples. Otherwise the unfinished tail is left out.
  if (frames > 0 || position == 0) return;
  std::fill(frame.begin() + position, frame.end(), 0.0);
  analyseFrame();
}

std::vector<double> LongTermSpectrum::smoothedLevels(const std::vector<double>& frequencies) const {
  std::vector<double> levels;
  const double binWidth = rate / frameSize;
  const double average = frames > 0 ? static_cast<double>(frames) * windowGain : 1.0;
  const auto lastBin = static_cast<long>(power.size()) - 1;
  // A semitone on each side gives a band a sixth of an octave wide. Its width in bins is about
  // 0.115 × frequency / binWidth, so at 48 kHz (5.86 Hz bins) bands under about 101 Hz are
  // interpolated.
  const double band = std::pow(2.0, 1.0 / 12.0);
  for (double frequency : frequencies) {
    const double low = frequency / band / binWidth;
    const double high = frequency * band / binWidth;
    double mean = 0.0;
    if (high - low < 2.0) {
      // Narrower than the bins (low frequencies): between the two nearest.
      const double at = std::clamp(frequency / binWidth, 1.0, static_cast<double>(lastBin));
      const auto below = static_cast<long>(std::floor(at));
      const long above = std::min(below + 1, lastBin);
      const double fraction = at - static_cast<double>(below);
      mean =
          power[static_cast<std::size_t>(below)] * (1.0 - fraction) + power[static_cast<std::size_t>(above)] * fraction;
    } else {
      // Bands use the bins inside them, clamped to 1..lastBin; last is never below first, so the
      // count is at least one.
      const long first = std::clamp(static_cast<long>(std::ceil(low)), 1L, lastBin);
      const long last = std::clamp(static_cast<long>(std::floor(high)), first, lastBin);
      for (long k = first; k <= last; ++k) mean += power[static_cast<std::size_t>(k)];
      mean /= static_cast<double>(last - first + 1);
    }
    levels.push_back(10.0 * std::log10(std::max(mean / average, floorPower)));
  }
  return levels;
}

double LongTermSpectrum::levelAboveDb(double frequency) const {
  const double binWidth = rate / frameSize;
  double sum = 0.0;
  // This is the total power of every bin from the one at or above frequency, per frame; it is not
  // a mean over bins.
  for (std::size_t k = static_cast<std::size_t>(std::ceil(frequency / binWidth)); k < power.size(); ++k)
    sum += power[k];
  const double average = frames > 0 ? static_cast<double>(frames) * windowGain : 1.0;
  return 10.0 * std::log10(std::max(sum / average, floorPower));
}

std::vector<double> logFrequencies(double low, double high, int perOctave) {
  std::vector<double> frequencies;
  const double step = std::pow(2.0, 1.0 / perOctave);
  // The small tolerance keeps rounding drift in the repeated products from dropping the endpoint.
  // For example, 20 Hz to 20 kHz at 48 to an octave gives 479 values.
  for (double f = low; f <= high * 1.0001; f *= step) frequencies.push_back(f);
  return frequencies;
}

}  // namespace tamzor::cli
