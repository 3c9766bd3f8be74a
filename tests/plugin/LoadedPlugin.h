// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the built plug-in module through the host layer, as a host would.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/PluginHost.h"

#ifndef TAMZOR_PLUGIN_PATH
#error "TAMZOR_PLUGIN_PATH names the built plug-in module"
#endif

namespace tamzor::test {

// Loads the module named by TAMZOR_PLUGIN_PATH with the given options. A failed load is only a
// non-fatal expectation failure that prints the loader's error, and the result's plugin pointer is
// returned either way.
inline std::unique_ptr<host::Plugin> loadBuiltPlugin(host::LoadOptions options = {}) {
  host::LoadResult loaded = host::loadPlugin(TAMZOR_PLUGIN_PATH, std::move(options));
  EXPECT_TRUE(loaded) << loaded.error;
  return std::move(loaded.plugin);
}

class LoadedPlugin : public ::testing::Test {
protected:
  // The fatal assertion ends the test if loading gave no plugin, so test bodies may use plugin and
  // effect without checking them.
  void SetUp() override {
    plugin = loadBuiltPlugin();
    ASSERT_NE(plugin, nullptr);
    effect = plugin->effect();
  }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return plugin->dispatch(opcode, index, value, ptr, opt);
  }

  std::unique_ptr<host::Plugin> plugin;
  AEffect* effect = nullptr;
};

}  // namespace tamzor::test
