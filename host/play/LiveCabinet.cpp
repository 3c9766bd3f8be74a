// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/LiveCabinet.h"

#include <zita-convolver.h>

#include <algorithm>
#include <cstring>

namespace tamzor::play {

namespace {

// A power of two larger than the longest period plus one block.
constexpr std::size_t readyCapacity = 16384;
// With a power-of-two capacity, `& readyMask` wraps the ever-growing readAt and writeAt into the
// ring without a modulo; for example, 16390 & 16383 gives 6.
constexpr std::size_t readyMask = readyCapacity - 1;
// Holds back from the ring's start the frames of a whole period plus the pending delay and block,
// so writing a new block never overwrites frames that have not been read yet.
static_assert(readyCapacity >= LiveCabinet::largestPeriod + 2 * LiveCabinet::quantum);

// Whole multiples of the quantum get no delay: with 256-frame periods, every call ends on a block
// boundary. With 100 frames, the last 36 frames wait for the next call, so reading starts one
// quantum behind (64).
int delayFor(int period) { return period % LiveCabinet::quantum == 0 ? 0 : LiveCabinet::quantum; }

}  // namespace

// Errors come back as a failure outcome instead of a half-built cabinet. The ring is sized here,
// so process() never allocates.
cli::Outcome<std::unique_ptr<LiveCabinet>> LiveCabinet::create(const cli::CabinetResponse& response, int period,
                                                               int priority, int policy) {
  std::unique_ptr<LiveCabinet> cabinet(new LiveCabinet());
  cabinet->responseName = response.name;
  cabinet->engine = std::make_unique<Convproc>();
  const std::size_t length = response.length();
  // Short responses use quantum-sized partitions only; longer ones may grow partitions up to
  // Convproc::MAXPART.
  const unsigned maxPart = length <= inCallbackLength ? quantum : Convproc::MAXPART;
  // A non-zero result from configure means the engine refused this length and these partition
  // sizes.
  if (cabinet->engine->configure(2, 2, static_cast<unsigned>(length), quantum, quantum, maxPart, 0.0f) != 0)
    return cli::fileFailure("cannot set up the live convolution of cabinet " + cli::quoted(response.name) + " (" +
                            std::to_string(length) + " samples)");
  for (unsigned channel = 0; channel < 2; ++channel) {
    // A mono response is linked from input 0 to output 0 onto input 1 to output 1, so both
    // channels share one copy of the impulse data.
    if (channel == 1 && response.channels.size() == 1) {
      cabinet->engine->impdata_link(0, 0, 1, 1);
      break;
    }
    std::vector<float> samples(response.channels[channel].begin(), response.channels[channel].end());
    // Each input is convolved only into its own output, so left and right never mix.
    cabinet->engine->impdata_create(channel, channel, 1, samples.data(), 0, static_cast<int>(samples.size()));
  }
  if (cabinet->engine->start_process(priority, policy) != 0)
    return cli::fileFailure("cannot start the live convolution of cabinet " + cli::quoted(response.name));
  // Filling with zeros means the delay's first quantum reads as silence.
  for (auto& channel : cabinet->ready) channel.assign(readyCapacity, 0.0f);
  cabinet->resetQueues(delayFor(period));
  return cabinet;
}

// The engine is stopped before cleanup, so its threads are no longer running when its data is
// released.
LiveCabinet::~LiveCabinet() {
  if (engine) {
    engine->stop_process();
    engine->cleanup();
  }
}

// Drops any partial block and every convolved frame. writeAt starts `delay` frames ahead of
// readAt, which sets the latency.
void LiveCabinet::resetQueues(int newDelay) {
  delay = newDelay;
  filled = 0;
  readAt = 0;
  writeAt = static_cast<std::size_t>(delay);
  for (auto& channel : ready) std::fill(channel.begin(), channel.end(), 0.0f);
}

// For example, changing from 128 to 256 frames with no partial block keeps the ring and the
// engine's history. Changing to 100 frames resets both.
void LiveCabinet::setPeriod(int period) {
  // Whole blocks keep the engine's history: the sound carries on unbroken.
  if (delayFor(period) != delay || filled != 0) resetQueues(delayFor(period));
}

void LiveCabinet::process(float* left, float* right, int frames) {
  float* const channels[2] = {left, right};
  int taken = 0;
  while (taken < frames) {
    // The engine moves its input and output windows after every block.
    float* const inputs[2] = {engine->inpdata(0), engine->inpdata(1)};
    // With 40 frames gathered and 100 frames arriving, the first pass takes 24 to finish a block,
    // the next pass takes 64, and the last 12 stay pending.
    const int count = std::min(frames - taken, quantum - filled);
    for (int c = 0; c < 2; ++c)
      std::memcpy(inputs[c] + filled, channels[c] + taken, static_cast<std::size_t>(count) * sizeof(float));
    filled += count;
    taken += count;
    // A partial block waits in the engine's input window for the next call.
    if (filled < quantum) break;
    engine->process(false);
    for (int c = 0; c < 2; ++c) {
      const float* out = engine->outdata(static_cast<unsigned>(c));
      // Each finished block lands at writeAt, ahead of everything readAt has handed out.
      for (int i = 0; i < quantum; ++i) ready[c][(writeAt + static_cast<std::size_t>(i)) & readyMask] = out[i];
    }
    writeAt += quantum;
    filled = 0;
  }
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < frames; ++i) channels[c][i] = ready[c][(readAt + static_cast<std::size_t>(i)) & readyMask];
  readAt += static_cast<std::size_t>(frames);
}

}  // namespace tamzor::play
