// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/clap/ParameterFeedback.h"

#include <cstring>

#include "formats/clap/ClapPlugin.h"

namespace tamzor::clap {

namespace {

bool isParameter(int index) { return index >= 0 && index < core::kNumParameters; }

// An event of the core space with its header filled in.
template <typename Event>
Event coreEvent(std::uint16_t type, std::uint32_t time) {
  // Zero-initialised so fields the caller leaves alone, such as flags, are 0; size is that of the
  // whole event type, not just its header.
  Event event{};
  event.header.size = sizeof event;
  event.header.time = time;
  event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
  event.header.type = type;
  return event;
}

void push(const clap_output_events_t* out, const clap_event_header_t& header) {
  // Without out or try_push the event is dropped, and a refused push is not retried.
  if (out != nullptr && out->try_push != nullptr) out->try_push(out, &header);
}

}  // namespace

// The values the host knows start as the core's current ones.
void ParameterFeedback::start(const core::EffectCore& effect) { takeValues(effect); }

void ParameterFeedback::takeValues(const core::EffectCore& effect) {
  for (int i = 0; i < core::kNumParameters; ++i) known[static_cast<std::size_t>(i)] = effect.parameter(i);
}

bool ParameterFeedback::post(Kind kind, int index) {
  // Single-producer, single-consumer ring: head and tail only count upward, and unsigned
  // subtraction gives the fill level even across wraparound; with head 5, a post at tail 1029
  // finds 1024 in use and is refused.
  const std::uint32_t at = tail.load(std::memory_order_relaxed);
  if (at - head.load(std::memory_order_acquire) >= kCapacity) return false;
  // Kind sits above bit 16 and the index in the low 16 bits: a change of parameter 7 is (3 << 16)
  // | 7.
  queue[at % kCapacity] = (static_cast<std::uint32_t>(kind) << 16) | (static_cast<std::uint32_t>(index) & 0xFFFFu);
  // The release store publishes the slot before the emitter's acquire load of tail can see it.
  tail.store(at + 1, std::memory_order_release);
  return true;
}

bool ParameterFeedback::postGestureBegin(int index) { return isParameter(index) && post(kBegin, index); }

bool ParameterFeedback::postGestureEnd(int index) { return isParameter(index) && post(kEnd, index); }

bool ParameterFeedback::postChange(int index) { return isParameter(index) && post(kChange, index); }

// Resync carries no parameter, so index 0 is a placeholder.
bool ParameterFeedback::postResync() { return post(kResync, 0); }

void ParameterFeedback::sendGesture(const clap_output_events_t* out, std::uint16_t type, int index,
                                    std::uint32_t time) {
  auto event = coreEvent<clap_event_param_gesture_t>(type, time);
  event.param_id = static_cast<clap_id>(index);
  push(out, event.header);
}

void ParameterFeedback::sendValue(const clap_output_events_t* out, int index, float value, std::uint32_t time) {
  if (!isParameter(index)) return;
  float& told = known[static_cast<std::size_t>(index)];
  // Compared as bits: a NaN the effect never holds must not repeat forever.
  if (std::memcmp(&value, &told, sizeof value) == 0) return;
  // Once pushed, the value counts as told, so the same value later is skipped.
  told = value;
  auto event = coreEvent<clap_event_param_value_t>(CLAP_EVENT_PARAM_VALUE, time);
  event.param_id = static_cast<clap_id>(index);
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  // As the host would set it: a value a state stored outside 0..1 goes out
  // within.
  event.value = static_cast<double>(ClapPlugin::effectValueOf(static_cast<clap_id>(index), value));
  push(out, event.header);
}

void ParameterFeedback::emit(const core::EffectCore& effect, const clap_output_events_t* out, std::uint32_t time) {
  // Tail is read once, so items posted during the drain wait for the next emit.
  const std::uint32_t end = tail.load(std::memory_order_acquire);
  std::uint32_t at = head.load(std::memory_order_relaxed);
  for (; at != end; ++at) {
    const std::uint32_t item = queue[at % kCapacity];
    const auto index = static_cast<int>(item & 0xFFFFu);
    switch (static_cast<Kind>(item >> 16)) {
      case kBegin:
        sendGesture(out, CLAP_EVENT_PARAM_GESTURE_BEGIN, index, time);
        break;
      case kEnd:
        // The gesture's last value comes before its end.
        sendValue(out, index, effect.parameter(index), time);
        sendGesture(out, CLAP_EVENT_PARAM_GESTURE_END, index, time);
        break;
      case kChange:
        sendValue(out, index, effect.parameter(index), time);
        break;
      case kResync:
        // Nothing is sent; the core's values become known, so later changes are compared with the
        // loaded state.
        takeValues(effect);
        break;
    }
  }
  // Head is stored once with release after the drain, which hands all drained slots back to the
  // producer together.
  head.store(at, std::memory_order_release);
}

void ParameterFeedback::noteHostValue(int index, float value) {
  // Indices outside the table are ignored.
  if (isParameter(index)) known[static_cast<std::size_t>(index)] = value;
}

}  // namespace tamzor::clap
