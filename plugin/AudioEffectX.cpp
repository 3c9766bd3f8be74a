// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/AudioEffectX.h"

#include <cmath>

#include "plugin/AEffEditor.h"
#include "plugin/PointerOpcodes.h"

namespace {

// The low byte of opt truncated to an integer; 0 where that is undefined.
unsigned char lowByteOf(float opt) {
  // Converting to a 32-bit integer is undefined for non-finite values or magnitudes of 2^31 and
  // more, so those give 0. Otherwise opt 3.7 gives 3, and -1.0 gives -1, whose low byte is 255.
  if (!std::isfinite(opt) || std::fabs(opt) >= 2147483648.0f) return 0;
  return static_cast<unsigned char>(static_cast<VstInt32>(opt) & 0xFF);
}

// The host packs a key into the arguments: index carries the character, the low byte of value the
// virtual key, and opt the modifiers. Fields not set here stay zero.
VstKeyCode keyCodeOf(VstInt32 index, VstIntPtr value, float opt) {
  VstKeyCode key{};
  key.character = index;
  key.virt = static_cast<unsigned char>(value & 0xFF);
  key.modifier = lowByteOf(opt);
  return key;
}

// Boolean handlers reach the host as 1 or 0.
VstIntPtr answerOf(bool answer) { return answer ? 1 : 0; }

}  // namespace

AudioEffectX::AudioEffectX(audioMasterCallback master, VstInt32 programCount, VstInt32 parameterCount)
    : AudioEffect(master, programCount, parameterCount) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // The same pointer gate as the base dispatcher; the text alias is only used by the string
  // opcodes.
  if (tamzor::lacksRequiredPointer(opcode, value, ptr)) return 0;
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents:
      // The numeric answers of processEvents, getPlugCategory, canDo and the other int handlers go
      // back unchanged.
      return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
      return answerOf(canParameterBeAutomated(index));
    case effString2Parameter:
      return answerOf(string2parameter(index, text));
    case effGetProgramNameIndexed:
      return answerOf(getProgramNameIndexed(static_cast<VstInt32>(value), index, text));
    case effGetInputProperties:
      return answerOf(getInputProperties(index, static_cast<VstPinProperties*>(ptr)));
    case effGetOutputProperties:
      return answerOf(getOutputProperties(index, static_cast<VstPinProperties*>(ptr)));
    case effGetPlugCategory:
      return getPlugCategory();
    case effOfflineNotify:
      // A nonzero index means the notification starts.
      return answerOf(offlineNotify(static_cast<VstAudioFile*>(ptr), static_cast<VstInt32>(value), index != 0));
    case effOfflinePrepare:
      return answerOf(offlinePrepare(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)));
    case effOfflineRun:
      return answerOf(offlineRun(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)));
    case effProcessVarIo:
      return answerOf(processVariableIo(static_cast<VstVariableIo*>(ptr)));
    case effSetSpeakerArrangement:
      // The host passes the input arrangement as an integer in value and the output arrangement in
      // ptr.
      return answerOf(setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                            static_cast<VstSpeakerArrangement*>(ptr)));
    case effSetBypass:
      return answerOf(setBypass(value != 0));
    case effGetEffectName:
      return answerOf(getEffectName(text));
    case effGetVendorString:
      return answerOf(getVendorString(text));
    case effGetProductString:
      return answerOf(getProductString(text));
    case effGetVendorVersion:
      return getVendorVersion();
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
      return canDo(text);
    case effGetTailSize:
      return getGetTailSize();
    case effGetParameterProperties:
      return answerOf(getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)));
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
      // Without an editor the key opcodes answer 0.
      if (editor != nullptr) {
        VstKeyCode key = keyCodeOf(index, value, opt);
        return answerOf(editor->onKeyDown(key));
      }
      return 0;
    case effEditKeyUp:
      if (editor != nullptr) {
        VstKeyCode key = keyCodeOf(index, value, opt);
        return answerOf(editor->onKeyUp(key));
      }
      return 0;
    case effSetEditKnobMode:
      return editor != nullptr ? answerOf(editor->setKnobMode(static_cast<VstInt32>(value))) : 0;
    case effGetMidiProgramName:
      return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
    case effGetCurrentMidiProgram:
      // The default -1 reaches the host unchanged.
      return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
    case effGetMidiProgramCategory:
      return getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr));
    case effHasMidiProgramsChanged:
      return answerOf(hasMidiProgramsChanged(index));
    case effGetMidiKeyName:
      return answerOf(getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)));
    case effBeginSetProgram:
      return answerOf(beginSetProgram());
    case effEndSetProgram:
      return answerOf(endSetProgram());
    case effGetSpeakerArrangement:
      // Both arguments are addresses where the arrangements are stored; the default stores nullptr
      // in each.
      return answerOf(getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                            static_cast<VstSpeakerArrangement**>(ptr)));
    case effShellGetNextPlugin:
      return getNextShellPlugin(text);
    case effStartProcess:
      return startProcess();
    case effStopProcess:
      return stopProcess();
    case effSetTotalSampleToProcess:
      // value is narrowed to 32 bits; the default echoes it back.
      return setTotalSampleToProcess(static_cast<VstInt32>(value));
    case effSetPanLaw:
      return answerOf(setPanLaw(static_cast<VstInt32>(value), opt));
    case effBeginLoadBank:
      return beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr));
    case effBeginLoadProgram:
      return beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr));
    case effSetProcessPrecision:
      return answerOf(setProcessPrecision(static_cast<VstInt32>(value)));
    case effGetNumMidiInputChannels:
      return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
      return getNumMidiOutputChannels();
    default:
      // Every other opcode, including 0 to 24, goes to the base, which applies the pointer gate
      // again.
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

void AudioEffectX::resume() {
  // A modifiable array, because canDo takes char* and a string literal cannot bind to it.
  char receiveMidi[] = "receiveVstMidiEvent";
  // Events are requested when the synth flag is set or canDo answers exactly 1. The base
  // dispatcher calls this on effMainsChanged with a nonzero value.
  if ((cEffect.flags & effFlagsIsSynth) != 0 || canDo(receiveMidi) == 1) wantEvents(1);
}

bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput) {
  if (pluginInput != nullptr) *pluginInput = nullptr;
  if (pluginOutput != nullptr) *pluginOutput = nullptr;
  return false;
}

// A null text answers false without asking the host.
bool AudioEffectX::canHostDo(char* text) { return text != nullptr && callHost(audioMasterCanDo, 0, 0, text) != 0; }

VstPlugCategory AudioEffectX::getPlugCategory() {
  // Only the synth flag decides the category; every other effect answers kPlugCategUnknown.
  return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  // The width travels in index and the height in value.
  return callHost(audioMasterSizeWindow, width, height) != 0;
}

// The filter travels in value.
void AudioEffectX::wantEvents(VstInt32 filter) { callHost(audioMasterWantMidi, 0, filter); }
