// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/AudioEffect.h"

#include <atomic>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "plugin/AEffEditor.h"
#include "core/BoundedText.h"
#include "dsp/support/FloatingPointScope.h"
#include "plugin/PointerOpcodes.h"
#include "core/ValueStrings.h"

namespace {

// The constructor stores the object in the record's object field; a null record gives nullptr.
AudioEffect* effectOf(AEffect* record) {
  return record != nullptr ? static_cast<AudioEffect*>(record->object) : nullptr;
}

// True when the host handed over every channel pointer the record announces.
template <typename Sample>
bool hasChannels(const AEffect* record, Sample* const* inputs, Sample* const* outputs) {
  // Only as many entries as the record announces are checked; with a count of zero or less,
  // non-null arrays are enough.
  if (inputs == nullptr || outputs == nullptr) return false;
  for (VstInt32 i = 0; i < record->numInputs; ++i)
    if (inputs[i] == nullptr) return false;
  for (VstInt32 i = 0; i < record->numOutputs; ++i)
    if (outputs[i] == nullptr) return false;
  return true;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programCount, VstInt32 parameterCount)
    : audioMaster(master), numPrograms(programCount), numParams(parameterCount) {
  // Zeroing first leaves every field not set below, such as initialDelay, at 0.
  std::memset(&cEffect, 0, sizeof(cEffect));
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEntry;
  cEffect.process = processEntry;
  cEffect.setParameter = setParameterEntry;
  cEffect.getParameter = getParameterEntry;
  cEffect.numPrograms = programCount;
  cEffect.numParams = parameterCount;
  // One input and two outputs until a subclass calls setNumInputs or setNumOutputs.
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = effFlagsCanReplacing;
  cEffect.ioRatio = 1.0f;
  // The entry points find the object again through this field.
  cEffect.object = this;
  cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEntry;
  cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

// The effect owns the editor attached through setEditor; with none, deleting nullptr does nothing.
AudioEffect::~AudioEffect() { delete editor; }

// The flag follows the pointer, so the host sees effFlagsHasEditor only while an editor is
// attached.
void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  if (editor != nullptr) {
    cEffect.flags |= effFlagsHasEditor;
  } else {
    cEffect.flags &= ~effFlagsHasEditor;
  }
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // An opcode refused by tamzor::lacksRequiredPointer answers 0 and reaches no handler; the cases
  // below hand ptr on without checking it themselves.
  if (tamzor::lacksRequiredPointer(opcode, value, ptr)) return 0;
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      return 0;
    case effSetProgram:
      // A program number outside 0 to numPrograms-1 is ignored; with no programs every request is
      // ignored.
      if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      setProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetProgramName:
      getProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetParamLabel:
      getParameterLabel(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamDisplay:
      getParameterDisplay(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamName:
      getParameterName(index, static_cast<char*>(ptr));
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      // A value of 0 suspends; any other value resumes.
      if (value == 0) {
        suspend();
      } else {
        resume();
      }
      return 0;
    case effEditGetRect:
      // Answers 1 only when an editor exists and its getRect returned true.
      return editor != nullptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
      return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case effEditClose:
      if (editor != nullptr) editor->close();
      return 0;
    case effEditIdle:
      if (editor != nullptr) editor->idle();
      return 0;
    case effIdentify:
      return fourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
      // A nonzero index asks for a single preset rather than a bank.
      return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      // A size that does not fit 32 bits is no size a chunk can have.
      if (value < 0 || value > INT32_MAX) return 0;
      // After the range check, the cast keeps the value unchanged.
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}

void AudioEffect::setSampleRate(float rate) {
  // atomic_ref lets other threads read the rate, as Hz2string and ms2string do, without a data
  // race with this write. Relaxed order is enough because no other data is published with it.
  std::atomic_ref<float>(sampleRate).store(rate, std::memory_order_relaxed);
}

// blockSize, unlike sampleRate and curProgram, is read and written without atomic_ref.
void AudioEffect::setBlockSize(VstInt32 size) { blockSize = size; }

float AudioEffect::getSampleRate() { return std::atomic_ref<float>(sampleRate).load(std::memory_order_relaxed); }

VstInt32 AudioEffect::getBlockSize() { return blockSize; }

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  // NaN and infinities are dropped before either call, so neither the effect nor the host sees
  // them.
  if (!std::isfinite(value)) return;
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getProgram() { return std::atomic_ref<VstInt32>(curProgram).load(std::memory_order_relaxed); }

void AudioEffect::setProgram(VstInt32 program) {
  std::atomic_ref<VstInt32>(curProgram).store(program, std::memory_order_relaxed);
}

void AudioEffect::getProgramName(char* name) {
  // The base writes an empty string; the buffer must hold at least one char.
  if (name != nullptr) *name = '\0';
}

void AudioEffect::getParameterLabel(VstInt32 /*index*/, char* label) {
  if (label != nullptr) *label = '\0';
}

void AudioEffect::getParameterDisplay(VstInt32 /*index*/, char* text) {
  if (text != nullptr) *text = '\0';
}

void AudioEffect::getParameterName(VstInt32 /*index*/, char* text) {
  if (text != nullptr) *text = '\0';
}

void AudioEffect::setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
void AudioEffect::setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
void AudioEffect::setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }

void AudioEffect::canProcessReplacing(bool state) {
  if (state) {
    cEffect.flags |= effFlagsCanReplacing;
  } else {
    cEffect.flags &= ~effFlagsCanReplacing;
  }
}

void AudioEffect::canDoubleReplacing(bool state) {
  if (state) {
    cEffect.flags |= effFlagsCanDoubleReplacing;
  } else {
    cEffect.flags &= ~effFlagsCanDoubleReplacing;
  }
}

void AudioEffect::programsAreChunks(bool state) {
  if (state) {
    cEffect.flags |= effFlagsProgramChunks;
  } else {
    cEffect.flags &= ~effFlagsProgramChunks;
  }
}

void AudioEffect::setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // The record's address goes with each request so the host can tell which instance asks.
  return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
  const VstIntPtr answer = callHost(audioMasterVersion);
  // A host answering 0 is taken as version 1.
  return answer != 0 ? static_cast<VstInt32>(answer) : 1;
}

// The host's pointer-sized answer is narrowed to 32 bits.
VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(callHost(audioMasterCurrentId)); }

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen) { tamzor::dB2string(value, text, maxLen); }

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen) {
  // The conversion uses the sample rate current at the time of the call.
  tamzor::Hz2string(samples, getSampleRate(), text, maxLen);
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen) {
  tamzor::ms2string(samples, getSampleRate(), text, maxLen);
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) { tamzor::float2string(value, text, maxLen); }

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) { tamzor::int2string(value, text, maxLen); }

