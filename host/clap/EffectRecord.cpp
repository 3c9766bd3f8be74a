// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/clap/EffectRecord.h"

#include <cstring>
#include <new>

// The effect's entry point, linked into this module from the effect's own
// library (plugin/EntryPoint.cpp).
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster);

namespace tamzor::clap {

namespace {

// The record whose effect is being made: requests sent from inside the entry
// point carry a record that does not know its host object yet.
thread_local EffectRecord* recordBeingMade = nullptr;

}  // namespace

std::unique_ptr<EffectRecord> EffectRecord::create(EffectListener* listener) {
  std::unique_ptr<EffectRecord> made(new (std::nothrow) EffectRecord(listener));
  if (made == nullptr) return nullptr;
  recordBeingMade = made.get();
  AEffect* effect = VSTPluginMain(hostCallback);
  recordBeingMade = nullptr;
  if (effect == nullptr || effect->magic != kEffectMagic) return nullptr;
  effect->user = made.get();
  made->effect = effect;
  made->dispatch(effOpen);
  return made;
}

EffectRecord::~EffectRecord() {
  if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr EffectRecord::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string EffectRecord::parameterText(VstInt32 opcode, VstInt32 index) {
  // Generous room: the interface's bounds are often exceeded by effects.
  char text[256] = {};
  dispatch(opcode, index, 0, text);
  text[sizeof text - 1] = '\0';
  return text;
}

void EffectRecord::setHostRateAndBlock(float rate, VstInt32 block) {
  hostRate = rate;
  hostBlock = block;
}

VstIntPtr EffectRecord::answer(VstInt32 opcode, VstInt32 index) {
  switch (opcode) {
    case audioMasterAutomate:
      if (listener != nullptr) listener->parameterAutomated(index);
      return 0;
    case audioMasterBeginEdit:
      if (listener != nullptr) listener->gestureBegan(index);
      return 1;
    case audioMasterEndEdit:
      if (listener != nullptr) listener->gestureEnded(index);
      return 1;
    case audioMasterUpdateDisplay:
      if (listener != nullptr) listener->displayChanged();
      return 1;
    case audioMasterGetSampleRate:
      return static_cast<VstIntPtr>(hostRate);
    case audioMasterGetBlockSize:
      return hostBlock;
    default:
      return 0;
  }
}

VstIntPtr VSTCALLBACK EffectRecord::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/,
                                                 void* /*ptr*/, float /*opt*/) {
  if (opcode == audioMasterVersion) return kVstVersion;
  EffectRecord* host =
      effect != nullptr && effect->user != nullptr ? static_cast<EffectRecord*>(effect->user) : recordBeingMade;
  return host != nullptr ? host->answer(opcode, index) : 0;
}

}  // namespace tamzor::clap
