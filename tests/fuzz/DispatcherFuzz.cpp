// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the effect as a hostile host would drive it: any sequence of
// dispatcher calls (every opcode, also unknown and negative ones), parameter
// changes and blocks of audio, with hostile rates, block sizes, values and
// samples. Pointers follow each opcode's contract, as a real host's do: a
// buffer of the documented size where the opcode needs one, null or an odd
// value where it does not. The editor has no display here, so opening it
// must fail cleanly. A block with frames is processed only when a call
// since the last one may have changed what the effect does (one more block
// of the same settings adds time, not checks), and a run processes at most
// 128 frames in all, in blocks of any size up to that: the model steps any
// block in runs of 32 samples, so 128 frames cross every kind of run
// boundary a longer block would, and the cheap calls, where sequences
// differ, take most of the time.
#include <array>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "KeptEffect.h"

namespace {

using namespace tamzor::fuzz;

KeptEffect kept;
constexpr long kFramesPerRun = 128;

// Text the plug-in writes for these opcodes fits this many bytes, terminator
// included; the rest of the host's buffer must stay untouched.
std::size_t textBound(VstInt32 opcode) {
  switch (opcode) {
    case effGetProgramName:
    case effGetProgramNameIndexed:
      return kVstMaxProgNameLen + 1;
    case effGetParamLabel:
    case effGetParamDisplay:
      return kVstMaxParamStrLen + 1;
    case effGetParamName:
      return 32;
    case effGetEffectName:
      return kVstMaxEffectNameLen + 1;
    case effGetVendorString:
    case effGetProductString:
    case effShellGetNextPlugin:
      return kVstMaxProductStrLen + 1;
    default:
      return 0;
  }
}

// Room for any of the VST 2.4 records an opcode may point at.
struct alignas(16) Record {
  unsigned char bytes[4096];
};

void callDispatcher(AEffect* effect, FuzzedDataProvider& data) {
  VstInt32 opcode =
      data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32>(-2, 82) : data.ConsumeIntegral<VstInt32>();
  if (opcode == effClose) opcode = effEditClose;  // the kept effect is closed at exit
  const VstInt32 index =
      data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32>(-2, 14) : data.ConsumeIntegral<VstInt32>();
  VstIntPtr value =
      data.ConsumeBool() ? data.ConsumeIntegralInRange<VstIntPtr>(-2, 12) : data.ConsumeIntegral<VstIntPtr>();
  const float opt = opcode == effSetSampleRate ? hostileRate(data) : hostileFloat(data);

  static Record record;
  static Record other;
  std::memset(&record, 0, sizeof record);
  std::memset(&other, 0, sizeof other);
  void* ptr = nullptr;
  std::string text;
  std::vector<unsigned char> chunk;
  void* chunkData = nullptr;
  void* arrangements[2] = {nullptr, nullptr};

  switch (opcode) {
    case effSetProgramName:
    case effString2Parameter:
    case effCanDo:
      text = data.ConsumeRandomLengthString(80);
      ptr = text.data();
      break;
    case effGetChunk:
      ptr = &chunkData;
      break;
    case effSetChunk:
      // The host's bytes, exactly as many as it says.
      chunk = data.ConsumeBytes<unsigned char>(data.ConsumeIntegralInRange<std::size_t>(0, 2200));
      value = static_cast<VstIntPtr>(chunk.size());
      ptr = chunk.empty() ? nullptr : chunk.data();
      break;
    case effEditOpen: {
      // A parent window id; null or one that exists nowhere.
      static constexpr std::uintptr_t parents[] = {0, 1, 0x7fffff00, 0x200001, ~std::uintptr_t{0}};
      ptr = reinterpret_cast<void*>(data.PickValueInArray(parents));
      break;
    }
    case effSetSpeakerArrangement:
      value = reinterpret_cast<VstIntPtr>(&other);
      ptr = &record;
      break;
    case effGetSpeakerArrangement:
      value = reinterpret_cast<VstIntPtr>(&arrangements[0]);
      ptr = &arrangements[1];
      break;
    case effVendorSpecific:
      ptr = data.ConsumeBool() ? &record : nullptr;
      break;
    default:
      // Every other opcode that takes a pointer gets a record or a text
      // buffer of ample size; the ones that take none get null or the buffer.
      ptr = &record;
      if (textBound(opcode) == 0 && data.ConsumeBool()) ptr = nullptr;
      break;
  }

  if (opcode == effSetSampleRate) kept.noteRateAnnounced();
  const VstIntPtr answer = dispatch(effect, opcode, index, value, ptr, opt);

  if (const std::size_t bound = textBound(opcode); bound > 0) {
    check(zeroFrom(record.bytes, bound, sizeof record.bytes), "text written beyond its bound");
  }
  if (opcode == effEditOpen) check(answer == 0, "the editor opened without a display");
  if (opcode == effGetChunk) {
    check(answer == 0 || answer == 208 || answer == 2080, "a chunk of an unexpected size");
    if (answer > 0) {
      check(chunkData != nullptr, "a chunk size without data");
      // Read every byte, as a host saving the chunk does.
      std::vector<unsigned char> copy(static_cast<std::size_t>(answer));
      std::memcpy(copy.data(), chunkData, copy.size());
    }
  }
  if (opcode == effEditGetRect && answer == 1) {
    ERect* rect = nullptr;
    std::memcpy(&rect, record.bytes, sizeof rect);
    check(rect != nullptr && rect->right - rect->left == 660 && rect->bottom - rect->top == 248, "editor rectangle");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  AEffect* effect = kept.reset();
  int steps = 0;
  long framesLeft = kFramesPerRun;
  bool changed = true;  // since the last block processed
  while (data.remaining_bytes() > 0 && ++steps < 64) {
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:
      case 1:
        callDispatcher(effect, data);
        changed = true;
        break;
      case 2: {
        const VstInt32 index =
            data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32>(-1, 13) : data.ConsumeIntegral<VstInt32>();
        effect->setParameter(effect, index, hostileFloat(data));
        changed = true;
        break;
      }
      case 3: {
        const VstInt32 index = data.ConsumeIntegral<VstInt32>();
        const float value = effect->getParameter(effect, index);
        check(index >= 0 && index < 13 ? std::isfinite(value) : value == 0.0f, "a parameter reads back wrong");
        break;
      }
      case 4:
        kept.noteRateAnnounced();
        dispatch(effect, effSetSampleRate, 0, 0, nullptr, hostileRate(data));
        changed = true;
        break;
      case 5:
      case 6: {
        const VstInt32 frames = hostileFrames(data);
        if (frames > framesLeft || (frames > 0 && !changed)) break;
        processBlock(effect, data, frames);
        if (frames > 0) {
          framesLeft -= frames;
          changed = false;
        }
        break;
      }
      case 7: {
        // The entries a host must not rely on leave the buffers alone.
        float in[4] = {1, 2, 3, 4}, out[4] = {5, 6, 7, 8};
        float* inputs[] = {in, in};
        float* outputs[] = {out, out};
        effect->process(effect, inputs, outputs, 4);
        double din[4] = {1, 2, 3, 4}, dout[4] = {5, 6, 7, 8};
        double* dinputs[] = {din, din};
        double* doutputs[] = {dout, dout};
        effect->processDoubleReplacing(effect, dinputs, doutputs, 4);
        check(out[0] == 5 && dout[3] == 8, "a process entry that does nothing wrote output");
        break;
      }
    }
  }
  return 0;
}
