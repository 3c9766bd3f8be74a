// SPDX-License-Identifier: GPL-3.0-or-later
// The edit controller's parameters: the thirteen of the core's table (ids
// and normalised values as the VST 2.4 indices and values), Bypass and the
// program change; their texts both ways come from the table.
//
// The controller and the processor are one object, so the values the
// controller shows are the core's. While processing runs, the host's values
// reach the core through the parameter queues, on their frames; a host's
// setParamNormalized then only confirms them. Outside processing it sets
// them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "formats/vst3/Vst3Effect.h"
#include "formats/vst3/Vst3Text.h"
#include "formats/vst3/Vst3View.h"
#include "plugin/AEffEditor.h"

namespace tamzor::vst3 {

namespace {

// Programs run from 0 to kLastProgram. That value divides a program index into a normalised value
// and is the program parameter's step count: with 10 programs it is 9.
constexpr int kLastProgram = core::kNumPrograms - 1;

// Ids below the core's parameter count index its table directly. Bypass and the program change use
// ids outside that range.
bool isAmpParameter(ParamID id) { return id < static_cast<ParamID>(core::kNumParameters); }

// Has no bounds check of its own. Every caller tests isAmpParameter first.
const core::ParameterInfo& ampInfo(ParamID id) { return core::kParameters[id]; }

// A NaN passes through, because both comparisons are false. Callers reject NaN before calling
// this.
ParamValue clampUnit(ParamValue value) { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }

}  // namespace

// Maps a host's normalised value to the core's value. Unknown ids and NaN give 0. Two-state
// parameters snap at 0.5, so 0.5 gives 1 and 0.49 gives 0. Others are clamped, so 1.3 gives 1.0.
float Vst3Effect::coreValueOf(ParamID id, ParamValue value) {
  if (!isAmpParameter(id) || std::isnan(value)) return 0.0f;
  if (core::isTwoState(ampInfo(id))) return value >= 0.5 ? 1.0f : 0.0f;
  return static_cast<float>(clampUnit(value));
}

// With 10 programs, program 3 gives 3/9 ≈ 0.333, and programOf(0.333) gives int(3.33) = 3, so the
// round trip holds.
ParamValue Vst3Effect::programNormalized(int program) { return static_cast<ParamValue>(program) / kLastProgram; }

// Splits 0..1 into kNumPrograms equal bands. With 10 programs, 0.25 gives int(2.5) = 2. 1.0 gives
// 10, which is clamped to 9.
int Vst3Effect::programOf(ParamValue value) {
  if (std::isnan(value)) return 0;
  const int program = static_cast<int>(clampUnit(value) * (kLastProgram + 1));
  return program > kLastProgram ? kLastProgram : program;
}

int32 Vst3Effect::getParameterCount() { return kParameterCount; }

// Each id equals its index: the table's entries first, then Bypass. Any other index inside the
// count is described as the program change.
tresult Vst3Effect::getParameterInfo(int32 index, ParameterInfo& info) {
  if (index < 0 || index >= kParameterCount) return kInvalidArgument;
  // Reset, so fields a branch does not set, such as units for Bypass and Program, stay empty or
  // zero.
  info = ParameterInfo{};
  info.id = static_cast<ParamID>(index);
  info.unitId = kRootUnitId;
  if (isAmpParameter(info.id)) {
    const core::ParameterInfo& amp = ampInfo(info.id);
    toString16(amp.name, info.title, 128);
    toString16(amp.name, info.shortTitle, 128);
    toString16(amp.label, info.units, 128);
    // One step marks a switch, matching coreValueOf's snap at 0.5.
    info.stepCount = core::isTwoState(amp) ? 1 : 0;
    info.defaultNormalizedValue = amp.defaultValue;
    info.flags = ParameterInfo::kCanAutomate;
  } else if (info.id == kBypassId) {
    toString16("Bypass", info.title, 128);
    toString16("Bypass", info.shortTitle, 128);
    info.stepCount = 1;
    info.defaultNormalizedValue = 0.0;
    info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList;
  } else {
    toString16("Program", info.title, 128);
    toString16("Program", info.shortTitle, 128);
    // kLastProgram steps give kNumPrograms values, spaced 1/kLastProgram apart, as
    // programNormalized produces.
    info.stepCount = kLastProgram;
    info.defaultNormalizedValue = 0.0;
    info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
  }
  return kResultOk;
}

tresult Vst3Effect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) {
  if (text == nullptr || std::isnan(valueNormalized)) return kInvalidArgument;
  // Zeroed so the text stays terminated even if nothing is written into it.
  char display[core::kProgramNameLength + 1] = {};
  if (isAmpParameter(id)) {
    // Decoded the way setParamNormalized would set it, so a two-state entry at 0.7 shows the text
    // for 1.
    core::displayText(static_cast<int>(id), coreValueOf(id, valueNormalized), display);
  } else if (id == kBypassId) {
    std::strcpy(display, valueNormalized >= 0.5 ? "On" : "Off");
  } else if (id == kProgramId) {
    effect->programNameAt(programOf(valueNormalized), display);
  } else {
    return kInvalidArgument;
  }
  toString16(display, text, 128);
  return kResultOk;
}

