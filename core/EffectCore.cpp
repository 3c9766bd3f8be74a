// SPDX-License-Identifier: GPL-3.0-or-later
// The core's construction, rate and processing.
#include "core/EffectCore.h"

#include <algorithm>

#include "dsp/support/RelaxedAccess.h"

namespace tamzor::core {

EffectCore::EffectCore() {
  writeDefaultPrograms();
  applyProgram(0);  // applies every parameter; LowQ/HighQ configures the rate
  // No audio runs yet: take the configuration of program 0 at once and design
  // the triode stages at its oversampled rate.
  ampEngine.applyPendingConfiguration();
  ampEngine.designTriodes();
}

bool EffectCore::setSampleRate(float newRate) {
  if (!dsp::AmpEngine::isUsableRate(newRate)) return false;
  relaxedStore(rate, newRate);
  ampEngine.postConfiguration(newRate, relaxedLoad(highQ));
  return true;
}

float EffectCore::sampleRate() const { return relaxedLoad(rate); }

// The controls the model reads, taken once per block. Values are stored as
// the host gave them, but the model hears each within 0..1, so no stored
// value can drive it beyond the loudest legal setting.
dsp::AmpBlockControls EffectCore::latchBlockControls() const {
  dsp::AmpBlockControls controls{};
  controls.input = unitControl(relaxedLoad(values.input));
  controls.low = unitControl(relaxedLoad(values.low));
  controls.mid = unitControl(relaxedLoad(values.mid));
  controls.high = unitControl(relaxedLoad(values.high));
  controls.contour = unitControl(relaxedLoad(values.contour));
  controls.powerAmp = unitControl(relaxedLoad(values.powerAmp));
  controls.volume = unitControl(relaxedLoad(values.volume));
  controls.mixPls = unitControl(relaxedLoad(values.mixPls));
  controls.driveCurve = relaxedLoad(drive);
  controls.channelSelect = relaxedLoad(channelSelected);
  controls.boostOn = relaxedLoad(boost);
  controls.stereoMode = relaxedLoad(stereo);
  return controls;
}

void EffectCore::process(const float* const* inputs, float* const* outputs, int frames) {
  if (frames <= 0) return;
  ampEngine.applyPendingConfiguration();
  ampEngine.process(inputs, outputs, frames, latchBlockControls());
}

void EffectCore::processSegment(const float* const* inputs, float* const* outputs, std::uint32_t from,
                                std::uint32_t to) {
  while (from < to) {
    const std::uint32_t frames = std::min<std::uint32_t>(to - from, INT32_MAX);
    const float* segmentInputs[2] = {inputs[0] + from, inputs[1] + from};
    float* segmentOutputs[2] = {outputs[0] + from, outputs[1] + from};
    process(segmentInputs, segmentOutputs, static_cast<int>(frames));
    from += frames;
  }
}

void EffectCore::process(const float* const* inputs, float* const* outputs, std::uint32_t frames,
                         ChangeSource& changes) {
  std::uint32_t done = 0;
  const std::uint32_t count = changes.changeCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    ParameterChange change;
    if (!changes.changeAt(i, change)) continue;
    const std::uint32_t at = std::clamp(change.frame, done, frames);
    processSegment(inputs, outputs, done, at);
    done = at;
    // What the change recalls is told at its frame, the last one for a
    // change past the end.
    set(change.index, change.value, at < frames ? at : (frames > 0 ? frames - 1 : 0), &changes);
    changes.changeApplied(change);
  }
  processSegment(inputs, outputs, done, frames);
}

double EffectCore::driveCurve() const { return relaxedLoad(drive); }
int EffectCore::channelSelect() const { return relaxedLoad(channelSelected); }
int EffectCore::stereoMode() const { return relaxedLoad(stereo); }
int EffectCore::highQuality() const { return relaxedLoad(highQ); }
int EffectCore::boostOn() const { return relaxedLoad(boost); }

}  // namespace tamzor::core
