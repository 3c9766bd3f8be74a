// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/cabinet/Convolver.h"

#include <algorithm>

namespace tamzor::cli {

// Picks the smallest power of two from 64 to 2048 with size·8 ≥ length. For example, 1000 samples
// give 128, and 8820 stop at 2048.
int Convolver::partitionFor(std::size_t responseLength) {
  int size = 64;
  while (size < 2048 && static_cast<std::size_t>(size) * 8 < responseLength) size *= 2;
  return size;
}

// partitions is ceil(length / partition), and a transform of 2·partition real points has partition
// + 1 bins. inputSpectra holds one spectrum per partition, used as a ring.
Convolver::Convolver(const std::vector<double>& response, int partition)
    : blockSize(partition),
      bins(partition + 1),
      partitions(static_cast<int>((response.size() + static_cast<std::size_t>(partition) - 1) /
                                  static_cast<std::size_t>(partition))),
      responseSpectra(static_cast<std::size_t>(partitions) * static_cast<std::size_t>(bins)),
      inputSpectra(responseSpectra.size()),
      sum(static_cast<std::size_t>(bins)),
      time(2 * static_cast<std::size_t>(partition)),
      overlap(static_cast<std::size_t>(partition)) {
  transform = std::make_unique<RealFourierTransform>(2 * partition);
  // The inverse transform is unscaled: the response carries the 1/N.
  const double scale = 1.0 / (2.0 * partition);
  for (int p = 0; p < partitions; ++p) {
    std::fill(time.begin(), time.end(), 0.0);
    const std::size_t first = static_cast<std::size_t>(p) * static_cast<std::size_t>(partition);
    // The last partition may be shorter than the others. It and the second half of every block
    // stay zero, which keeps circular convolution from wrapping.
    const std::size_t count = std::min(static_cast<std::size_t>(partition), response.size() - first);
    for (std::size_t i = 0; i < count; ++i) time[i] = response[first + i] * scale;
    transform->forward(time.data(), sum.data());
    std::copy(sum.begin(), sum.end(), responseSpectra.begin() + static_cast<long>(p) * bins);
  }
  // Clearing time here matches what process() does at the start of every block.
  std::fill(time.begin(), time.end(), 0.0);
}

Convolver::~Convolver() = default;

void Convolver::process(const float* input, float* output) {
  const std::size_t half = static_cast<std::size_t>(blockSize);
  for (std::size_t i = 0; i < half; ++i) time[i] = input[i];
  std::fill(time.begin() + static_cast<long>(half), time.end(), 0.0);
  // The ring index moves backwards, so slot (newest + p) % partitions holds the block that came in
  // p blocks ago.
  newest = newest == 0 ? partitions - 1 : newest - 1;
  std::complex<double>* newestSpectrum =
      inputSpectra.data() + static_cast<std::size_t>(newest) * static_cast<std::size_t>(bins);
  transform->forward(time.data(), newestSpectrum);

  // Partition p meets the block that came in p blocks ago.
  std::fill(sum.begin(), sum.end(), std::complex<double>());
  // Adding all products gives the spectrum of this block's output, the current block included, so
  // no block of delay is added.
  for (int p = 0; p < partitions; ++p) {
    const int slot = (newest + p) % partitions;
    const std::complex<double>* x =
        inputSpectra.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(bins);
    const std::complex<double>* h =
        responseSpectra.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(bins);
    for (int k = 0; k < bins; ++k) sum[static_cast<std::size_t>(k)] += x[k] * h[k];
  }
  transform->inverse(sum.data(), time.data());
  // Overlap-add: the first half joins the second half saved from the previous block, and this
  // block's second half is kept for the next one.
  for (std::size_t i = 0; i < half; ++i) {
    output[i] = static_cast<float>(time[i] + overlap[i]);
    overlap[i] = time[half + i];
  }
}

}  // namespace tamzor::cli