// A non-ASCII character, or text over 63 characters, is an invalid argument. Text that does not
// parse gives kResultFalse.
tresult Vst3Effect::getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) {
  char ascii[64];
  if (text == nullptr || !fromString16(text, ascii, sizeof ascii)) return kInvalidArgument;
  const std::string_view typed(ascii);
  if (isAmpParameter(id)) {
    double value = 0.0;
    if (!core::valueOfText(static_cast<int>(id), typed, value)) return kResultFalse;
    // Stored as it is, because the core's values are the normalised ones.
    valueNormalized = value;
    return kResultOk;
  }
  if (id == kBypassId) {
    // Only exact, case-sensitive matches are accepted.
    if (typed == "On" || typed == "1")
      valueNormalized = 1.0;
    else if (typed == "Off" || typed == "0")
      valueNormalized = 0.0;
    else
      return kResultFalse;
    return kResultOk;
  }
  if (id == kProgramId) {
    char name[core::kProgramNameLength + 1];
    // Linear search for an exact name. With duplicate names the lowest program wins, and programs
    // whose name lookup fails are skipped.
    for (int program = 0; program <= kLastProgram; ++program) {
      if (effect->programNameAt(program, name) && typed == name) {
        valueNormalized = programNormalized(program);
        return kResultOk;
      }
    }
    return kResultFalse;
  }
  return kInvalidArgument;
}

// The plain value of the program change is its index; with 10 programs, 0.5 gives 5. Bypass is 0
// or 1. Table entries keep their 0..1 value.
ParamValue Vst3Effect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  if (id == kProgramId) return programOf(valueNormalized);
  if (id == kBypassId) return valueNormalized >= 0.5 ? 1.0 : 0.0;
  return isAmpParameter(id) ? coreValueOf(id, valueNormalized) : 0.0;
}

ParamValue Vst3Effect::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  // With 10 programs, plain 3 gives 3/9, then band 3, then 0.333. Plain 9 gives 1.0, then 10
  // clamped to 9, then 1.0.
  if (id == kProgramId) return programNormalized(programOf(plainValue / kLastProgram));
  if (id == kBypassId) return plainValue >= 0.5 ? 1.0 : 0.0;
  return isAmpParameter(id) ? coreValueOf(id, plainValue) : 0.0;
}

ParamValue Vst3Effect::getParamNormalized(ParamID id) {
  // Read live from the core, so it shows whatever processing or a loaded state last set.
  if (isAmpParameter(id)) return clampUnit(effect->parameter(static_cast<int>(id)));
  // Reports the requested state, not the bypass mixer's current target.
  if (id == kBypassId) return bypassRequested.load() ? 1.0 : 0.0;
  if (id == kProgramId) return programNormalized(effect->program());
  return 0.0;
}

