// SPDX-License-Identifier: GPL-3.0-or-later
// The built .clap loaded once per test program, and the VST 2.4 module of
// the same effect for comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClapTestHost.h"
#include "host/PluginHost.h"

namespace claptest {

class ClapFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (module != nullptr) return;
    std::string error;
    module = ClapModule::load(TAMZOR_CLAP_PATH, error).release();
    loadError = new std::string(error);
  }

  void SetUp() override { ASSERT_NE(module, nullptr) << *loadError; }

  std::unique_ptr<ClapTestHost> makeHost() {
    auto host = std::make_unique<ClapTestHost>(*module);
    EXPECT_TRUE(host->ready());
    return host;
  }

  static std::unique_ptr<tamzor::host::Plugin> loadVst() {
    auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
    EXPECT_TRUE(loaded) << loaded.error;
    return std::move(loaded.plugin);
  }

  // The module stays loaded for the whole program, as hosts keep it.
  static ClapModule* module;
  static std::string* loadError;
};

inline ClapModule* ClapFixture::module = nullptr;
inline std::string* ClapFixture::loadError = nullptr;

// Stereo buffers of a fixed length.
struct Stereo {
  explicit Stereo(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  float* const* channels() {
    pointers[0] = left.data();
    pointers[1] = right.data();
    return pointers;
  }
  float* const* at(std::size_t frame) {
    pointers[0] = left.data() + frame;
    pointers[1] = right.data() + frame;
    return pointers;
  }
  std::vector<float> left, right;
  float* pointers[2] = {};
};

}  // namespace claptest
