// SPDX-License-Identifier: GPL-3.0-or-later
// The program bank: defaults, selection, names and the two chunk forms.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/BoundedText.h"
#include "core/EffectCore.h"
#include "dsp/support/RelaxedAccess.h"

namespace tamzor::core {

namespace {

// All eight fields of a stored memory. They are only checked and copied, so their order does not
// matter here.
constexpr double StoredChannelMemory::*kStoredFields[] = {
    &StoredChannelMemory::input,  &StoredChannelMemory::drive,    &StoredChannelMemory::contour,
    &StoredChannelMemory::low,    &StoredChannelMemory::mid,      &StoredChannelMemory::high,
    &StoredChannelMemory::volume, &StoredChannelMemory::powerAmp,
};

ProgramRecord defaultProgram() {
  // "Init" takes five bytes with its terminator. Every value comes from the table's defaults, and
  // every remembered setting of both channels is 0.5.
  ProgramRecord program{};  // name tail and padding are zero
  std::memcpy(program.name, "Init", 5);
  for (const ParameterInfo& info : kParameters) program.values.*parameterField(info.index) = info.defaultValue;
  program.pls = StoredChannelMemory{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  program.mcj = program.pls;
  return program;
}

// A remembered value becomes a float parameter when its channel is recalled,
// so it must be one that a float holds.
bool fitsFloat(double value) {
  // 1e39 is a finite double but lies above the float maximum (about 3.4e38), so it is refused.
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The name and padding are not checked. A NaN or infinite value would be dropped by set, and a
// remembered value must survive the narrowing to float on recall.
bool hasUsableNumbers(const ProgramRecord& program) {
  for (int index = 0; index < kNumParameters; ++index)
    if (!std::isfinite(program.values.*parameterField(index))) return false;
  for (double StoredChannelMemory::*field : kStoredFields)
    if (!fitsFloat(program.pls.*field) || !fitsFloat(program.mcj.*field)) return false;
  return true;
}

// Copies a record into the bank; the numbers word by word, since the audio
// thread may be storing automated values into the same record.
void copyProgram(ProgramRecord& target, const ProgramRecord& source) {
  std::memcpy(target.name, source.name, sizeof target.name);
  for (int index = 0; index < kNumParameters; ++index) {
    float ParameterValues::*field = parameterField(index);
    relaxedStore(target.values.*field, source.values.*field);
  }
  std::memcpy(target.padding, source.padding, sizeof target.padding);
  // Each memory field is stored in place, because the audio thread may be storing into these same
  // fields through storePerChannel.
  for (double StoredChannelMemory::*field : kStoredFields) {
    relaxedStore(target.pls.*field, source.pls.*field);
    relaxedStore(target.mcj.*field, source.mcj.*field);
  }
}

// Copied field by field because the two layouts differ: Contour is the third field in the record
// but the sixth in the working memory.
void loadMemory(ChannelMemory& memory, const StoredChannelMemory& stored) {
  relaxedStore(memory.input, relaxedLoad(stored.input));
  relaxedStore(memory.drive, relaxedLoad(stored.drive));
  relaxedStore(memory.low, relaxedLoad(stored.low));
  relaxedStore(memory.mid, relaxedLoad(stored.mid));
  relaxedStore(memory.high, relaxedLoad(stored.high));
  relaxedStore(memory.contour, relaxedLoad(stored.contour));
  relaxedStore(memory.volume, relaxedLoad(stored.volume));
  relaxedStore(memory.powerAmp, relaxedLoad(stored.powerAmp));
}

}  // namespace

void EffectCore::writeDefaultPrograms() {
  const ProgramRecord program = defaultProgram();
  for (ProgramRecord& target : programs) copyProgram(target, program);
}

int EffectCore::program() const { return relaxedLoad(currentIndex); }

void EffectCore::setProgram(int index) {
  // An out-of-range index changes nothing. The index is stored before applying, so the sets inside
  // applyProgram write into the newly selected record.
  if (index < 0 || index >= kNumPrograms) return;
  relaxedStore(currentIndex, index);
  applyProgram(index);
}

// The memories first, then Channel (which recalls the eight per-channel
// values from them) and the other four.
void EffectCore::applyProgram(int index) {
  // The record's own per-channel values are not read. Channel recalls them from the memory just
  // loaded, and set then writes them back into this record.
  const ProgramRecord& record = programs[static_cast<std::size_t>(index)];
  loadMemory(plsMemory, record.pls);
  loadMemory(mcjMemory, record.mcj);
  setAndTell(kChannel, relaxedLoad(record.values.channel), 0, changeListener);
  setAndTell(kMixPls, relaxedLoad(record.values.mixPls), 0, changeListener);
  setAndTell(kMonoStereo, relaxedLoad(record.values.monoStereo), 0, changeListener);
  setAndTell(kLowHighQ, relaxedLoad(record.values.lowHighQ), 0, changeListener);
  setAndTell(kMcjBoost, relaxedLoad(record.values.mcjBoost), 0, changeListener);
}

void EffectCore::setProgramName(const char* name) {
  if (name == nullptr) return;
  char* field = currentProgram().name;
  // At most 24 characters are copied; "Lead" fills four bytes and zeroes the other 20, while a
  // 30-character name keeps its first 24 with no terminator.
  const std::size_t length = strnlen(name, kProgramNameLength);
  std::memcpy(field, name, length);
  std::memset(field + length, 0, kProgramNameLength - length);
}

void EffectCore::programName(char* text) const {
  boundedCopy(text, currentProgram().name, static_cast<int>(kProgramNameLength));
}

bool EffectCore::programNameAt(int index, char* text) const {
  // False for a null buffer or an index outside 0 to 9.
  if (text == nullptr || index < 0 || index >= kNumPrograms) return false;
  boundedCopyText(text, programs[static_cast<std::size_t>(index)].name, kProgramNameLength);
  return true;
}

std::size_t EffectCore::chunkSize(ChunkKind kind) {
  return kind == ChunkKind::program ? kProgramChunkSize : kBankChunkSize;
}

const void* EffectCore::chunk(ChunkKind kind) const {
  // A pointer into the live bank, not a copy: the current record for a program chunk, or all ten
  // contiguous records for a bank.
  return kind == ChunkKind::program ? static_cast<const void*>(&currentProgram()) : programs.data();
}

bool EffectCore::setChunk(const void* data, std::size_t size, ChunkKind kind) {
  // Only the exact size is accepted: 208 bytes for a program, 2080 for a bank.
  if (data == nullptr || size != chunkSize(kind)) return false;
  // Host bytes carry no alignment guarantee: read them into aligned records.
  std::array<ProgramRecord, kNumPrograms> loaded;
  std::memcpy(loaded.data(), data, size);
  // A program chunk fills and checks only loaded[0]; the rest of the array is never read.
  const std::size_t count = kind == ChunkKind::program ? 1 : loaded.size();
  // Every record is checked before any is copied, so one bad record leaves the whole bank
  // unchanged.
  for (std::size_t i = 0; i < count; ++i)
    if (!hasUsableNumbers(loaded[i])) return false;
  if (kind == ChunkKind::program) {
    copyProgram(currentProgram(), loaded[0]);
  } else {
    for (std::size_t i = 0; i < count; ++i) copyProgram(programs[i], loaded[i]);
  }
  // Reapplies the current index so the live values and memories follow the new bytes; loading a
  // bank does not change which program is selected.
  setProgram(program());
  return true;
}

}  // namespace tamzor::core
