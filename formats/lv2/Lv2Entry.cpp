// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in's descriptor: instantiation at the host's rate, ports,
// run. The plug-in needs no host feature and offers no extension data.
// Every entry that runs the model does so in its own floating-point state.
#include <lv2/core/lv2.h>

#include <new>

#include "dsp/support/FloatingPointScope.h"
#include "formats/lv2/Lv2Effect.h"
#include "formats/lv2/Lv2Identity.h"

namespace tamzor::lv2 {

namespace {

Lv2Effect* self(LV2_Handle instance) { return static_cast<Lv2Effect*>(instance); }

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*) {
  const FloatingPointScope floatingPoint;
  Lv2Effect* effect = new (std::nothrow) Lv2Effect;
  if (effect != nullptr && !effect->setSampleRate(rate)) {
    delete effect;
    effect = nullptr;
  }
  return effect;
}

void connectPort(LV2_Handle instance, std::uint32_t port, void* data) { self(instance)->connectPort(port, data); }

// The model keeps its state across deactivation, as the VST 2.4 effect does
// across suspend and resume.
void activate(LV2_Handle) {}
void deactivate(LV2_Handle) {}

void run(LV2_Handle instance, std::uint32_t frames) {
  const FloatingPointScope floatingPoint;
  self(instance)->run(frames);
}

void cleanup(LV2_Handle instance) {
  const FloatingPointScope floatingPoint;
  delete self(instance);
}

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate,
                                    run,        deactivate,  cleanup,     extensionData};

}  // namespace

}  // namespace tamzor::lv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index == 0 ? &tamzor::lv2::kDescriptor : nullptr;
}
