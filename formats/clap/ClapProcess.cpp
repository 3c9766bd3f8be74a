// SPDX-License-Identifier: GPL-3.0-or-later
// Processing: the core cuts the block at every parameter event, so a change
// lands on its own frame. Parameter flushes, and what the host hears of
// values it did not set itself.
#include <algorithm>
#include <cmath>

#include "formats/clap/ClapPlugin.h"
#include "plugin/AEffEditor.h"

namespace tamzor::clap {

namespace {

bool isStereo32(const clap_audio_buffer_t& buffer) {
  return buffer.channel_count == 2 && buffer.data32 != nullptr && buffer.data32[0] != nullptr &&
         buffer.data32[1] != nullptr;
}

// The parameter change an event carries; false for any other event, an
// unknown parameter or a value that is no number.
bool parameterChangeOf(const clap_event_header_t& event, core::ParameterChange& change) {
  if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE ||
      event.size < sizeof(clap_event_param_value_t))
    return false;
  const auto& value = reinterpret_cast<const clap_event_param_value_t&>(event);
  if (value.param_id >= static_cast<clap_id>(core::kNumParameters) || std::isnan(value.value)) return false;
  change.frame = event.time;
  change.index = static_cast<int>(value.param_id);
  change.value = ClapPlugin::effectValueOf(value.param_id, value.value);
  return true;
}

std::uint32_t eventCount(const clap_input_events_t* in) {
  return in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
}

}  // namespace

// What a host's changes recall is sent at once to the call's out-events,
// at the frame of the change.
class ClapPlugin::RecallToHost : public core::ChangeListener {
public:
  RecallToHost(ClapPlugin& owner, const clap_output_events_t* events) : plugin(owner), out(events) {}
  void valueChanged(int index, float value, std::uint32_t frame) override {
    plugin.tellPanel(index);
    plugin.feedback.sendValue(out, index, value, frame);
  }

private:
  ClapPlugin& plugin;
  const clap_output_events_t* out;
};

// A block's input events as the core reads them; each value the host set is
// one the host knows.
class ClapPlugin::InputChanges final : public core::ChangeSource {
public:
  InputChanges(ClapPlugin& owner, const clap_process_t& process)
      : recall(owner, process.out_events), plugin(owner), in(process.in_events), count(eventCount(in)) {}
  std::uint32_t changeCount() override { return count; }
  bool changeAt(std::uint32_t i, core::ParameterChange& change) override {
    const clap_event_header_t* event = in->get(in, i);
    return event != nullptr && parameterChangeOf(*event, change);
  }
  void valueChanged(int index, float value, std::uint32_t frame) override { recall.valueChanged(index, value, frame); }
  void changeApplied(const core::ParameterChange& change) override { plugin.noteHostValue(change.index, change.value); }

private:
  RecallToHost recall;
  ClapPlugin& plugin;
  const clap_input_events_t* in;
  std::uint32_t count;
};

void ClapPlugin::noteHostValue(int index, float value) {
  feedback.noteHostValue(index, value);
  tellPanel(index);
}

void ClapPlugin::tellPanel(int index) {
  if (editor != nullptr) editor->setParameter(index, effect->parameter(index));
}

// Only the main thread reaches here: the panel's edits and state loads (a
// host's changes tell what they recall to their own listener).
void ClapPlugin::valueChanged(int index, float /*value*/, std::uint32_t /*frame*/) {
  tellPanel(index);
  // After a load the host rescans all values itself.
  if (!loading) feedback.postChange(index);
}

clap_process_status ClapPlugin::process(const clap_process_t& process) {
  if (process.audio_inputs_count != 1 || process.audio_outputs_count != 1 || process.audio_inputs == nullptr ||
      process.audio_outputs == nullptr || !isStereo32(process.audio_inputs[0]) || !isStereo32(process.audio_outputs[0]))
    return CLAP_PROCESS_ERROR;
  feedback.emit(*effect, process.out_events, 0);
  InputChanges changes(*this, process);
  effect->process(process.audio_inputs[0].data32, process.audio_outputs[0].data32, process.frames_count, changes);
  process.audio_outputs[0].constant_mask = 0;
  return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
  if (effect == nullptr) return;
  RecallToHost recall(*this, out);
  const std::uint32_t count = eventCount(in);
  for (std::uint32_t i = 0; i < count; ++i) {
    const clap_event_header_t* event = in->get(in, i);
    core::ParameterChange change;
    if (event == nullptr || !parameterChangeOf(*event, change)) continue;
    effect->setParameter(change.index, change.value, recall);
    noteHostValue(change.index, change.value);
  }
  feedback.emit(*effect, out, 0);
}

void ClapPlugin::askForFlush() {
  if (hostParams != nullptr && hostParams->request_flush != nullptr) hostParams->request_flush(host);
}

}  // namespace tamzor::clap
