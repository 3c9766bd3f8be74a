// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/PitchDetector.h"

#include <algorithm>
#include <cmath>

namespace tamzor::play {

namespace {

constexpr double dipThreshold = 0.15;    // YIN's absolute threshold
constexpr double silentRms = 5.6234e-4;  // -65 dBFS
constexpr double onsetRatio = 0.25;      // first quarter's energy against the last's

int powerOfTwoAtLeast(int n) {
  int size = 1;
  while (size < n) size *= 2;
  return size;
}

// The offset of a parabola's vertex through (-1, a), (0, b), (1, c), in -1..1.
double vertexOffset(double a, double b, double c) {
  const double curvature = a - 2.0 * b + c;
  if (curvature <= 0.0) return 0.0;
  return std::clamp(0.5 * (a - c) / curvature, -1.0, 1.0);
}

}  // namespace

PitchDetector::PitchDetector(double sampleRate)
    : rate(sampleRate),
      shortestLag(std::max(2, static_cast<int>(std::floor(sampleRate / highestHz)) - 1)),
      longestLag(static_cast<int>(std::ceil(sampleRate / lowestHz)) + 2),
      integration(longestLag) {
  const int size = powerOfTwoAtLeast(windowLength());
  transform = std::make_unique<cli::RealFourierTransform>(size);
  whole.assign(static_cast<std::size_t>(size), 0.0);
  head.assign(static_cast<std::size_t>(size), 0.0);
  correlation.assign(static_cast<std::size_t>(size), 0.0);
  energies.assign(static_cast<std::size_t>(windowLength()) + 1, 0.0);
  differences.assign(static_cast<std::size_t>(longestLag) + 1, 0.0);
  wholeSpectrum.resize(static_cast<std::size_t>(transform->bins()));
  headSpectrum.resize(static_cast<std::size_t>(transform->bins()));
}

double PitchDetector::refinedLag(int lag) const {
  if (lag <= 1 || lag >= longestLag) return lag;
  return lag + vertexOffset(difference(lag - 1), difference(lag), difference(lag + 1));
}

std::optional<double> PitchDetector::detect(const float* window) {
  const int length = windowLength();
  double mean = 0.0;
  for (int i = 0; i < length; ++i) mean += window[i];
  mean /= length;
  // Running energies: energies[i] is the sum of squares of samples before i.
  for (int i = 0; i < length; ++i) {
    const double x = window[i] - mean;
    whole[static_cast<std::size_t>(i)] = x;
    head[static_cast<std::size_t>(i)] = i < integration ? x : 0.0;
    energies[static_cast<std::size_t>(i) + 1] = energies[static_cast<std::size_t>(i)] + x * x;
  }
  if (std::sqrt(energies.back() / length) < silentRms) return std::nullopt;
  // A window that starts before the attack: its quiet beginning would pull
  // the period; the next windows hold the note whole.
  const std::size_t quarter = static_cast<std::size_t>(length) / 4;
  if (energies[quarter] < onsetRatio * (energies.back() - energies[energies.size() - 1 - quarter])) return std::nullopt;

  // The cross term: the correlation of the first `integration` samples with
  // the whole window at each lag, by FFT (no wrap-around: the transform is
  // at least the window long).
  transform->forward(whole.data(), wholeSpectrum.data());
  transform->forward(head.data(), headSpectrum.data());
  for (std::size_t k = 0; k < wholeSpectrum.size(); ++k) wholeSpectrum[k] *= std::conj(headSpectrum[k]);
  transform->inverse(wholeSpectrum.data(), correlation.data());
  const double scale = 1.0 / transform->size();

  const double headEnergy = energies[static_cast<std::size_t>(integration)];
  for (int lag = 0; lag <= longestLag; ++lag) {
    const double shifted =
        energies[static_cast<std::size_t>(lag + integration)] - energies[static_cast<std::size_t>(lag)];
    differences[static_cast<std::size_t>(lag)] =
        std::max(0.0, headEnergy + shifted - 2.0 * correlation[static_cast<std::size_t>(lag)] * scale);
  }

  // The first dip of the normalised difference under the threshold, followed
  // down to its bottom.
  double runningSum = 0.0;
  for (int lag = 1; lag < shortestLag; ++lag) runningSum += difference(lag);
  int found = 0;
  double previousNormalised = 1.0;
  for (int lag = shortestLag; lag < longestLag; ++lag) {
    runningSum += difference(lag);
    const double normalised = runningSum > 0.0 ? difference(lag) * lag / runningSum : 1.0;
    if (found != 0) {
      if (normalised >= previousNormalised) break;
      found = lag;
    } else if (normalised < dipThreshold) {
      found = lag;
    }
    previousNormalised = normalised;
  }
  if (found == 0 || found >= longestLag) return std::nullopt;
  double period = refinedLag(found);
  if (period < shortestLag || period > rate / lowestHz + 1.0) return std::nullopt;

  // The same dip a whole number of periods later: its position's error is
  // that of one dip, shared among the periods.
  const int multiple = static_cast<int>((longestLag - 2) / period);
  if (multiple >= 2) {
    const int centre = static_cast<int>(std::lround(multiple * period));
    int best = centre;
    for (int lag = std::max(2, centre - 2); lag <= std::min(longestLag - 1, centre + 2); ++lag)
      if (difference(lag) < difference(best)) best = lag;
    if (best > 1 && best < longestLag) period = refinedLag(best) / multiple;
  }
  return rate / period;
}

}  // namespace tamzor::play