tresult Vst3Effect::setParamNormalized(ParamID id, ParamValue value) {
  if (std::isnan(value)) return kInvalidArgument;
  if (isAmpParameter(id)) {
    const float coreValue = coreValueOf(id, value);
    // The equality test stops a host's echo of a value from setting it again and restarting the
    // component.
    if (!processing.load() && coreValue != effect->parameter(static_cast<int>(id))) {
      effect->setParameter(static_cast<int>(id), coreValue);
      tellPanel(static_cast<int>(id));
      // Restarts only if the core's listener flagged recalled values during setParameter.
      tellHostOfChangedValues();
    }
    return kResultOk;
  }
  if (id == kBypassId) {
    // Only records the request. process reads it at the start of the next block to set the bypass
    // target.
    bypassRequested.store(value >= 0.5);
    return kResultOk;
  }
  if (id == kProgramId) {
    const int program = programOf(value);
    // Reselecting the current program is ignored, so an echo does not reload the program's values.
    if (program != effect->program()) selectProgram(program);
    return kResultOk;
  }
  return kInvalidArgument;
}

// setProgram's listener callbacks raise valuesChangedOutside, so the host is told to reread every
// value.
void Vst3Effect::selectProgram(int program) {
  effect->setProgram(program);
  tellHostOfChangedValues();
}

void Vst3Effect::tellHostOfChangedValues() {
  // The flag is cleared before the call, so a batch of changes gives one restart. Without a
  // handler it is still cleared.
  if (!valuesChangedOutside) return;
  valuesChangedOutside = false;
  if (componentHandler != nullptr) componentHandler->restartComponent(kParamValuesChanged);
}

tresult Vst3Effect::setComponentHandler(IComponentHandler* handler) {
  // The early return for the same pointer keeps release from dropping the last reference to a
  // handler that is still in use.
  if (handler == componentHandler) return kResultOk;
  // The new handler gets its reference before the old one is released.
  if (handler != nullptr) handler->addRef();
  if (componentHandler != nullptr) componentHandler->release();
  componentHandler = handler;
  return kResultOk;
}

// The controller shares the component's values: nothing to take.
tresult Vst3Effect::setComponentState(IBStream* /*state*/) { return kResultOk; }

// The controller keeps no state of its own, so nothing is written or read.
tresult Vst3Effect::loadControllerState(IBStream* /*state*/) { return kResultOk; }

tresult Vst3Effect::saveControllerState(IBStream* /*state*/) { return kResultOk; }

// Only the editor view type is served, and only when a panel exists. A failed allocation returns
// null.
IPlugView* Vst3Effect::createView(FIDString name) {
  if (editor == nullptr || name == nullptr || std::strcmp(name, kEditorViewType) != 0) return nullptr;
  return new (std::nothrow) Vst3View(*static_cast<IEditController*>(this), *editor);
}

void Vst3Effect::tellPanel(int index) {
  // Pushes the value the core holds, so the panel shows what the core accepted.
  if (editor != nullptr) editor->setParameter(index, effect->parameter(index));
}

float Vst3Effect::value(int index) { return effect->parameter(index); }

void Vst3Effect::displayText(int index, char* text) { effect->display(index, text); }

void Vst3Effect::beginEdit(int index) {
  // Host gestures are bracketed by beginEdit, one or more performEdit calls, then endEdit, all on
  // the same id.
  if (componentHandler != nullptr) componentHandler->beginEdit(static_cast<ParamID>(index));
}

// A Channel edit recalls values: the host reads them all again after the
// edited one.
void Vst3Effect::performEdit(int index, float value) {
  // The core stores the value first. The host then gets getParamNormalized's clamped value, not
  // the panel's raw one.
  effect->setParameter(index, value);
  tellPanel(index);
  if (componentHandler != nullptr)
    componentHandler->performEdit(static_cast<ParamID>(index), getParamNormalized(static_cast<ParamID>(index)));
  tellHostOfChangedValues();
}

void Vst3Effect::endEdit(int index) {
  if (componentHandler != nullptr) componentHandler->endEdit(static_cast<ParamID>(index));
}

// The host's run loop calls the panel's idle.
void Vst3Effect::idle() {}

}  // namespace tamzor::vst3
