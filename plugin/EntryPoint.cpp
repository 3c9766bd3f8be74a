// SPDX-License-Identifier: GPL-3.0-or-later
// The library's exported entry point, under its two names VSTPluginMain and
// main. Everything else in the library is hidden (see exports.map; the
// Windows DLL exports both names through exports.def).
#include "plugin/AudioEffect.h"
#include "plugin/EffectFactory.h"
#include "dsp/support/FloatingPointScope.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
  if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* effect = nullptr;
  {
    // The construction designs the model: in the model's floating-point state.
    const tamzor::FloatingPointScope floatingPoint;
    effect = createEffectInstance(audioMaster);
  }
  return effect != nullptr ? effect->getAeffect() : nullptr;
}

#ifndef _WIN32
// The same function under the name "main", which older hosts look up.
extern "C" __attribute__((visibility("default"), alias("VSTPluginMain"))) AEffect* vstMainEntry(
    audioMasterCallback audioMaster) __asm__("main");
#endif
