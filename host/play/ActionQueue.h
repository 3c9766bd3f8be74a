// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-size single-producer, single-consumer queue without locks: the
// process callback pushes MIDI actions, the control thread pops and applies
// them. A full queue drops the newest action (and counts it).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

#include "host/play/MidiMap.h"

namespace tamzor::play {

class ActionQueue {
public:
  static constexpr std::size_t capacity = 1024;

  bool push(const MidiAction& action) {
    const std::size_t tail = writeIndex.load(std::memory_order_relaxed);
    if (tail - readIndex.load(std::memory_order_acquire) == capacity) {
      dropped.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    slots[tail % capacity] = action;
    writeIndex.store(tail + 1, std::memory_order_release);
    return true;
  }

  std::optional<MidiAction> pop() {
    const std::size_t head = readIndex.load(std::memory_order_relaxed);
    if (head == writeIndex.load(std::memory_order_acquire)) return std::nullopt;
    const MidiAction action = slots[head % capacity];
    readIndex.store(head + 1, std::memory_order_release);
    return action;
  }

  std::size_t droppedCount() const { return dropped.load(std::memory_order_relaxed); }

private:
  std::array<MidiAction, capacity> slots{};
  std::atomic<std::size_t> writeIndex{0};
  std::atomic<std::size_t> readIndex{0};
  std::atomic<std::size_t> dropped{0};
};

}  // namespace tamzor::play
