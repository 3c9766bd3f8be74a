// SPDX-License-Identifier: GPL-3.0-or-later
// The effect as a VST 2.4 host sees it: its record, made by the effect's own
// entry point, driven through the record's entries and answered through a
// host callback. What the effect asks of its host reaches an EffectListener.
#pragma once

#include <memory>
#include <string>

#include "plugin/VstInterface.h"

namespace tamzor::clap {

// What the effect tells its host. Called on whatever thread the effect calls
// its host from (its editor's thread for automation and gestures).
class EffectListener {
public:
  virtual void parameterAutomated(VstInt32 index) = 0;  // audioMasterAutomate
  virtual void gestureBegan(VstInt32 index) = 0;        // audioMasterBeginEdit
  virtual void gestureEnded(VstInt32 index) = 0;        // audioMasterEndEdit
  virtual void displayChanged() = 0;                    // audioMasterUpdateDisplay

protected:
  ~EffectListener() = default;
};

class EffectRecord {
public:
  // Creates an effect through its entry point; nullptr when it cannot be had.
  // A null listener hears nothing.
  static std::unique_ptr<EffectRecord> create(EffectListener* listener);
  // Closes the effect (effClose), which destroys it.
  ~EffectRecord();
  EffectRecord(const EffectRecord&) = delete;
  EffectRecord& operator=(const EffectRecord&) = delete;

  AEffect& record() { return *effect; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
  void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
  float getParameter(VstInt32 index) { return effect->getParameter(effect, index); }
  void processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
  }
  int parameterCount() const { return effect->numParams; }
  int inputCount() const { return effect->numInputs; }
  int outputCount() const { return effect->numOutputs; }
  bool hasEditor() const { return (effect->flags & effFlagsHasEditor) != 0; }

  // Texts read through the dispatcher (name, display, label).
  std::string parameterText(VstInt32 opcode, VstInt32 index);

  // What audioMasterGetSampleRate and audioMasterGetBlockSize answer.
  void setHostRateAndBlock(float rate, VstInt32 block);

private:
  explicit EffectRecord(EffectListener* told) : listener(told) {}
  static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
  VstIntPtr answer(VstInt32 opcode, VstInt32 index);

  AEffect* effect = nullptr;
  EffectListener* listener;
  float hostRate = 44100.0f;
  VstInt32 hostBlock = 1024;
};

}  // namespace tamzor::clap
