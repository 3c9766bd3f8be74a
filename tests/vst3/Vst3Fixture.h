// SPDX-License-Identifier: GPL-3.0-or-later
// The built VST 3 module loaded once per test program, and the VST 2.4
// module of the same effect for comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vst3TestHost.h"
#include "host/PluginHost.h"

namespace vst3test {

class Vst3Fixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (module != nullptr) return;
    std::string error;
    module = Vst3Module::load(TAMZOR_VST3_PATH, error).release();
    loadError = new std::string(error);
  }

  void SetUp() override { ASSERT_NE(module, nullptr) << *loadError; }

  std::unique_ptr<Vst3TestHost> makeHost() {
    auto host = std::make_unique<Vst3TestHost>(*module);
    EXPECT_TRUE(host->ready());
    return host;
  }

  static std::unique_ptr<tamzor::host::Plugin> loadVst() {
    auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
    EXPECT_TRUE(loaded) << loaded.error;
    return std::move(loaded.plugin);
  }

  // The module stays loaded for the whole program, as hosts keep it.
  static Vst3Module* module;
  static std::string* loadError;
};

inline Vst3Module* Vst3Fixture::module = nullptr;
inline std::string* Vst3Fixture::loadError = nullptr;

// Stereo buffers of a fixed length.
struct Stereo {
  explicit Stereo(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  float* const* at(std::size_t frame) {
    pointers[0] = left.data() + frame;
    pointers[1] = right.data() + frame;
    return pointers;
  }
  float* const* channels() { return at(0); }
  std::vector<float> left, right;
  float* pointers[2] = {};
};

}  // namespace vst3test
