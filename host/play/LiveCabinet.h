// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker cabinet in the JACK process callback: the response the render
// command uses (same built-in voicings, files and level rule), convolved
// with a partitioned convolution in blocks of `quantum` frames.
//
// Periods that are a multiple of the quantum add no latency: every period
// ends on a block boundary, so each output sample leaves in the period its
// input came in. Other periods (fewer than 64 frames, or odd sizes) are
// buffered by one quantum, which latencyFrames() reports.
//
// Responses of up to `inCallbackLength` samples are convolved entirely in
// the callback (one uniform partition size, no helper threads). Longer ones
// hand their later, larger partitions to the convolution engine's own
// threads, as long responses need, and the callback only trades blocks with
// them.
//
// process() allocates nothing and takes no lock; everything else is for the
// control thread while the callback is not running.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cli/cabinet/CabinetResponse.h"

class Convproc;

namespace tamzor::play {

class LiveCabinet {
public:
  static constexpr int quantum = 64;
  static constexpr std::size_t inCallbackLength = 16384;
  static constexpr int largestPeriod = 8192;

  // Prepares the convolution of both output channels (a mono response serves
  // both). `priority` and `policy` are those of the engine's helper threads,
  // used only for long responses.
  static cli::Outcome<std::unique_ptr<LiveCabinet>> create(const cli::CabinetResponse& response, int period,
                                                           int priority, int policy);
  ~LiveCabinet();
  LiveCabinet(const LiveCabinet&) = delete;
  LiveCabinet& operator=(const LiveCabinet&) = delete;

  // Convolves two channels of `frames` frames in place (frames <= largestPeriod).
  void process(float* left, float* right, int frames);

  // A new period; only between callbacks.
  void setPeriod(int period);
  int latencyFrames() const { return delay; }
  const std::string& name() const { return responseName; }

private:
  LiveCabinet() = default;
  void resetQueues(int newDelay);

  std::unique_ptr<Convproc> engine;
  std::string responseName;
  int delay = 0;
  int filled = 0;               // frames gathered towards the next block
  std::vector<float> ready[2];  // convolved frames not yet handed out, a ring
  std::size_t readAt = 0, writeAt = 0;
};

}  // namespace tamzor::play
