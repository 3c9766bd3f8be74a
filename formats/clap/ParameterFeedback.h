// SPDX-License-Identifier: GPL-3.0-or-later
// How the host learns about parameter values it did not set itself: the
// panel's gestures and edits, and values the core changes on its own (the
// Channel recall). Whoever emits events for the host (process on the audio
// thread, or flush) sends them directly; the panel's thread posts what it did
// into a lock-free queue, which the emitter drains. A value is sent only when
// it differs from what the host was last told.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/EffectCore.h"
#include "formats/clap/ClapInterface.h"

namespace tamzor::clap {

class ParameterFeedback {
public:
  // The values the host knows from the start (the core's current ones).
  void start(const core::EffectCore& effect);

  // Producer side (the panel's thread; never the emitting thread): false
  // when the queue is full and the note was dropped.
  bool postGestureBegin(int index);
  bool postGestureEnd(int index);
  bool postChange(int index);
  // After a state load: the host rescans the values itself, so the emitter
  // takes the core's values as known without sending them.
  bool postResync();

  // Emitter side (one thread at a time).
  // Drains the queue and sends what it holds, all at frame `time`.
  void emit(const core::EffectCore& effect, const clap_output_events_t* out, std::uint32_t time);
  // Sends `value` for parameter `index` unless the host knows it already.
  void sendValue(const clap_output_events_t* out, int index, float value, std::uint32_t time);
  // The host itself set parameter `index` to `value`.
  void noteHostValue(int index, float value);

private:
  enum Kind : std::uint32_t { kBegin = 1, kEnd = 2, kChange = 3, kResync = 4 };
  static constexpr std::uint32_t kCapacity = 1024;

  bool post(Kind kind, int index);
  void sendGesture(const clap_output_events_t* out, std::uint16_t type, int index, std::uint32_t time);
  void takeValues(const core::EffectCore& effect);

  std::array<std::uint32_t, kCapacity> queue{};
  std::atomic<std::uint32_t> head{0};  // next to read (emitter)
  std::atomic<std::uint32_t> tail{0};  // next to write (producer)
  std::array<float, core::kNumParameters> known{};
};

}  // namespace tamzor::clap
