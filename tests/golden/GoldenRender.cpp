// SPDX-License-Identifier: GPL-3.0-or-later
// The golden render: loads the built plug-in module as a host does and runs
// one fixed input through a table of settings (both channels, boost, mono and
// stereo, LowQ and HighQ, three host rates), in blocks of changing sizes.
// Writes, per setting, the thirteen parameter display texts and then every
// output sample as raw little-endian 32-bit floats, to the file named on the
// command line. Every platform and build configuration must write the same
// bytes; the test compares their SHA-256 with the digest in the repository.
//
//   golden_render MODULE OUTPUT
//
// The input is made with integer arithmetic only, so the program's own
// floating-point state and C library cannot change it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Parameters.h"
#include "host/PluginHost.h"

namespace {

struct Setting {
  float rate;
  float highQuality;
  float stereo;
  float channel;  // 0 PLS, 1 MCJ
  float boost;    // MCJ Boost
  float input;
  float drive;
  float mixPls;
  float low;
  float mid;
  float high;
  float contour;
  float powerAmp;
  float volume;
  float mutedSeconds = 0.0f;  // Input turned to 0 for this long after the first quarter second
};

// Host rates and factors: 44100 Hz runs at 4x (LowQ) or 8x (HighQ), 96000 and
// 192000 Hz at 2x or 4x, at the model rates 88.2 to 768 kHz.
constexpr Setting kSettings[] = {
    {44100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {44100.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.8f, 0.9f, 0.2f, 0.3f, 0.7f, 0.6f, 0.1f, 0.9f, 0.6f},
    {44100.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.6f, 0.7f, 0.5f, 0.8f, 0.2f, 0.9f, 0.8f, 0.3f, 0.4f},
    {44100.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
    {96000.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.3f, 0.2f, 0.9f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.7f},
    {96000.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.9f, 0.8f, 0.5f, 0.4f, 0.6f, 0.5f, 0.6f, 0.7f, 0.5f},
    {96000.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.4f, 0.5f, 0.6f, 0.4f, 0.7f, 0.3f, 0.5f, 0.3f},
    {96000.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.7f, 0.6f, 0.0f, 0.2f, 0.8f, 0.3f, 0.9f, 0.2f, 0.8f},
    {192000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 0.3f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0.5f},
    {192000.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.5f, 0.7f, 0.3f, 0.8f, 0.2f, 0.6f, 0.9f},
    {192000.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.2f, 0.5f, 0.5f, 0.9f, 0.9f, 0.1f, 0.7f, 0.4f, 0.2f},
    {192000.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.6f, 1.0f, 0.7f, 0.1f, 0.5f, 0.9f, 0.4f, 1.0f, 0.6f},
    // With the Input control at 0 the model's states decay into the
    // subnormal range within seconds and stay there; then the sound comes
    // back. (A low host rate keeps this long stretch cheap.)
    {1000.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.7f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f, 0.5f, 40.0f},
};

// Block sizes in turn: a host's usual blocks, single samples, odd sizes and
// one long block.
constexpr int kBlockSizes[] = {512, 1, 37, 4096, 300, 64, 2, 1999};

constexpr double kSecondsPerSetting = 0.25;

// A deterministic pseudo-random sequence (32-bit linear congruential).
class Noise {
public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  std::int32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<std::int32_t>(state_ >> 8) - (1 << 23);  // -2^23 .. 2^23 - 1
  }

private:
  std::uint32_t state_;
};

// Plucked strings in integer arithmetic (Karplus-Strong: a delay line fed
// back through a two-point average with a little loss), one note after
// another, then a loud burst that drives the limiter, then silence. Samples
// are integers scaled by 2^-24 on conversion, which is exact.
std::vector<float> stringInput(int frames, int rate, std::uint32_t seed) {
  std::vector<float> signal(static_cast<std::size_t>(frames), 0.0f);
  Noise noise(seed);
  const int periods[] = {rate / 110, rate / 147, rate / 196, rate / 82};
  const int noteLength = frames / 6;
  for (int note = 0; note < 4; ++note) {
    const int period = periods[note];
    std::vector<std::int32_t> line(static_cast<std::size_t>(period));
    for (std::int32_t& v : line) v = noise.next();
    const int start = note * noteLength;
    for (int n = 0; n < noteLength + noteLength / 2 && start + n < frames; ++n) {
      const std::size_t at = static_cast<std::size_t>(n % period);
      const std::size_t next = static_cast<std::size_t>((n + 1) % period);
      const std::int64_t averaged = (static_cast<std::int64_t>(line[at]) + line[next]) * 1021 / 2048;
      line[at] = static_cast<std::int32_t>(averaged);
      const auto previous = static_cast<std::int64_t>(signal[static_cast<std::size_t>(start + n)] * 16777216.0f);
      signal[static_cast<std::size_t>(start + n)] = static_cast<float>(previous + line[at] / 2) / 16777216.0f;
    }
  }
  // Loud square-ish burst: up to 1.5 times full scale.
  const int burstStart = 4 * noteLength + noteLength / 2;
  const int burstEnd = 5 * noteLength + noteLength / 2;
  for (int n = burstStart; n < burstEnd && n < frames; ++n) {
    const int phase = (n / (rate / 220)) & 1;
    const std::int32_t value = (phase != 0 ? 25165824 : -25165824) + noise.next() / 4;
    signal[static_cast<std::size_t>(n)] = static_cast<float>(value) / 16777216.0f;
  }
  return signal;  // the rest stays silent
}

void setParameters(tamzor::host::Plugin& plugin, const Setting& s) {
  // Channel first: it recalls the channel's memory, which the values below
  // then overwrite.
  plugin.setParameter(tamzor::core::kChannel, s.channel);
  plugin.setParameter(tamzor::core::kInput, s.input);
  plugin.setParameter(tamzor::core::kDrive, s.drive);
  plugin.setParameter(tamzor::core::kMixPls, s.mixPls);
  plugin.setParameter(tamzor::core::kLow, s.low);
  plugin.setParameter(tamzor::core::kMid, s.mid);
  plugin.setParameter(tamzor::core::kHigh, s.high);
  plugin.setParameter(tamzor::core::kContour, s.contour);
  plugin.setParameter(tamzor::core::kPowerAmp, s.powerAmp);
  plugin.setParameter(tamzor::core::kVolume, s.volume);
  plugin.setParameter(tamzor::core::kMonoStereo, s.stereo);
  plugin.setParameter(tamzor::core::kLowHighQ, s.highQuality);
  plugin.setParameter(tamzor::core::kMcjBoost, s.boost);
}

bool writeAll(std::FILE* file, const void* data, std::size_t bytes) {
  return std::fwrite(data, 1, bytes, file) == bytes;
}

bool writeSamples(std::FILE* file, const std::vector<float>& samples) {
  std::vector<unsigned char> bytes;
  bytes.reserve(samples.size() * 4);
  for (float sample : samples) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof sample);
    __builtin_memcpy(&bits, &sample, sizeof bits);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
  }
  return writeAll(file, bytes.data(), bytes.size());
}

