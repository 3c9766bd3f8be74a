// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a host can read from the plug-in without processing audio, as
// text: identity, the display of every parameter over a grid of values, the
// programs, and the chunks after a run of changes. Each platform's module
// must give the same transcript as the checked-in one, byte for byte.
//
//   plugin_abi_transcript PLUGIN EXPECTED    compare; exit 1 on a difference
//   plugin_abi_transcript PLUGIN --write FILE    write the transcript
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/PluginHost.h"

namespace {

using tamzor::host::Plugin;

std::string format(const char* pattern, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// FNV-1a, 64 bits: enough to tell chunks apart in a line.
std::string digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
  return format("%zu bytes fnv1a %016" PRIx64, bytes.size(), hash);
}

std::unique_ptr<Plugin> load(const std::string& path) {
  tamzor::host::LoadResult loaded = tamzor::host::loadPlugin(path);
  if (!loaded) throw std::runtime_error(loaded.error);
  return std::move(loaded.plugin);
}

// The name without the "_SSE" ending of the SSE2 configuration (which the
// record tests check): the transcript is the same for both configurations.
std::string configurationFree(std::string name) {
  const std::string ending = "_SSE";
  if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
    name.resize(name.size() - ending.size());
  return name;
}

void identity(Plugin& plugin, std::ostream& out) {
  const AEffect& effect = *plugin.effect();
  out << "effect name: " << configurationFree(plugin.effectName()) << "\n"
      << "product: " << configurationFree(plugin.productString()) << "\n"
      << "vendor: " << plugin.vendorString() << "\n"
      << format("vendor version %ld, VST version %ld, category %ld, tail %ld\n",
                static_cast<long>(plugin.dispatch(effGetVendorVersion)),
                static_cast<long>(plugin.dispatch(effGetVstVersion)),
                static_cast<long>(plugin.dispatch(effGetPlugCategory)),
                static_cast<long>(plugin.dispatch(effGetTailSize)))
      // The editor flag is left out: whether a build has an editor is not
      // the same on every platform.
      << format("unique id %s, version %d, %d in, %d out, %d programs, %d parameters, flags 0x%x, delay %d\n",
                tamzor::host::fourCharText(effect.uniqueID).c_str(), effect.version, effect.numInputs,
                effect.numOutputs, effect.numPrograms, effect.numParams,
                static_cast<unsigned>(effect.flags & ~effFlagsHasEditor), effect.initialDelay);
}

// Each parameter swept on a new instance, since values are remembered per
// program and per channel.
void parameterGrid(const std::string& path, std::ostream& out) {
  std::vector<float> values;
  for (int step = 0; step <= 40; ++step) values.push_back(static_cast<float>(step) / 40.0f);
  for (float edge : {0.001f, 0.4999f, 0.5001f, 0.999f, 1.0e-7f, 0.33333334f, 0.6666667f}) values.push_back(edge);

  const std::unique_ptr<Plugin> first = load(path);
  const VstInt32 count = first->effect()->numParams;
  for (VstInt32 index = 0; index < count; ++index) {
    const std::unique_ptr<Plugin> plugin = load(path);
    out << format("parameter %d: %s [%s]\n", index, plugin->parameterName(index).c_str(),
                  plugin->parameterLabel(index).c_str());
    for (float value : values) {
      plugin->setParameter(index, value);
      out << format("  %08x -> %08x %s\n", bitsOf(value), bitsOf(plugin->getParameter(index)),
                    plugin->parameterDisplay(index).c_str());
    }
  }
}

void allDisplays(Plugin& plugin, std::ostream& out) {
  for (VstInt32 index = 0; index < plugin.effect()->numParams; ++index)
    out << format("  %d %08x %s\n", index, bitsOf(plugin.getParameter(index)), plugin.parameterDisplay(index).c_str());
}

// A session of changes: channel switches with their memories, renamed and
// switched programs, then the chunks that a host would save.
void session(const std::string& path, std::ostream& out) {
  const std::unique_ptr<Plugin> plugin = load(path);
  for (VstInt32 program = 0; program < plugin->effect()->numPrograms; ++program)
    out << format("program %d: %s\n", program, plugin->programNameIndexed(program).value_or("(refused)").c_str());

  const float changes[][2] = {{2, 0.8f}, {4, 0.3f}, {1, 1.0f},  {2, 0.15f}, {12, 1.0f}, {9, 0.7f},
                              {1, 0.0f}, {3, 0.9f}, {10, 1.0f}, {11, 1.0f}, {8, 0.25f}, {7, 0.6f}};
  for (const auto& change : changes) plugin->setParameter(static_cast<VstInt32>(change[0]), change[1]);
  plugin->setProgramName("Lead");
  out << "after changes in program 0:\n";
  allDisplays(*plugin, out);
  plugin->setProgram(4);
  plugin->setParameter(1, 1.0f);
  plugin->setParameter(2, 0.95f);
  out << "program 4 on the other channel:\n";
  allDisplays(*plugin, out);
  out << "program chunk: " << digest(plugin->chunk(true)) << "\n";
  out << "bank chunk: " << digest(plugin->chunk(false)) << "\n";

  const std::unique_ptr<Plugin> restored = load(path);
  const std::vector<std::uint8_t> bank = plugin->chunk(false);
  out << format("bank restored: %ld\n", static_cast<long>(restored->setChunk(bank, false)));
  restored->setProgram(0);
  out << "restored program 0 (" << restored->programName() << "):\n";
  allDisplays(*restored, out);
}

std::string transcript(const std::string& path) {
  std::ostringstream out;
  const std::unique_ptr<Plugin> plugin = load(path);
  identity(*plugin, out);
  parameterGrid(path, out);
  session(path, out);
  return out.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const bool writing = argc == 4 && std::strcmp(argv[2], "--write") == 0;
  if (argc != 3 && !writing) {
    std::fprintf(stderr, "usage: %s PLUGIN EXPECTED | %s PLUGIN --write FILE\n", argv[0], argv[0]);
    return 2;
  }
  std::string actual;
  try {
    actual = transcript(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 1;
  }
  if (writing) {
    std::ofstream(argv[3], std::ios::binary) << actual;
    return 0;
  }
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (actual == expected) return 0;
  const std::vector<std::string> want = lines(expected);
  const std::vector<std::string> got = lines(actual);
  int shown = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()) && shown < 20; ++i) {
    const std::string a = i < want.size() ? want[i] : "(end)";
    const std::string b = i < got.size() ? got[i] : "(end)";
    if (a == b) continue;
    std::printf("line %zu\n  expected: %s\n  actual:   %s\n", i + 1, a.c_str(), b.c_str());
    ++shown;
  }
  std::printf("the transcript differs from %s\n", argv[2]);
  return 1;
}
