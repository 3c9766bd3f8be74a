// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the VST 3 effect's state load: any bytes through the component's
// setState, from a stream whose reads the input shapes (see ShapedReads.h),
// then through the controller's entries a host calls after it (its own
// setState and setComponentState, with the same bytes), which must change
// nothing further. A refused state must change nothing: the saved state
// (the program and the whole bank, channel memories included) and every
// value the host reads stay as they were. An accepted one must leave values
// within 0..1, save a state that loads again to the same values and saves
// back the same bytes, and give finite output in a short block.
#include <cmath>
#include <vector>

#include "Vst3FuzzHost.h"

namespace {

using namespace tamzor::fuzz;

void processShortBlock(const KeptVst3& kept) {
  constexpr int32 frames = 32;
  std::vector<float> left(frames), right(frames);
  for (int32 i = 0; i < frames; ++i) {
    left[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    right[i] = -left[i];
  }
  float* channels[] = {left.data(), right.data()};
  AudioBusBuffers bus{};
  bus.numChannels = 2;
  bus.channelBuffers32 = channels;
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &bus;
  data.outputs = &bus;
  check(kept.processor->process(data) == kResultOk, "a block was not processed");
  checkOutput(left, right, frames, 0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static KeptVst3 kept;
  static const std::vector<ParamValue> firstValues = kept.values();
  static bool changed = false;
  if (changed) check(kept.load(kept.firstState()) == kResultOk, "the first state was refused");
  changed = false;

  ShapedReads reads(bytes, size);
  const tresult answer = kept.load(reads);
  check(answer == kResultOk || answer == kResultFalse, "setState answers neither true nor false");
  if (answer != kResultOk) {
    check(sameBits(kept.values(), firstValues), "a refused state changed a value");
    check(kept.save() == kept.firstState(), "a refused state changed the saved state");
    return 0;
  }
  changed = true;

  const std::vector<ParamValue> values = kept.values();
  checkValuesInRange(values);
  // The controller's side reads the same bytes after the component.
  FuzzStream controllerStream(&reads);
  kept.controller->setState(&controllerStream);
  FuzzStream componentStream(&reads);
  kept.controller->setComponentState(&componentStream);
  check(sameBits(kept.values(), values), "the controller's state entries changed a value");

  const std::vector<std::uint8_t> saved = kept.save();
  check(kept.load(saved) == kResultOk, "a saved state was refused");
  check(sameBits(kept.values(), values), "a saved state loads to other values");
  check(kept.save() == saved, "a saved state saves back other bytes");
  processShortBlock(kept);
  return 0;
}
