// SPDX-License-Identifier: GPL-3.0-or-later
// Units: the root unit alone, with the ten programs as its program list
// (selected through the program change parameter).
#include "formats/vst3/Vst3Effect.h"
#include "formats/vst3/Vst3Text.h"

namespace tamzor::vst3 {

// A single root unit. getUnitInfo accepts only index 0.
int32 Vst3Effect::getUnitCount() { return 1; }

tresult Vst3Effect::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kInvalidArgument;
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  toString16("Root", info.name, 128);
  // Linking the root unit to the program list lets hosts show the programs beside the program
  // change parameter.
  info.programListId = kProgramListId;
  return kResultOk;
}

int32 Vst3Effect::getProgramListCount() { return 1; }

tresult Vst3Effect::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kInvalidArgument;
  info.id = kProgramListId;
  toString16("Programs", info.name, 128);
  // The count comes from the core. Names are fetched one at a time through getProgramName.
  info.programCount = core::kNumPrograms;
  return kResultOk;
}

// Rejects other list ids, a null buffer, and any index programNameAt refuses. The name buffer has
// one extra byte for the terminator.
tresult Vst3Effect::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  char text[core::kProgramNameLength + 1];
  if (listId != kProgramListId || name == nullptr || !effect->programNameAt(programIndex, text))
    return kInvalidArgument;
  toString16(text, name, 128);
  return kResultOk;
}

tresult Vst3Effect::getProgramInfo(ProgramListID, int32, const char*, String128) { return kNotImplemented; }

tresult Vst3Effect::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }

tresult Vst3Effect::getProgramPitchName(ProgramListID, int32, int16, String128) { return kNotImplemented; }

UnitID Vst3Effect::getSelectedUnit() { return kRootUnitId; }

tresult Vst3Effect::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

// Every bus, in any direction, belongs to the root unit.
tresult Vst3Effect::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId) {
  unitId = kRootUnitId;
  return kResultOk;
}

// Per-program data is refused, so programs arrive only through the component state.
tresult Vst3Effect::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace tamzor::vst3
