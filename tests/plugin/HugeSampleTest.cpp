// SPDX-License-Identifier: GPL-3.0-or-later
// One enormous but finite input sample, as a broken plug-in or a damaged file
// upstream may deliver, must not silence the amp: its output is back at the
// level of an undisturbed render within half a second, in every channel,
// stereo mode and oversampling factor.
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "LoadedPlugin.h"

namespace {

struct Setting {
  float rate;
  float channel, stereo, quality;
  std::string name() const {
    return std::to_string(static_cast<int>(rate)) + (channel < 0.5f ? " PLS" : " MCJ") +
           (stereo < 0.5f ? " mono" : " stereo") + (quality < 0.5f ? " LowQ" : " HighQ");
  }
};

struct Stereo {
  std::vector<float> left, right;
};

constexpr double kSeconds = 1.2;
constexpr double kSpikeAt = 0.2;
constexpr double kWindow = 0.01;

// A steady 196 Hz tone at -10 dBFS (the right input a quieter copy), with one
// sample replaced by `spike` (in opposite signs on the two inputs) unless it is 0.
Stereo render(const Setting& setting, float spike) {
  auto plugin = tamzor::test::loadBuiltPlugin();
  plugin->dispatch(effSetSampleRate, 0, 0, nullptr, setting.rate);
  plugin->setParameter(1, setting.channel);
  plugin->setParameter(10, setting.stereo);
  plugin->setParameter(11, setting.quality);
  const auto frames = static_cast<size_t>(kSeconds * setting.rate);
  std::vector<float> left(frames), right(frames);
  for (size_t i = 0; i < frames; ++i) {
    left[i] =
        0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 196.0 * static_cast<double>(i) / setting.rate));
    right[i] = 0.7f * left[i];
  }
  if (spike != 0.0f) {
    const auto at = static_cast<size_t>(kSpikeAt * setting.rate);
    left[at] = spike;
    right[at] = -spike;
  }
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  for (size_t at = 0; at < frames; at += 512) {
    const auto count = static_cast<VstInt32>(std::min<size_t>(512, frames - at));
    float* inputs[] = {left.data() + at, right.data() + at};
    float* outputs[] = {out.left.data() + at, out.right.data() + at};
    plugin->processReplacing(inputs, outputs, count);
  }
  return out;
}

// The largest level difference in dB between 10 ms windows of two renders,
// from `from` seconds on.
double largestDifferenceDb(const std::vector<float>& a, const std::vector<float>& b, float rate, double from) {
  const auto window = static_cast<size_t>(kWindow * rate);
  double largest = 0.0;
  for (auto start = static_cast<size_t>(from * rate); start + window <= a.size(); start += window) {
    double ea = 0.0, eb = 0.0;
    for (size_t i = start; i < start + window; ++i) {
      ea += static_cast<double>(a[i]) * a[i];
      eb += static_cast<double>(b[i]) * b[i];
    }
    const double db = 10.0 * std::log10((eb + 1e-30) / (ea + 1e-30));
    largest = std::isfinite(db) ? std::max(largest, std::fabs(db)) : INFINITY;
  }
  return largest;
}

TEST(HugeSampleTest, OneEnormousSampleLeavesTheLevelWithinOneDecibelAfterHalfASecond) {
  const Setting settings[] = {
      {44100.0f, 0, 0, 0}, {44100.0f, 1, 0, 0}, {44100.0f, 0, 1, 0}, {44100.0f, 1, 1, 0},  // factor 4
      {44100.0f, 0, 0, 1}, {44100.0f, 1, 0, 1}, {44100.0f, 0, 1, 1}, {44100.0f, 1, 1, 1},  // factor 8
      {96000.0f, 0, 0, 0}, {96000.0f, 1, 1, 0},                                            // factor 2
  };
  const float spikes[] = {100.0f, 1e4f, 1e6f, 1e10f, 1e20f, 1e30f, FLT_MAX, -FLT_MAX};
  for (const Setting& setting : settings) {
    const Stereo reference = render(setting, 0.0f);
    for (float spike : spikes) {
      const Stereo disturbed = render(setting, spike);
      const double from = kSpikeAt + 0.5;
      EXPECT_LE(largestDifferenceDb(reference.left, disturbed.left, setting.rate, from), 1.0)
          << setting.name() << ", one sample of " << spike;
      EXPECT_LE(largestDifferenceDb(reference.right, disturbed.right, setting.rate, from), 1.0)
          << setting.name() << ", one sample of " << spike;
    }
  }
}

}  // namespace
