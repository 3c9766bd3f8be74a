// SPDX-License-Identifier: GPL-3.0-or-later
// A 32-bit Windows host may call the plug-in with its stack aligned to 4
// bytes only. Every entry of the record (dispatcher, processReplacing,
// setParameter, getParameter), and the module's entry point, is called here
// with the stack pointer 4, 8 and 12 bytes past a 16-byte boundary, through
// one session of a host: open, set up, set and read every parameter with its
// texts, process audio, change programs, save and restore the bank, close.
// The session must not fault and must give the same bits as with an aligned
// stack: every answer, every parameter value, every sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MisalignedCall.h"
#include "host/SharedLibrary.h"
#include "plugin/VstInterface.h"

#ifndef TAMZOR_PLUGIN_PATH
#error "TAMZOR_PLUGIN_PATH names the built plug-in module"
#endif

namespace tamzor::test {
namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  // Only audioMasterVersion gets an answer (2400); every other host request reads 0.
  return opcode == audioMasterVersion ? 2400 : 0;
}

// What a session gave, in the order it happened.
struct SessionRecord {
  // getParameter results are kept as bits, so the comparison is exact even for NaN and negative
  // zero.
  std::vector<std::uint32_t> answers;  // dispatcher answers and parameter bits
  std::string texts;                   // every text read
  std::vector<float> audio;            // every output sample
  std::vector<std::uint8_t> bank;      // the bank chunk
  // Counts each call made through the offset path, the entry point included.
  int calls = 0;
};

class Session {
public:
  Session(void* library, std::uint32_t offset) : offset_(offset) {
    void* entry = host::findSymbol(library, "VSTPluginMain");
    // Without the symbol effect_ stays null and run returns a record of zero calls, which the
    // test's ASSERT_GT then rejects.
    if (!entry) return;
    // The entry takes the callback as its one argument word and leaves the AEffect pointer in eax;
    // on 32-bit x86 a pointer fits in one word.
    effect_ = reinterpret_cast<AEffect*>(
        callReturningWord(entry, offset_, CallWords{CallWords::of(reinterpret_cast<const void*>(&hostCallback))}));
    ++record_.calls;
  }

  SessionRecord run() {
    if (!effect_) return record_;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    for (VstInt32 index = 0; index < effect_->numParams; ++index) {
      // The values are (index·37 mod 100 + 1)/101: index 3 gives 12/101 ≈ 0.119. Every value lies
      // between 1/101 and 100/101, never exactly 0 or 1.
      setParameter(index, static_cast<float>((index * 37 % 100) + 1) / 101.0f);
      getParameter(index);
      readText(effGetParamName, index);
      readText(effGetParamLabel, index);
      readText(effGetParamDisplay, index);
    }
    process(6);
    dispatch(effSetProgram, 0, 3);
    setParameter(2, 0.9f);
    readText(effGetProgramName, 0);
    process(2);

    void* chunk = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &chunk);
    if (chunk && size > 0) {
      const auto* bytes = static_cast<const std::uint8_t*>(chunk);
      record_.bank.assign(bytes, bytes + size);
      // The chunk goes back in from a copy, so the plug-in does not read from its own buffer while
      // it restores.
      std::vector<std::uint8_t> copy = record_.bank;
      dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data());
    }
    // Reading every parameter after the restore records whether the bank landed on the same
    // values.
    for (VstInt32 index = 0; index < effect_->numParams; ++index) getParameter(index);
    process(2);

    ERect* rect = nullptr;
    dispatch(effEditGetRect, 0, 0, &rect);
    // Only the width and height go into answers; the rect pointer itself is not recorded.
    if (rect)
      record_.answers.insert(record_.answers.end(), {static_cast<std::uint32_t>(rect->right - rect->left),
                                                     static_cast<std::uint32_t>(rect->bottom - rect->top)});
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    return record_;
  }

