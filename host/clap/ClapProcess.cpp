// SPDX-License-Identifier: GPL-3.0-or-later
// Processing: the block is cut at every parameter event, so a change lands
// on its own frame; each piece goes through the record's processReplacing.
// Parameter flushes, and what the effect tells its host about parameters.
#include <algorithm>
#include <cmath>

#include "host/clap/ClapPlugin.h"

namespace tamzor::clap {

namespace {

// Set while this thread is inside process or flush: what the effect tells its
// host from there is found by comparing values afterwards, and the host is
// never called back from the audio thread.
thread_local bool insideEmitter = false;

class EmitterScope {
public:
  EmitterScope() : previous(insideEmitter) { insideEmitter = true; }
  ~EmitterScope() { insideEmitter = previous; }
  EmitterScope(const EmitterScope&) = delete;
  EmitterScope& operator=(const EmitterScope&) = delete;

private:
  bool previous;
};

bool isStereo32(const clap_audio_buffer_t& buffer) {
  return buffer.channel_count == 2 && buffer.data32 != nullptr && buffer.data32[0] != nullptr &&
         buffer.data32[1] != nullptr;
}

}  // namespace

void ClapPlugin::applyEvent(const clap_event_header_t& event) {
  if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE ||
      event.size < sizeof(clap_event_param_value_t))
    return;
  const auto& change = reinterpret_cast<const clap_event_param_value_t&>(event);
  if (change.param_id >= parameterCount() || std::isnan(change.value)) return;
  const auto index = static_cast<VstInt32>(change.param_id);
  effect->setParameter(index, effectValueOf(change.param_id, change.value));
  feedback.noteHostValue(*effect, index);
}

void ClapPlugin::runSegment(const clap_process_t& process, std::uint32_t from, std::uint32_t to) {
  float* inputs[2];
  float* outputs[2];
  while (from < to) {
    const std::uint32_t frames = std::min<std::uint32_t>(to - from, INT32_MAX);
    for (int c = 0; c < 2; ++c) {
      inputs[c] = process.audio_inputs[0].data32[c] + from;
      outputs[c] = process.audio_outputs[0].data32[c] + from;
    }
    effect->processReplacing(inputs, outputs, static_cast<VstInt32>(frames));
    from += frames;
  }
}

clap_process_status ClapPlugin::process(const clap_process_t& process) {
  if (process.audio_inputs_count != 1 || process.audio_outputs_count != 1 || process.audio_inputs == nullptr ||
      process.audio_outputs == nullptr || !isStereo32(process.audio_inputs[0]) || !isStereo32(process.audio_outputs[0]))
    return CLAP_PROCESS_ERROR;
  const EmitterScope emitter;
  const clap_output_events_t* out = process.out_events;
  feedback.emit(*effect, out, 0);

  const std::uint32_t frames = process.frames_count;
  std::uint32_t done = 0;
  const clap_input_events_t* in = process.in_events;
  const std::uint32_t eventCount = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
  for (std::uint32_t i = 0; i < eventCount; ++i) {
    const clap_event_header_t* event = in->get(in, i);
    if (event == nullptr) continue;
    // Events come sorted; one out of order (or past the end) takes effect
    // where the block has got to.
    const std::uint32_t at = std::clamp(event->time, done, frames);
    runSegment(process, done, at);
    done = at;
    applyEvent(*event);
    feedback.sendChangedValues(*effect, out, at < frames ? at : (frames > 0 ? frames - 1 : 0));
  }
  runSegment(process, done, frames);
  process.audio_outputs[0].constant_mask = 0;
  return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
  if (effect == nullptr) return;
  const EmitterScope emitter;
  const std::uint32_t eventCount = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
  for (std::uint32_t i = 0; i < eventCount; ++i)
    if (const clap_event_header_t* event = in->get(in, i)) applyEvent(*event);
  feedback.emit(*effect, out, 0);
}

void ClapPlugin::askForFlush() {
  if (hostParams != nullptr && hostParams->request_flush != nullptr) hostParams->request_flush(host);
}

void ClapPlugin::parameterAutomated(VstInt32 /*index*/) {
  if (insideEmitter) return;
  feedback.postChange();
  askForFlush();
}

void ClapPlugin::gestureBegan(VstInt32 index) {
  if (insideEmitter) return;
  feedback.postGestureBegin(index);
  askForFlush();
}

void ClapPlugin::gestureEnded(VstInt32 index) {
  if (insideEmitter) return;
  feedback.postGestureEnd(index);
  askForFlush();
}

void ClapPlugin::displayChanged() { parameterAutomated(0); }

}  // namespace tamzor::clap
