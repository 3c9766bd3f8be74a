// SPDX-License-Identifier: GPL-3.0-or-later
// A host's floating-point state must neither change the plug-in's results nor
// be changed by calling it: a host that rounds upward, flushes denormals to
// zero and treats denormal inputs as zero (and, on 32-bit x86, runs the x87 in
// extended precision) gets the same output bits as one in the default state,
// and finds its own state as it left it after every call.
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LoadedPlugin.h"
#include "tests/support/TestSignals.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

struct FloatingPointState {
  std::uint32_t mxcsr = 0;    // without the exception flags (bits 0-5)
  std::uint16_t control = 0;  // x87 control word (32-bit builds)
  bool operator==(const FloatingPointState&) const = default;
};

FloatingPointState currentState() {
  FloatingPointState state;
#if defined(__SSE__)
  state.mxcsr = _mm_getcsr() & ~0x3fu;
#endif
#if defined(__i386__)
  __asm__ __volatile__("fnstcw %0" : "=m"(state.control));
#endif
  return state;
}

void applyState(const FloatingPointState& state) {
#if defined(__SSE__)
  _mm_setcsr(state.mxcsr);
#endif
#if defined(__i386__)
  __asm__ __volatile__("fldcw %0" : : "m"(state.control) : "memory");
#endif
  (void)state;
}

// Round upward, flush-to-zero and denormals-are-zero, x87 extended precision.
FloatingPointState hostileState() {
  FloatingPointState state = currentState();
#if defined(__SSE__)
  state.mxcsr = (state.mxcsr & ~0x6000u) | 0x4000u | 0x8000u | 0x0040u;
#endif
#if defined(__i386__)
  state.control = static_cast<std::uint16_t>((state.control & ~0x0f00u) | 0x0300u | 0x0800u);
#endif
  return state;
}

// Restores the test's own state when a test ends, whatever it set.
class KeepsTestState : public ::testing::Test {
protected:
  void TearDown() override {
    applyState(saved_);
    std::fesetround(FE_TONEAREST);
  }

private:
  FloatingPointState saved_ = currentState();
};

class FloatingPointStateTest : public KeepsTestState {
protected:
  // A host session: load, set a rate, HighQ and stereo, switch programs,
  // load a program chunk, then blocks of audio; before every call the host
  // puts `state` in place, and after every call it must find it unchanged.
  std::vector<float> session(const FloatingPointState& state, bool checkRestored) {
    const auto call = [&](auto&& f) {
      applyState(state);
      f();
      if (checkRestored) {
        EXPECT_EQ(currentState(), state) << "state changed by a call";
      }
    };
    std::unique_ptr<tamzor::host::Plugin> plugin;
    call([&] { plugin = tamzor::test::loadBuiltPlugin(); });
    if (plugin == nullptr) return {};
    std::vector<std::uint8_t> chunk;
    call([&] { plugin->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f); });
    call([&] { plugin->setParameter(11, 1.0f); });
    call([&] { plugin->setParameter(10, 1.0f); });
    call([&] { plugin->setProgram(4); });
    call([&] { chunk = plugin->chunk(true); });
    call([&] { plugin->setProgram(2); });
    call([&] { plugin->setChunk(chunk, true); });
    call([&] { plugin->setParameter(8, 0.9f); });
    call([&] { plugin->dispatch(effMainsChanged, 0, 1); });

    std::vector<float> out;
    std::vector<float> right = riffRight;
    std::vector<float> outLeft(riff.size()), outRight(riff.size());
    for (std::size_t at = 0; at < riff.size(); at += 256) {
      const auto frames = static_cast<VstInt32>(std::min<std::size_t>(256, riff.size() - at));
      float* inputs[] = {const_cast<float*>(riff.data() + at), right.data() + at};
      float* outputs[] = {outLeft.data() + at, outRight.data() + at};
      call([&] { plugin->processReplacing(inputs, outputs, frames); });
      if (at == 256 * 40) call([&] { plugin->dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f); });
    }
    call([&] { plugin.reset(); });
    out.insert(out.end(), outLeft.begin(), outLeft.end());
    out.insert(out.end(), outRight.begin(), outRight.end());
    return out;
  }

  const std::vector<float> riff = tamzor::testsignal::pluckedString(48000.0, 0.5, 0.9);
  const std::vector<float> riffRight = halved(riff);

  static std::vector<float> halved(std::vector<float> v) {
    for (float& x : v) x *= 0.5f;
    return v;
  }
};

TEST_F(FloatingPointStateTest, HostileHostStateGivesTheSameBitsAndIsRestoredAfterEveryCall) {
  const std::vector<float> reference = session(currentState(), false);
  ASSERT_FALSE(reference.empty());
  const FloatingPointState hostile = hostileState();
  const std::vector<float> underHostileState = session(hostile, true);
  applyState(currentState());
  ASSERT_EQ(underHostileState.size(), reference.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < reference.size(); ++i)
    if (std::memcmp(&reference[i], &underHostileState[i], sizeof(float)) != 0) ++differing;
  EXPECT_EQ(differing, 0u) << "of " << reference.size() << " samples";
}

TEST_F(FloatingPointStateTest, ParameterTextsDoNotDependOnTheHostState) {
  auto plugin = tamzor::test::loadBuiltPlugin();
  ASSERT_NE(plugin, nullptr);
  std::vector<std::string> reference;
  const float values[] = {0.0f, 0.001f, 0.1234567f, 0.5f, 0.7777f, 1.0f};
  for (float v : values) {
    plugin->setParameter(9, v);
    reference.push_back(plugin->parameterDisplay(9));
    plugin->setParameter(2, v);
    reference.push_back(plugin->parameterDisplay(2));
  }
  applyState(hostileState());
  std::vector<std::string> texts;
  for (float v : values) {
    plugin->setParameter(9, v);
    texts.push_back(plugin->parameterDisplay(9));
    plugin->setParameter(2, v);
    texts.push_back(plugin->parameterDisplay(2));
  }
  EXPECT_EQ(texts, reference);
}

}  // namespace
