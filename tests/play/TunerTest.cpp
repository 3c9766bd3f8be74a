// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's thread fed as play feeds it: a writer standing in for the
// process callback writes a held A2 into the ring a period at a time, in
// real time; the tuner shows 110 Hz soon after, nothing once the input is
// silent for longer than its hold, and nothing while it is off. (The waits
// are generous: under the sanitizers the writer runs slower than real time.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "host/play/SampleRing.h"
#include "host/play/Tuner.h"

namespace {

using namespace std::chrono_literals;
using tamzor::play::SampleRing;
using tamzor::play::Tuner;

constexpr double rate = 48000.0;
constexpr int period = 64;

// Writes a period every 1.33 ms: A2 while `sounding`, else silence.
class Writer {
public:
  explicit Writer(SampleRing& ring)
      : thread([this, &ring] {
          std::vector<float> block(period);
          for (long n = 0; !stop.load(); n += period) {
            for (int i = 0; i < period; ++i) {
              const double t = static_cast<double>(n + i) / rate;
              double v = 0.0;
              for (int k = 1; k <= 5; ++k) v += std::sin(2.0 * std::numbers::pi * 110.0 * k * t) / k;
              block[static_cast<std::size_t>(i)] = sounding.load() ? static_cast<float>(0.2 * v) : 0.0f;
            }
            ring.write(block.data(), block.size());
            std::this_thread::sleep_for(std::chrono::microseconds(1333));
          }
        }) {}
  ~Writer() {
    stop.store(true);
    thread.join();
  }
  std::atomic<bool> sounding{true};

private:
  std::atomic<bool> stop{false};
  std::thread thread;
};

bool within(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(TunerTest, ShowsTheNoteFedThroughTheRingAndNothingForSilenceOrWhenOff) {
  SampleRing ring;
  Tuner tuner(ring, rate);
  Writer writer(ring);
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(tuner.frequency()) << "a note while the tuner is off";
  tuner.setActive(true);
  const auto near110 = [&] {
    const auto f = tuner.frequency();
    return f && std::fabs(*f - 110.0) < 0.05;
  };
  EXPECT_TRUE(within(near110, 3s)) << "no A2";
  writer.sounding.store(false);
  EXPECT_TRUE(within([&] { return !tuner.frequency(); }, 3s)) << "a note held through silence";
  writer.sounding.store(true);
  EXPECT_TRUE(within(near110, 3s));
  tuner.setActive(false);
  EXPECT_TRUE(within([&] { return !tuner.frequency(); }, 200ms));
  EXPECT_EQ(ring.droppedCount(), 0u);
}

}  // namespace
