// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/cabinet/CabinetStage.h"

#include <algorithm>

namespace tamzor::cli {

CabinetStage::CabinetStage(const CabinetResponse& response, int channels, long largestBlock) : channelCount(channels) {
  // Channel indices past the response's last channel use that last channel: a mono response serves
  // every output, and a stereo response on a mono output uses channel 0. This needs at least one
  // response channel.
  const auto responseChannel = [&](int c) -> const std::vector<double>& {
    return response.channels[std::min(static_cast<std::size_t>(c), response.channels.size() - 1)];
  };
  if (response.length() == 1) {
    for (int c = 0; c < channels; ++c) gains.push_back(static_cast<float>(responseChannel(c)[0]));
    // The gain path writes one output frame per input frame, so largestBlock frames suffice.
    ready.resize(static_cast<std::size_t>(largestBlock) * static_cast<std::size_t>(channels));
    return;
  }
  partition = Convolver::partitionFor(response.length());
  // The convolution outlasts the input by length - 1 frames; drain() returns these.
  tail = static_cast<long long>(response.length()) - 1;
  for (int c = 0; c < channels; ++c) {
    convolvers.push_back(std::make_unique<Convolver>(responseChannel(c), partition));
    gathered.emplace_back(static_cast<std::size_t>(partition), 0.0f);
  }
  convolved.resize(static_cast<std::size_t>(partition));
  // One call starts with at most partition - 1 frames carried over, so it can complete at most
  // largestBlock + partition - 1 frames.
  ready.resize(static_cast<std::size_t>(largestBlock + partition) * static_cast<std::size_t>(channels));
}

void CabinetStage::convolvePartition() {
  const auto channels = static_cast<std::size_t>(channelCount);
  // Appends after the frames already completed in this call, interleaving each channel into its
  // slot.
  float* out = ready.data() + static_cast<std::size_t>(readyFrames) * channels;
  for (std::size_t c = 0; c < channels; ++c) {
    convolvers[c]->process(gathered[c].data(), convolved.data());
    for (std::size_t i = 0; i < static_cast<std::size_t>(partition); ++i) out[i * channels + c] = convolved[i];
  }
  readyFrames += partition;
  // The next partition starts empty.
  filled = 0;
}

ReadyFrames CabinetStage::process(const float* interleaved, long frames) {
  const auto channels = static_cast<std::size_t>(channelCount);
  framesIn += frames;
  if (!gains.empty()) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * channels; ++i)
      ready[i] = interleaved[i] * gains[i % channels];
    framesOut += frames;
    return {ready.data(), frames};
  }
  // Output from the previous call is overwritten, which is why the returned frames are valid only
  // until the next call.
  readyFrames = 0;
  for (long i = 0; i < frames; ++i) {
    for (std::size_t c = 0; c < channels; ++c)
      gathered[c][static_cast<std::size_t>(filled)] = interleaved[static_cast<std::size_t>(i) * channels + c];
    // A partition is convolved as soon as it is full, so frames left over stay in `gathered` for
    // the next call.
    if (++filled == partition) convolvePartition();
  }
  framesOut += readyFrames;
  return {ready.data(), readyFrames};
}

// remaining counts the frames still owed. For example, with 1000 frames in, a partition of 256 and
// a tail of 999, process has returned 768 frames, so remaining is 1231. Each call returns at most
// one partition, cut to remaining.
ReadyFrames CabinetStage::drain() {
  readyFrames = 0;
  const long long remaining = framesIn + tail - framesOut;
  if (gains.size() > 0 || remaining <= 0) return {ready.data(), 0};
  // The unfilled rest is zeroed, and once `filled` is 0 whole partitions of silence are fed in.
  // The convolvers' history then carries the tail out.
  for (auto& channel : gathered) std::fill(channel.begin() + filled, channel.end(), 0.0f);
  convolvePartition();
  readyFrames = static_cast<long>(std::min<long long>(readyFrames, remaining));
  framesOut += readyFrames;
  return {ready.data(), readyFrames};
}

}  // namespace tamzor::cli