private:
  static constexpr VstInt32 blockSize = 256;

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    // Six words in cdecl order: effect, opcode, index, value, pointer and the float's bits; on
    // 32-bit x86 a VstIntPtr fits in one word.
    const auto answer = callReturningWord(
        reinterpret_cast<const void*>(effect_->dispatcher), offset_,
        CallWords{CallWords::of(effect_), static_cast<std::uint32_t>(opcode), static_cast<std::uint32_t>(index),
                  static_cast<std::uint32_t>(value), CallWords::of(ptr), CallWords::of(opt)});
    ++record_.calls;
    record_.answers.push_back(static_cast<std::uint32_t>(answer));
    return static_cast<VstIntPtr>(answer);
  }

  void setParameter(VstInt32 index, float value) {
    callReturningWord(reinterpret_cast<const void*>(effect_->setParameter), offset_,
                      CallWords{CallWords::of(effect_), static_cast<std::uint32_t>(index), CallWords::of(value)});
    ++record_.calls;
  }

  void getParameter(VstInt32 index) {
    // getParameter returns its float in st(0), so it goes through callReturningFloat, not the eax
    // path.
    const float value = callReturningFloat(reinterpret_cast<const void*>(effect_->getParameter), offset_,
                                           CallWords{CallWords::of(effect_), static_cast<std::uint32_t>(index)});
    ++record_.calls;
    record_.answers.push_back(CallWords::of(value));
  }

  void readText(VstInt32 opcode, VstInt32 index) {
    // Zeroed, so a plug-in that writes nothing adds an empty line; the newline keeps each text's
    // boundary visible in the comparison.
    char text[256] = {};
    dispatch(opcode, index, 0, text);
    record_.texts += text;
    record_.texts += '\n';
  }

  // Blocks of a plucked tone, loud enough to drive the amp, through
  // processReplacing.
  void process(int blocks) {
    std::vector<float> left(blockSize), right(blockSize), outLeft(blockSize), outRight(blockSize);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < blocks; ++block) {
      // frame_ runs on across process calls, so the tone continues from block to block; time is
      // counted at 44100 Hz, the rate set in run.
      for (VstInt32 i = 0; i < blockSize; ++i, ++frame_) {
        const double t = static_cast<double>(frame_) / 44100.0;
        // A 110 Hz sine at amplitude 0.6 that decays as e^(-3t); the right channel is half of the
        // left.
        left[i] = static_cast<float>(0.6 * std::exp(-3.0 * t) * std::sin(2.0 * 3.141592653589793 * 110.0 * t));
        right[i] = 0.5f * left[i];
      }
      callReturningWord(reinterpret_cast<const void*>(effect_->processReplacing), offset_,
                        CallWords{CallWords::of(effect_), CallWords::of(inputs), CallWords::of(outputs),
                                  static_cast<std::uint32_t>(blockSize)});
      ++record_.calls;
      record_.audio.insert(record_.audio.end(), outLeft.begin(), outLeft.end());
      record_.audio.insert(record_.audio.end(), outRight.begin(), outRight.end());
    }
  }

  std::uint32_t offset_;
  AEffect* effect_ = nullptr;
  SessionRecord record_;
  std::int64_t frame_ = 0;
};

std::uint64_t fnv1a(const void* data, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3u;
  return hash;
}

class MisalignedStack : public ::testing::TestWithParam<std::uint32_t> {
protected:
  // Runs once for the suite, so all three offsets compare against one baseline session at offset 0
  // and share the same loaded library.
  static void SetUpTestSuite() {
    host::OpenedLibrary opened = host::openLibrary(TAMZOR_PLUGIN_PATH, true);
    ASSERT_NE(opened.handle, nullptr) << opened.error;
    library = opened.handle;
    aligned = Session(library, 0).run();
    std::printf("aligned session: %d calls, audio fnv1a %016llx, bank %zu bytes\n", aligned.calls,
                static_cast<unsigned long long>(fnv1a(aligned.audio.data(), aligned.audio.size() * sizeof(float))),
                aligned.bank.size());
  }

  static inline void* library = nullptr;
  static inline SessionRecord aligned;
};

TEST(MisalignedCall, PutsTheStackPointerWhereAsked) {
  for (std::uint32_t offset : {0u, 4u, 8u, 12u}) EXPECT_EQ(observedStackOffset(offset), offset);
}

TEST_P(MisalignedStack, EveryEntryGivesTheBitsOfAnAlignedCall) {
  ASSERT_NE(library, nullptr);
  // More than 100 calls shows that the baseline ran through its whole session rather than stopping
  // early.
  ASSERT_GT(aligned.calls, 100);
  ASSERT_FALSE(aligned.audio.empty());
  const SessionRecord misaligned = Session(library, GetParam()).run();
  EXPECT_EQ(misaligned.calls, aligned.calls);
  EXPECT_EQ(misaligned.answers, aligned.answers);
  EXPECT_EQ(misaligned.texts, aligned.texts);
  EXPECT_EQ(misaligned.bank, aligned.bank);
  ASSERT_EQ(misaligned.audio.size(), aligned.audio.size());
  // memcmp compares the raw bits, so NaN outputs or a changed sign of zero count as differences.
  EXPECT_EQ(std::memcmp(misaligned.audio.data(), aligned.audio.data(), aligned.audio.size() * sizeof(float)), 0)
      << "the output samples differ";
  std::printf("stack at 16n+%u: %d calls, the same bits\n", GetParam(), misaligned.calls);
}

// Offset 0 is left out because it is the baseline.
INSTANTIATE_TEST_SUITE_P(FourByteAligned, MisalignedStack, ::testing::Values(4u, 8u, 12u));

}  // namespace
}  // namespace tamzor::test
