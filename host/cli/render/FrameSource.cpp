// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/FrameSource.h"

#include <algorithm>

namespace tamzor::cli {

// The source takes the interleaved samples by move, and reading starts at the first sample.
MemoryFrameSource::MemoryFrameSource(std::vector<float> interleaved, int channels)
    : samples(std::move(interleaved)), channelCount(channels) {}

long long MemoryFrameSource::frames() const {
  // Counts whole frames only: with 2 channels, 7 stored samples report 3 frames.
  return static_cast<long long>(samples.size() / static_cast<std::size_t>(channelCount));
}

Outcome<long> MemoryFrameSource::read(float* interleaved, long frames) {
  const std::size_t wanted = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount);
  // The position counts samples, not frames. Near the end the copy is cut to what remains, so a
  // request past the end returns fewer frames and then 0.
  const std::size_t count = std::min(wanted, samples.size() - position);
  std::copy_n(samples.begin() + static_cast<long>(position), count, interleaved);
  position += count;
  return static_cast<long>(count / static_cast<std::size_t>(channelCount));
}

// The longer signal is cut to the length of the shorter one. Left samples take the even slots and
// right samples the odd ones.
MemoryFrameSource stereoSource(const std::vector<float>& left, const std::vector<float>& right) {
  const std::size_t frames = std::min(left.size(), right.size());
  std::vector<float> interleaved(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
  return MemoryFrameSource(std::move(interleaved), 2);
}

}  // namespace tamzor::cli
