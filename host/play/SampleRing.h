// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-size single-producer, single-consumer ring of samples without
// locks: the process callback writes a copy of the input, the tuner's
// thread reads it. When the reader falls behind, the newest samples that do
// not fit are dropped (and counted); the reader sees a gap, never a torn
// sample.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

namespace tamzor::play {

class SampleRing {
public:
  static constexpr std::size_t capacity = 1u << 16;

  // From the producer. Allocates nothing.
  void write(const float* samples, std::size_t count) {
    const std::size_t tail = writeIndex.load(std::memory_order_relaxed);
    const std::size_t room = capacity - (tail - readIndex.load(std::memory_order_acquire));
    const std::size_t taken = std::min(count, room);
    for (std::size_t i = 0; i < taken; ++i) slots[(tail + i) % capacity] = samples[i];
    writeIndex.store(tail + taken, std::memory_order_release);
    if (taken < count) dropped.fetch_add(count - taken, std::memory_order_relaxed);
  }

  // From the consumer: up to `most` samples, oldest first; returns how many.
  std::size_t read(float* samples, std::size_t most) {
    const std::size_t head = readIndex.load(std::memory_order_relaxed);
    const std::size_t available = writeIndex.load(std::memory_order_acquire) - head;
    const std::size_t taken = std::min(most, available);
    for (std::size_t i = 0; i < taken; ++i) samples[i] = slots[(head + i) % capacity];
    readIndex.store(head + taken, std::memory_order_release);
    return taken;
  }

  std::size_t droppedCount() const { return dropped.load(std::memory_order_relaxed); }

private:
  std::array<float, capacity> slots{};
  std::atomic<std::size_t> writeIndex{0};
  std::atomic<std::size_t> readIndex{0};
  std::atomic<std::size_t> dropped{0};
};

}  // namespace tamzor::play
