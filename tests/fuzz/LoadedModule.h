// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in module as the tool and play load it, through the host layer,
// for the targets that read files and messages as they do: loaded once for
// the process, brought back to the bank and program it was loaded with
// before each input, and checked to still play.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "FuzzHost.h"
#include "host/PluginHost.h"

namespace tamzor::fuzz {

inline std::unique_ptr<host::Plugin> loadModule() {
  host::LoadResult loaded = host::loadPlugin(TAMZOR_FUZZ_MODULE);
  if (!loaded) fail(loaded.error.c_str());
  return std::move(loaded.plugin);
}

// The bank and program 0 of `bank`, unless the plug-in is there already.
inline void restoreBank(host::Plugin& plugin, const std::vector<std::uint8_t>& bank) {
  if (plugin.chunk(false) == bank && plugin.currentProgram() == 0) return;
  check(plugin.setChunk(bank, false) == 1, "the factory bank was refused");
  plugin.setProgram(0);
}

// Every parameter is finite, and a short block of a sine processed now is
// finite and within what the amp can give.
inline void checkPlays(host::Plugin& plugin) {
  for (VstInt32 index = 0; index < plugin.effect()->numParams; ++index)
    check(std::isfinite(plugin.getParameter(index)), "a parameter is not finite");
  constexpr VstInt32 frames = 32;
  float left[frames], right[frames];
  for (VstInt32 i = 0; i < frames; ++i) left[i] = right[i] = 0.5f * std::sin(0.07f * static_cast<float>(i));
  float* channels[] = {left, right};
  plugin.processReplacing(channels, channels, frames);
  for (VstInt32 i = 0; i < frames; ++i)
    check(std::isfinite(left[i]) && std::isfinite(right[i]) && std::fabs(left[i]) < 100.0f &&
              std::fabs(right[i]) < 100.0f,
          "an output sample is not finite or louder than the amp can be");
}

}  // namespace tamzor::fuzz
