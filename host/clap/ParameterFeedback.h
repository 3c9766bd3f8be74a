// SPDX-License-Identifier: GPL-3.0-or-later
// How the host learns about parameter values it did not set itself: the
// panel's gestures and changes, and values the effect changes on its own
// (Channel recalls a channel's settings). The editor's thread posts what it
// did into a lock-free queue; whoever emits events for the host (process on
// the audio thread, or flush) drains it and compares the effect's values with
// those the host was last told, sending a value event for each that differs.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "host/clap/ClapInterface.h"
#include "plugin/VstInterface.h"

namespace tamzor::clap {

class EffectRecord;

class ParameterFeedback {
public:
  static constexpr int kMaxParameters = 32;

  // The values the host knows from the start (the effect's current ones).
  void start(EffectRecord& effect);

  // Producer side (the editor's thread; never the emitting thread): false
  // when the queue is full and the note was dropped.
  bool postGestureBegin(VstInt32 index);
  bool postGestureEnd(VstInt32 index);
  bool postChange();
  // After a state load: the host rescans the values itself, so the emitter
  // takes the effect's values as known without sending them.
  bool postResync();

  // Emitter side (one thread at a time).
  // Drains the queue and sends what it holds, then every value that differs
  // from what the host knows, all at frame `time`.
  void emit(EffectRecord& effect, const clap_output_events_t* out, std::uint32_t time);
  // Sends every value that differs from what the host knows.
  void sendChangedValues(EffectRecord& effect, const clap_output_events_t* out, std::uint32_t time);
  // The host itself set parameter `index`: the effect's value now is known.
  void noteHostValue(EffectRecord& effect, VstInt32 index);

private:
  enum Kind : std::uint32_t { kBegin = 1, kEnd = 2, kChange = 3, kResync = 4 };
  static constexpr std::uint32_t kCapacity = 1024;

  bool post(Kind kind, VstInt32 index);
  void sendGesture(const clap_output_events_t* out, std::uint16_t type, VstInt32 index, std::uint32_t time);
  void takeValues(EffectRecord& effect);

  std::array<std::uint32_t, kCapacity> queue{};
  std::atomic<std::uint32_t> head{0};  // next to read (emitter)
  std::atomic<std::uint32_t> tail{0};  // next to write (producer)
  std::array<float, kMaxParameters> known{};
  int count = 0;
};

}  // namespace tamzor::clap
