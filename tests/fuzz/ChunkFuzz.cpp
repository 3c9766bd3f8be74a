// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the chunk operations: a program or bank chunk of any size and
// contents goes to effSetChunk. A refused chunk must change nothing: the
// bank, the program and every parameter stay as they were. An accepted one
// must leave consistent state in every program it changed: every parameter
// finite, the current values equal to the program record's, each remembered
// value of the selected channel equal to its parameter, every text within
// its bound, and a short block processed there finite and within what the
// amp can give. Programs the chunk left as they were are not visited again.
//
// Input: one byte of options (bit 0 program or bank chunk, bit 1 stereo,
// bit 2 HighQ, bits 4-7 the program selected first), then the chunk bytes.
#include <cstring>

#include "FuzzHost.h"
#include "KeptEffect.h"

namespace {

using namespace tamzor::fuzz;

constexpr std::size_t kProgramSize = 208;
constexpr std::size_t kBankSize = 2080;

std::vector<unsigned char> readChunk(AEffect* effect, bool preset) {
  void* data = nullptr;
  const VstIntPtr size = dispatch(effect, effGetChunk, preset ? 1 : 0, 0, &data);
  check(size == static_cast<VstIntPtr>(preset ? kProgramSize : kBankSize) && data != nullptr, "chunk size");
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes, bytes + size);
}

template <typename T>
T at(const std::vector<unsigned char>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Offsets in a program record of the per-channel singles and of their
// remembered values (relative to the channel's memory), by parameter index.
struct PerChannel {
  VstInt32 index;
  std::size_t single;
  std::size_t remembered;
};
constexpr PerChannel kPerChannel[] = {
    {0, 24, 0}, {2, 32, 8}, {7, 52, 16}, {4, 40, 24}, {5, 44, 32}, {6, 48, 40}, {9, 56, 48}, {8, 68, 56},
};
// Offsets of all thirteen singles, by parameter index.
constexpr std::size_t kSingleOffset[13] = {24, 28, 32, 36, 40, 44, 48, 52, 68, 56, 60, 64, 72};

void checkConsistent(AEffect* effect) {
  const std::vector<unsigned char> program = readChunk(effect, true);
  for (VstInt32 index = 0; index < 13; ++index) {
    const float value = effect->getParameter(effect, index);
    check(std::isfinite(value), "a parameter is not finite");
    check(std::memcmp(&value, program.data() + kSingleOffset[index], sizeof value) == 0,
          "a current value differs from the program record");
  }
  const bool mcj = effect->getParameter(effect, 1) >= 0.5f;
  const std::size_t memory = mcj ? 144 : 80;
  for (const PerChannel& parameter : kPerChannel) {
    const double remembered = at<double>(program, memory + parameter.remembered);
    check(static_cast<double>(effect->getParameter(effect, parameter.index)) == remembered,
          "a current value differs from the selected channel's memory");
  }
}

void readEverything(AEffect* effect) {
  char text[256];
  for (VstInt32 index = -1; index <= 13; ++index) {
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
      std::memset(text, 0, sizeof text);
      dispatch(effect, opcode, index, 0, text);
      check(zeroFrom(text, 32, sizeof text), "parameter text beyond its bound");
    }
  }
  for (VstInt32 index = 0; index <= 10; ++index) {
    std::memset(text, 0, sizeof text);
    dispatch(effect, effGetProgramNameIndexed, index, 0, text);
    check(zeroFrom(text, kVstMaxProgNameLen + 1, sizeof text), "program name beyond its bound");
  }
  std::memset(text, 0, sizeof text);
  dispatch(effect, effGetProgramName, 0, 0, text);
  check(zeroFrom(text, kVstMaxProgNameLen + 1, sizeof text), "program name beyond its bound");
  readChunk(effect, false);
}

// Processes one short block of a quiet sine and checks what comes out.
void processShortBlock(AEffect* effect) {
  constexpr std::size_t frames = 32;
  float left[frames], right[frames];
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    right[i] = -left[i];
  }
  float* inputs[] = {left, right};
  effect->processReplacing(effect, inputs, inputs, static_cast<VstInt32>(frames));
  for (std::size_t i = 0; i < frames; ++i) {
    check(std::isfinite(left[i]) && std::isfinite(right[i]), "an output sample is not finite");
    check(std::fabs(left[i]) < 100.0f && std::fabs(right[i]) < 100.0f,
          "an output sample is louder than the amp can be");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static KeptEffect kept;
  if (size < 1) return 0;
  const std::uint8_t options = bytes[0];
  const bool preset = (options & 1) != 0;
  const VstInt32 selected = (options >> 4) % 10;
  // The host's bytes, exactly as many as it says.
  const std::vector<unsigned char> chunk(bytes + 1, bytes + size);

  AEffect* effect = kept.reset();
  effect->setParameter(effect, 10, (options & 2) != 0 ? 1.0f : 0.0f);
  effect->setParameter(effect, 11, (options & 4) != 0 ? 1.0f : 0.0f);
  dispatch(effect, effSetProgram, 0, selected);
  const std::vector<unsigned char> bankBefore = readChunk(effect, false);
  float parametersBefore[13];
  for (VstInt32 index = 0; index < 13; ++index) parametersBefore[index] = effect->getParameter(effect, index);

  const VstIntPtr answer = dispatch(effect, effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(chunk.size()),
                                    const_cast<unsigned char*>(chunk.data()));
  check(answer == 0 || answer == 1, "effSetChunk answers 0 or 1");
  check(dispatch(effect, effGetProgram) == selected, "a chunk changed the current program");
  if (answer == 0) {
    check(readChunk(effect, false) == bankBefore, "a refused chunk changed the bank");
    for (VstInt32 index = 0; index < 13; ++index) {
      const float value = effect->getParameter(effect, index);
      check(std::memcmp(&value, &parametersBefore[index], sizeof value) == 0, "a refused chunk changed a parameter");
    }
    return 0;
  }
  check(chunk.size() == (preset ? kProgramSize : kBankSize), "a chunk of the wrong size was taken");

  // The loaded program first, then every other one the chunk changed.
  const std::vector<unsigned char> bankAfter = readChunk(effect, false);
  for (VstInt32 step = 0; step <= 10; ++step) {
    const VstInt32 program = step == 0 ? selected : step - 1;
    if (step > 0) {
      const std::size_t offset = static_cast<std::size_t>(program) * kProgramSize;
      if (program == selected || std::memcmp(bankAfter.data() + offset, bankBefore.data() + offset, kProgramSize) == 0)
        continue;
      dispatch(effect, effSetProgram, 0, program);
    }
    checkConsistent(effect);
    readEverything(effect);
    processShortBlock(effect);
  }
  return 0;
}