int render(const char* modulePath, std::FILE* file) {
  int settingIndex = 0;
  for (const Setting& s : kSettings) {
    tamzor::host::LoadResult loaded = tamzor::host::loadPlugin(modulePath);
    if (!loaded) {
      std::fprintf(stderr, "golden_render: %s\n", loaded.error.c_str());
      return 1;
    }
    tamzor::host::Plugin& plugin = *loaded.plugin;
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, s.rate);
    plugin.dispatch(effSetBlockSize, 0, 4096);
    setParameters(plugin, s);
    plugin.dispatch(effMainsChanged, 0, 1);

    std::string texts;
    for (VstInt32 index = 0; index < 13; ++index) texts += plugin.parameterDisplay(index) + "\n";
    if (!writeAll(file, texts.data(), texts.size())) return 1;

    const int rate = static_cast<int>(s.rate);
    const int quarter = static_cast<int>(s.rate * kSecondsPerSetting);
    const int muteFrom = s.mutedSeconds > 0.0f ? quarter : -1;
    const int muteUntil = quarter + static_cast<int>(s.rate * s.mutedSeconds);
    const int frames = s.mutedSeconds > 0.0f ? muteUntil + 2 * quarter : quarter;
    std::vector<float> left = stringInput(frames, rate, 1000u + static_cast<std::uint32_t>(settingIndex));
    std::vector<float> right = stringInput(frames, rate, 2000u + static_cast<std::uint32_t>(settingIndex));
    if (s.mutedSeconds > 0.0f) {
      // Fresh notes where the Input comes back.
      const std::vector<float> again = stringInput(frames - muteUntil, rate, 3000u);
      std::copy(again.begin(), again.end(), left.begin() + muteUntil);
      std::copy(again.begin(), again.end(), right.begin() + muteUntil);
    }
    std::vector<float> outLeft(left.size()), outRight(right.size());
    int done = 0;
    for (int block = 0; done < frames; ++block) {
      int size = std::min(kBlockSizes[block % std::size(kBlockSizes)], frames - done);
      if (done < muteFrom) size = std::min(size, muteFrom - done);
      if (done < muteUntil) size = std::min(size, muteUntil - done);
      if (done == muteFrom) plugin.setParameter(tamzor::core::kInput, 0.0f);
      if (muteFrom >= 0 && done == muteUntil) plugin.setParameter(tamzor::core::kInput, s.input);
      float* inputs[] = {left.data() + done, right.data() + done};
      float* outputs[] = {outLeft.data() + done, outRight.data() + done};
      plugin.processReplacing(inputs, outputs, size);
      done += size;
    }
    if (!writeSamples(file, outLeft) || !writeSamples(file, outRight)) return 1;
    ++settingIndex;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE OUTPUT\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const int status = render(argv[1], file);
  if (std::fclose(file) != 0 || status != 0) {
    std::fprintf(stderr, "golden_render: writing %s failed\n", argv[2]);
    return 1;
  }
  return 0;
}
