// SPDX-License-Identifier: GPL-3.0-or-later
// Programs and chunks: the core's bank behind the VST 2.4 calls.
#include "plugin/Tamzor.h"

using tamzor::core::ChunkKind;

void Tamzor::setProgram(VstInt32 program) {
  if (program < 0 || program >= kNumPrograms) return;
  AudioEffectX::setProgram(program);
  core.setProgram(program);
}

void Tamzor::setProgramName(char* name) { core.setProgramName(name); }

void Tamzor::getProgramName(char* name) { core.programName(name); }

bool Tamzor::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
  return core.programNameAt(index, text);
}

VstInt32 Tamzor::getChunk(void** data, bool isPreset) {
  if (data == nullptr) return 0;
  const ChunkKind kind = isPreset ? ChunkKind::program : ChunkKind::bank;
  // The host reads the bank's own bytes, as it may keep the pointer until
  // its next call.
  *data = const_cast<void*>(core.chunk(kind));
  return static_cast<VstInt32>(tamzor::core::EffectCore::chunkSize(kind));
}

VstInt32 Tamzor::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  if (data == nullptr || byteSize < 0) return 0;
  return core.setChunk(data, static_cast<std::size_t>(byteSize), isPreset ? ChunkKind::program : ChunkKind::bank) ? 1
                                                                                                                  : 0;
}
