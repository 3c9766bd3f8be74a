// SPDX-License-Identifier: GPL-3.0-or-later
// Convolution of one channel with a fixed impulse response, uniformly
// partitioned and overlap-added in the frequency domain (double precision). The response is cut into partitions of
// `partition` samples; each block of that many input samples is transformed once, multiplied with every partition's
// spectrum along a frequency-domain delay line and transformed back. A block's output covers the same sample times as
// its input: the stage adds no delay beyond the response's own, the caller only has to collect whole blocks.
#pragma once

#include <complex>
#include <memory>
#include <vector>

#include "host/cli/cabinet/RealFourierTransform.h"

namespace tamzor::cli {

class Convolver {
public:
  // `response` is not empty; `partition` is a power of two.
  Convolver(const std::vector<double>& response, int partition);
  ~Convolver();
  Convolver(const Convolver&) = delete;
  Convolver& operator=(const Convolver&) = delete;

  int partition() const { return blockSize; }

  // Convolves the next `partition()` input samples; writes as many output
  // samples for the same times. Allocates nothing.
  void process(const float* input, float* output);

  // The partition size used for a response of this length: long enough that
  // the transforms are cheap per sample, short enough that few are wasted.
  static int partitionFor(std::size_t responseLength);

private:
  int blockSize;
  int bins;
  int partitions;
  std::vector<std::complex<double>> responseSpectra;  // partitions x bins
  std::vector<std::complex<double>> inputSpectra;     // delay line, partitions x bins
  std::vector<std::complex<double>> sum;              // bins
  std::vector<double> time;                           // 2 x partition
  std::vector<double> overlap;                        // partition
  int newest = 0;                                     // delay line slot of the newest block
  std::unique_ptr<RealFourierTransform> transform;
};

}  // namespace tamzor::cli
