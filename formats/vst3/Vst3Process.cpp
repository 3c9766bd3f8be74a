// SPDX-License-Identifier: GPL-3.0-or-later
// Processing: the points of the parameter queues land on their frames
// through the core's frame-accurate changes; a program change and Bypass
// take effect at the start of the block. What the core changes by itself
// goes back to the host as output parameter changes at its frame.
#include <algorithm>
#include <cstring>
#include <thread>

#include "formats/vst3/QueueChanges.h"
#include "formats/vst3/Vst3Effect.h"

namespace tamzor::vst3 {

namespace {

bool hasChannels(const AudioBusBuffers& bus, int32 count) {
  if (bus.numChannels < count || bus.channelBuffers32 == nullptr) return false;
  for (int32 c = 0; c < count; ++c)
    if (bus.channelBuffers32[c] == nullptr) return false;
  return true;
}

// Tells the host of one value at a frame, as an output change.
void addOutputPoint(IParameterChanges& output, ParamID id, uint32 frame, ParamValue value) {
  int32 queueIndex = 0;
  IParamValueQueue* queue = output.addParameterData(id, queueIndex);
  if (queue == nullptr) return;
  int32 pointIndex = 0;
  queue->addPoint(static_cast<int32>(frame), value, pointIndex);
}

}  // namespace

// The core's listener hears of a program change that process makes at the
// start of a block, and of everything outside process. The thread is told
// apart by its id: thread-local storage in a loaded module may allocate when
// a thread first touches it.
void Vst3Effect::valueChanged(int index, float value, uint32 frame) {
  if (processThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    recalledInProcess(index, value, frame);
    return;
  }
  valuesChangedOutside = true;
  tellPanel(index);
}

Vst3Effect::ProcessScope::ProcessScope(Vst3Effect& effect, IParameterChanges* output) : owner(effect) {
  owner.processOutput = output;
  owner.processThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

Vst3Effect::ProcessScope::~ProcessScope() {
  owner.processThread.store(std::thread::id(), std::memory_order_relaxed);
  owner.processOutput = nullptr;
}

void Vst3Effect::recalledInProcess(int index, float value, uint32 frame) {
  // Within 0..1, as getParamNormalized shows it: a loaded state may hold a
  // value outside (the model hears it within).
  if (processOutput != nullptr)
    addOutputPoint(*processOutput, static_cast<ParamID>(index), frame, std::clamp<ParamValue>(value, 0.0, 1.0));
  tellPanel(index);
}

void Vst3Effect::appliedInProcess(int index) { tellPanel(index); }

void Vst3Effect::applyBypass(const float* const* dry, float* const* outputs, int32 frames) {
  if (!bypass.engaged()) bypass.mix(dry, outputs, frames);
}

tresult Vst3Effect::process(ProcessData& data) {
  if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
  const ProcessScope scope(*this, data.outputParameterChanges);
  QueueChanges changes(data.inputParameterChanges, *this);

  // Program change and Bypass: the last point of the block, at its start.
  ParamValue value = 0.0;
  if (changes.lastValue(kProgramId, value)) {
    const int program = programOf(value);
    if (program != effect->program()) effect->setProgram(program);
  }
  if (changes.lastValue(kBypassId, value)) bypassRequested.store(value >= 0.5);
  bypass.setTarget(bypassRequested.load());

  const int32 frames = data.numSamples;
  if (frames <= 0) {
    // A flush: parameter changes without audio.
    const float* none[2] = {nullptr, nullptr};
    float* noneOut[2] = {nullptr, nullptr};
    effect->process(none, noneOut, 0u, changes);
    return kResultOk;
  }
  if (data.numOutputs < 1 || data.outputs == nullptr || !hasChannels(data.outputs[0], 2)) return kInvalidArgument;
  float* outputs[2] = {data.outputs[0].channelBuffers32[0], data.outputs[0].channelBuffers32[1]};
  const float* inputs[2] = {outputs[0], outputs[1]};
  bool silentInput = true;
  bool monoFeed = false;
  if (data.numInputs >= 1 && data.inputs != nullptr && hasChannels(data.inputs[0], 1)) {
    const AudioBusBuffers& in = data.inputs[0];
    inputs[0] = in.channelBuffers32[0];
    // A mono input feeds both sides.
    monoFeed = in.numChannels < 2 || in.channelBuffers32[1] == nullptr;
    inputs[1] = monoFeed ? inputs[0] : in.channelBuffers32[1];
    silentInput = false;
  }
  // A mono input is copied too: in place, its one buffer is also the left
  // output.
  const bool needsDry = !bypass.engaged() || monoFeed;
  if ((needsDry || silentInput) && frames > maxBlock) return kInvalidArgument;
  if (silentInput) {
    std::fill_n(dryLeft.data(), frames, 0.0f);
    std::fill_n(dryRight.data(), frames, 0.0f);
    inputs[0] = dryLeft.data();
    inputs[1] = dryRight.data();
  } else if (needsDry) {
    // The host may process in place: keep the input before it is written.
    std::memcpy(dryLeft.data(), inputs[0], static_cast<std::size_t>(frames) * sizeof(float));
    std::memcpy(dryRight.data(), inputs[1], static_cast<std::size_t>(frames) * sizeof(float));
    inputs[0] = dryLeft.data();
    inputs[1] = dryRight.data();
  }
  effect->process(inputs, outputs, static_cast<std::uint32_t>(frames), changes);
  applyBypass(inputs, outputs, frames);
  data.outputs[0].silenceFlags = 0;
  return kResultOk;
}

}  // namespace tamzor::vst3
