// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's analysis thread: it drains the copy of the input the process
// callback writes into a SampleRing, keeps the detector's window of the
// latest samples and, while the tuner is on, detects the pitch every 10 ms.
// The latest frequency is held for a moment through a detection that fails
// while the string rings; silence clears it. Nothing here runs on the audio
// thread.
#pragma once

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "host/play/PitchDetector.h"
#include "host/play/SampleRing.h"

namespace tamzor::play {

class Tuner {
public:
  // Starts the thread, reading `ring` (written at `sampleRate`).
  Tuner(SampleRing& ring, double sampleRate);
  ~Tuner();
  Tuner(const Tuner&) = delete;
  Tuner& operator=(const Tuner&) = delete;

  // On: analyse from now on (the window starts silent). Off: drain only.
  void setActive(bool on) { active.store(on, std::memory_order_relaxed); }
  // The frequency the tuner shows now, if any.
  std::optional<double> frequency() const;

private:
  void run();
  void take(const float* samples, std::size_t count);

  SampleRing& ring;
  double rate;
  PitchDetector detector;
  std::vector<float> window;
  std::atomic<bool> active{false};
  std::atomic<bool> stopping{false};
  std::atomic<double> shown{0.0};  // 0: no note
  std::thread thread;
};

}  // namespace tamzor::play
