// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/PointerOpcodes.h"

namespace tamzor {

// Returns true only for the listed opcodes and only when their pointer is missing; every other
// opcode, including numbers this header does not name, passes.
bool lacksRequiredPointer(VstInt32 opcode, VstIntPtr value, const void* ptr) {
  switch (opcode) {
    // These two opcodes carry a second pointer in value. A null ptr or a zero value refuses them,
    // so ptr set with value 0 still gives true.
    case effSetSpeakerArrangement:
    case effGetSpeakerArrangement:
      return ptr == nullptr || value == 0;
    case effSetProgramName:
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effEditGetRect:
    case effEditOpen:
    case effGetChunk:
    case effSetChunk:
    case effProcessEvents:
    case effString2Parameter:
    case effGetProgramNameIndexed:
    case effGetInputProperties:
    case effGetOutputProperties:
    case effOfflineNotify:
    case effOfflinePrepare:
    case effOfflineRun:
    case effProcessVarIo:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effCanDo:
    case effGetParameterProperties:
    case effGetMidiProgramName:
    case effGetCurrentMidiProgram:
    case effGetMidiProgramCategory:
    case effGetMidiKeyName:
    case effShellGetNextPlugin:
    case effBeginLoadBank:
    case effBeginLoadProgram:
      // Each of these opcodes works only through ptr, so a null ptr alone refuses it.
      return ptr == nullptr;
    // Opcodes not listed are never refused by this check, whatever their arguments.
    default:
      return false;
  }
}

}  // namespace tamzor
