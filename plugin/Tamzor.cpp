// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/Tamzor.h"

#include <new>

#include "core/BoundedText.h"
#include "plugin/AEffEditor.h"
#include "plugin/EditorFactory.h"
#include "plugin/EffectFactory.h"
#include "plugin/TamzorIdentity.h"

// The core has selected and applied program 0 and configured the model for
// 44.1 kHz with its triode stages designed.
Tamzor::Tamzor(audioMasterCallback master) : AudioEffectX(master, kNumPrograms, kNumParameters) {
  // Registered first, so every change the core reports from here on, including any during the rest
  // of construction, reaches valueChanged.
  core.setListener(this);
  canProcessReplacing(true);
  programsAreChunks(true);
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(tamzor::kUniqueId);
  // The factory's editor is installed only when it returns one and no editor is set yet. A build
  // without an editor gets nullptr and leaves editor unset.
  if (AEffEditor* created = createEditor(this); created != nullptr && editor == nullptr) setEditor(created);
  resume();
}

// Any exception thrown while constructing becomes nullptr, and the entry point then hands the host
// nullptr instead of an effect record.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  try {
    return new Tamzor(audioMaster);
  } catch (...) {
    return nullptr;
  }
}

void Tamzor::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  core.process(inputs, outputs, sampleFrames);
}

void Tamzor::setSampleRate(float rate) {
  // The base class takes the rate only after the core has accepted it, so after a refused rate
  // both keep the previous one.
  if (core.setSampleRate(rate)) AudioEffectX::setSampleRate(rate);
}

void Tamzor::valueChanged(int index, float value, std::uint32_t /*frame*/) {
  // The sample frame is dropped; the editor gets only index and value.
  if (editor != nullptr) editor->setParameter(index, value);
}

bool Tamzor::getEffectName(char* name) {
  tamzor::boundedCopyText(name, tamzor::kEffectName, tamzor::kEffectNameBound);
  return true;
}

bool Tamzor::getVendorString(char* text) {
  tamzor::boundedCopyText(text, tamzor::kVendorName, tamzor::kVendorStringBound);
  return true;
}

bool Tamzor::getProductString(char* text) {
  // The product string repeats the effect name, cut to the product string's own limit.
  tamzor::boundedCopyText(text, tamzor::kEffectName, tamzor::kProductStringBound);
  return true;
}

VstInt32 Tamzor::getVendorVersion() { return tamzor::kVendorVersion; }
