// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a host callback, the effect created as a host
// gets it, hostile numbers, and processing a block with the checks every
// block must pass.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plugin/AudioEffect.h"
#include "plugin/EffectFactory.h"

namespace tamzor::fuzz {

// Stops the run with a message; libFuzzer keeps the input that led here.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

// Whether bytes `from` to `size` of a buffer the effect wrote into are all
// still zero (a text kept within its bound). One comparison with zeros,
// where a test of each byte would cost a traced comparison per byte.
inline bool zeroFrom(const void* buffer, std::size_t from, std::size_t size) {
  static const unsigned char zeros[4096] = {};
  check(size <= sizeof zeros, "a buffer larger than the zeros it is compared with");
  return from >= size || std::memcmp(static_cast<const unsigned char*>(buffer) + from, zeros, size - from) == 0;
}

inline VstIntPtr VSTCALLBACK fuzzHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The effect record, as the entry point hands it to a host.
inline AEffect* createEffect() {
  AudioEffect* effect = createEffectInstance(fuzzHostCallback);
  check(effect != nullptr, "the effect could not be created");
  return effect->getAeffect();
}

inline VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// A float a hostile host might send: not a number, infinite, denormal, huge,
// at the edges of 0..1, or any bit pattern at all.
inline float hostileFloat(FuzzedDataProvider& data) {
  static constexpr float table[] = {
      0.0f,  -0.0f,    1.0f,      0.5f,        0.4999999f,   -1.0f,   2.0f,    NAN,
      -NAN,  INFINITY, -INFINITY, FLT_MIN / 4, -FLT_MIN / 4, FLT_MIN, FLT_MAX, -FLT_MAX,
      1e20f, -1e30f,   1e-30f,    0.3f,        100.0f,       -100.0f, 1e4f,    -1e5f,
  };
  if (data.ConsumeBool()) return data.PickValueInArray(table);
  return data.ConsumeFloatingPoint<float>();
}

// A sample rate a hostile host might announce.
inline float hostileRate(FuzzedDataProvider& data) {
  static constexpr float table[] = {
      0.0f,      -44100.0f, NAN,      INFINITY, 1.0f, 1e9f,         44100.0f,    48000.0f,   96000.0f,
      192000.0f, 8000.0f,   22050.0f, 4999.0f,  1e7f, 1.0000001e7f, FLT_MIN / 4, 49999.996f, 50000.0f,
  };
  if (data.ConsumeBool()) return data.PickValueInArray(table);
  return data.ConsumeFloatingPoint<float>();
}

// A block size a hostile host might pass: nothing, negative, or up to 512
// frames, beyond any block size it announced.
inline VstInt32 hostileFrames(FuzzedDataProvider& data) {
  static constexpr VstInt32 table[] = {0,  1,   2,   3,   31,  32,  33, 63,   64,
                                       65, 255, 256, 257, 511, 512, -1, -512, INT32_MIN};
  if (data.ConsumeBool()) return data.PickValueInArray(table);
  return data.ConsumeIntegralInRange<VstInt32>(-4, 512);
}

// Processes one block with hostile samples (a short pattern from the input,
// repeated), in place or in separate buffers. Checks that every output sample
// is finite and within what the loudest legal setting can give, and that
// nothing is written beyond the block or, for an empty one, at all.
inline void processBlock(AEffect* effect, FuzzedDataProvider& data, VstInt32 frames) {
  const std::size_t count = frames > 0 ? static_cast<std::size_t>(frames) : 0;
  float pattern[7];
  const std::size_t patternLength = data.ConsumeIntegralInRange<std::size_t>(1, 7);
  for (std::size_t i = 0; i < patternLength; ++i) pattern[i] = hostileFloat(data);
  const bool inPlace = data.ConsumeBool();

  constexpr float canary = 12345.0f;
  std::vector<float> buffers[4];
  for (auto& buffer : buffers) buffer.assign(count + 1, canary);
  for (std::size_t i = 0; i < count; ++i) {
    buffers[0][i] = pattern[i % patternLength];
    buffers[1][i] = pattern[(i + 3) % patternLength];
  }
  float* inputs[] = {buffers[0].data(), buffers[1].data()};
  float* separate[] = {buffers[2].data(), buffers[3].data()};
  float** outputs = inPlace ? inputs : separate;
  effect->processReplacing(effect, inputs, outputs, frames);

  for (int channel = 0; channel < 2; ++channel) {
    const float* out = outputs[channel];
    for (std::size_t i = 0; i < count; ++i) {
      check(std::isfinite(out[i]), "an output sample is not finite");
      check(std::fabs(out[i]) < 100.0f, "an output sample is louder than the amp can be");
    }
    check(out[count] == canary, "a sample beyond the block was written");
  }
}

}  // namespace tamzor::fuzz
