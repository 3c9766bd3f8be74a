// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/Tuner.h"

#include <algorithm>
#include <chrono>

namespace tamzor::play {

namespace {

// Pause between analysis passes; each pass then drains everything that arrived in the ring during
// the pause.
constexpr auto analysisInterval = std::chrono::milliseconds(10);
// The hold is counted in seconds of input that arrived, not in wall time.
constexpr double holdSeconds = 0.3;

}  // namespace

// The window is sized from detector.windowLength(), so detector must be built first, as the member
// order does. The thread starts in the body, after every member it reads exists.
Tuner::Tuner(SampleRing& source, double sampleRate)
    : ring(source), rate(sampleRate), detector(sampleRate), window(static_cast<std::size_t>(detector.windowLength())) {
  thread = std::thread([this] { run(); });
}

Tuner::~Tuner() {
  stopping.store(true, std::memory_order_relaxed);
  thread.join();
}

std::optional<double> Tuner::frequency() const {
  const double value = shown.load(std::memory_order_relaxed);
  if (value <= 0.0) return std::nullopt;
  return value;
}

// Keeps the window holding the newest window.size() samples, oldest first. With a window of 4 and
// count 1, elements 1..3 move to 0..2 and the new sample lands at 3. A block at least as long as
// the window replaces it with the block's last window.size() samples.
void Tuner::take(const float* samples, std::size_t count) {
  if (count >= window.size()) {
    std::copy(samples + (count - window.size()), samples + count, window.begin());
    return;
  }
  std::move(window.begin() + static_cast<std::ptrdiff_t>(count), window.end(), window.begin());
  std::copy(samples, samples + count, window.end() - static_cast<std::ptrdiff_t>(count));
}

void Tuner::run() {
  std::vector<float> fresh(4096);
  bool wasActive = false;
  // Starting at the hold means no earlier detection counts as held.
  double sinceDetected = holdSeconds;
  while (!stopping.load(std::memory_order_relaxed)) {
    std::this_thread::sleep_for(analysisInterval);
    const bool on = active.load(std::memory_order_relaxed);
    // When the tuner is switched on, the window is zeroed so input from before that moment is not
    // analysed.
    if (on && !wasActive) std::fill(window.begin(), window.end(), 0.0f);
    std::size_t arrived = 0;
    // The ring is drained on every pass, even while off, so old input is not analysed later.
    for (std::size_t got; (got = ring.read(fresh.data(), fresh.size())) > 0;) {
      if (on) take(fresh.data(), got);
      arrived += got;
    }
    wasActive = on;
    if (!on) {
      shown.store(0.0, std::memory_order_relaxed);
      continue;
    }
    // Without new input the window is unchanged, so detection is skipped and the shown value
    // stays.
    if (arrived == 0) continue;
    if (const std::optional<double> found = detector.detect(window.data())) {
      shown.store(*found, std::memory_order_relaxed);
      sinceDetected = 0.0;
    } else {
      // At 48000 Hz, 480 new samples add 0.01 s, so about 30 such failing passes clear the note.
      sinceDetected += static_cast<double>(arrived) / rate;
      if (sinceDetected >= holdSeconds) shown.store(0.0, std::memory_order_relaxed);
    }
  }
}

}  // namespace tamzor::play
