// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Averaged power spectrum (Hann-windowed, half-overlapping segments) for
// checking where a rendered signal has its energy.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <complex>
#include <cstddef>
#include <vector>

namespace tamzor::testsignal {

// Transforms in place with an iterative radix-2 scheme, so the size must be a power of two
// (powerSpectrum's default is 8192). First the entries are put in bit-reversed order, then
// butterflies are applied in stages of doubling length.
inline void fft(std::vector<std::complex<double>>& data) {
  const std::size_t n = data.size();
  // j holds i with its bits reversed. Adding one from the top bit down clears the leading ones and
  // sets the first zero. Swapping only when i < j moves each pair exactly once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(data[i], data[j]);
    }
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    // The twiddle w is advanced by repeated multiplication with step, so its rounding error grows
    // with k inside each stage.
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += length) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> u = data[i + k];
        const std::complex<double> v = data[i + k + length / 2] * w;
        data[i + k] = u + v;
        data[i + k + length / 2] = u - v;
        w *= step;
      }
    }
  }
}

struct PowerSpectrum {
  // Hz per bin: sampleRate / size, for example 44100 / 8192 ≈ 5.38 Hz.
  double binWidth;
  // Holds size / 2 + 1 bins from DC to Nyquist. Each bin is the sum of squared magnitudes over all
  // segments, without normalisation.
  std::vector<double> power;

  // Energy of the bins from low (inclusive) to high (exclusive), in Hz.
  double band(double low, double high) const {
    double sum = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k) {
      const double f = static_cast<double>(k) * binWidth;
      if (f >= low && f < high) {
        sum += power[k];
      }
    }
    return sum;
  }
};

inline PowerSpectrum powerSpectrum(const std::vector<float>& signal, double sampleRate, std::size_t size = 8192) {
  PowerSpectrum spectrum{sampleRate / static_cast<double>(size), std::vector<double>(size / 2 + 1, 0.0)};
  std::vector<std::complex<double>> frame(size);
  // Segments advance by size / 2. A tail shorter than a whole segment is ignored, so a signal
  // shorter than size leaves every bin at zero.
  for (std::size_t start = 0; start + size <= signal.size(); start += size / 2) {
    for (std::size_t n = 0; n < size; ++n) {
      const double window =
          0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(size));
      frame[n] = window * static_cast<double>(signal[start + n]);
    }
    fft(frame);
    for (std::size_t k = 0; k <= size / 2; ++k) {
      spectrum.power[k] += std::norm(frame[k]);
    }
  }
  return spectrum;
}

}  // namespace tamzor::testsignal