VstIntPtr AudioEffect::dispatchEntry(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
  AudioEffect* effect = effectOf(record);
  if (effect == nullptr) return 0;
  // The scope object lives until return, across the dispatch and the delete on effClose.
  const tamzor::FloatingPointScope floatingPoint;
  const VstIntPtr result = effect->dispatcher(opcode, index, value, ptr, opt);
  // On effClose the object is deleted here, and with it the record, which is one of its members;
  // the host gets 1 whatever dispatcher answered.
  if (opcode == effClose) {
    delete effect;
    return 1;
  }
  return result;
}

void AudioEffect::processEntry(AEffect* record, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* effect = effectOf(record);
  // An empty or negative block, or a missing channel pointer, skips processing and leaves the
  // outputs as the host passed them.
  if (effect == nullptr || sampleFrames <= 0 || !hasChannels(record, inputs, outputs)) return;
  const tamzor::FloatingPointScope floatingPoint;
  effect->process(inputs, outputs, sampleFrames);
}

void AudioEffect::processReplacingEntry(AEffect* record, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* effect = effectOf(record);
  if (effect == nullptr || sampleFrames <= 0 || !hasChannels(record, inputs, outputs)) return;
  const tamzor::FloatingPointScope floatingPoint;
  effect->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::processDoubleReplacingEntry(AEffect* record, double** inputs, double** outputs,
                                              VstInt32 sampleFrames) {
  AudioEffect* effect = effectOf(record);
  if (effect == nullptr || sampleFrames <= 0 || !hasChannels(record, inputs, outputs)) return;
  const tamzor::FloatingPointScope floatingPoint;
  effect->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::setParameterEntry(AEffect* record, VstInt32 index, float value) {
  if (AudioEffect* effect = effectOf(record)) {
    const tamzor::FloatingPointScope floatingPoint;
    // Unlike setParameterAutomated, this passes any value on without a finiteness check.
    effect->setParameter(index, value);
  }
}

float AudioEffect::getParameterEntry(AEffect* record, VstInt32 index) {
  AudioEffect* effect = effectOf(record);
  // Without an object the host reads 0.
  return effect != nullptr ? effect->getParameter(index) : 0.0f;
}
