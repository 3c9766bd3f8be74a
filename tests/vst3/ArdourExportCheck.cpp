// SPDX-License-Identifier: GPL-3.0-or-later
// Compares Ardour's export of a session with the VST 3 plug-in on its track
// against the VST 2.4 module's render of the same recorded input with the
// same settings, in Ardour's 1,024-frame blocks:
//   ardour_export_check VST2_MODULE LEFT.wav RIGHT.wav EXPORT.wav INDEX=VALUE...
// Ardour runs the plug-in before the exported range and fades the region's
// ends, so the first and last 0.1 s are left out; it also cuts its blocks
// its own way, on which the model's output depends slightly. So the two must
// agree within a small relative rms rather than bit for bit: measured about
// 1e-3, where Drive 0.01 off already gives 7e-3. Exit 0 when they agree.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/PluginHost.h"

namespace {

// The channels of a sound file, one vector each; empty when unreadable.
std::vector<std::vector<float>> readChannels(const char* path, int& rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  rate = info.samplerate;
  std::vector<std::vector<float>> channels(static_cast<std::size_t>(info.channels),
                                           std::vector<float>(static_cast<std::size_t>(info.frames)));
  for (std::size_t i = 0; i < static_cast<std::size_t>(info.frames); ++i)
    for (std::size_t c = 0; c < channels.size(); ++c) channels[c][i] = frames[i * channels.size() + c];
  return channels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s VST2_MODULE LEFT.wav RIGHT.wav EXPORT.wav INDEX=VALUE...\n", argv[0]);
    return 2;
  }
  int rate = 0, exportRate = 0;
  const auto left = readChannels(argv[2], rate);
  const auto right = readChannels(argv[3], rate);
  const auto exported = readChannels(argv[4], exportRate);
  if (left.size() != 1 || right.size() != 1 || exported.size() != 2 || rate != exportRate) {
    std::fprintf(stderr, "unreadable input or export, or channels or rates that do not match\n");
    return 2;
  }
  auto loaded = tamzor::host::loadPlugin(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.error.c_str());
    return 2;
  }
  tamzor::host::Plugin& vst = *loaded.plugin;
  constexpr int kBlock = 1024;
  vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  vst.dispatch(effSetBlockSize, 0, kBlock);
  vst.dispatch(effMainsChanged, 0, 1);
  for (int i = 5; i < argc; ++i) {
    const std::string setting = argv[i];
    const std::size_t equals = setting.find('=');
    vst.setParameter(std::atoi(setting.substr(0, equals).c_str()), std::strtof(setting.c_str() + equals + 1, nullptr));
  }
  std::vector<float> inLeft = left[0], inRight = right[0];
  const std::size_t frames = std::min(inLeft.size(), exported[0].size());
  inLeft.resize(frames);
  inRight.resize(frames);
  std::vector<float> outLeft(frames), outRight(frames);
  for (std::size_t at = 0; at < frames; at += kBlock) {
    const auto count = static_cast<VstInt32>(std::min<std::size_t>(kBlock, frames - at));
    float* ins[2] = {inLeft.data() + at, inRight.data() + at};
    float* outs[2] = {outLeft.data() + at, outRight.data() + at};
    vst.processReplacing(ins, outs, count);
  }
  const auto skip = static_cast<std::size_t>(rate / 10);
  if (frames < 4 * skip) {
    std::fprintf(stderr, "the export is too short: %zu frames\n", frames);
    return 1;
  }
  double signal = 0.0, difference = 0.0;
  const std::vector<float>* rendered[2] = {&outLeft, &outRight};
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t i = skip; i < frames - skip; ++i) {
      const double reference = (*rendered[c])[i];
      const double error = static_cast<double>(exported[c][i]) - reference;
      signal += reference * reference;
      difference += error * error;
    }
  }
  const double relative = signal > 0.0 ? std::sqrt(difference / signal) : 1.0;
  std::printf("export against the VST 2.4 render: relative rms difference %.3g over %zu frames, rms %.3g\n", relative,
              frames - 2 * skip, std::sqrt(signal / static_cast<double>(2 * (frames - 2 * skip))));
  return signal > 0.0 && relative < 3e-3 ? 0 : 1;
}
