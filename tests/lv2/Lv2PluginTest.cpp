// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in through lv2_descriptor, as a host drives it: its renders
// are the VST 2.4 module's bit for bit with the corresponding settings, at
// any block length down to one frame; the Channel port chooses which pair of
// ports is heard and the other pair is inaudible; bad rates and values get a
// defined answer; run neither allocates nor locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "core/Parameters.h"
#include "host/PluginHost.h"
#include "tests/support/RealTimeWatch.h"
#include "tests/support/TestSignals.h"

namespace lv2test {
namespace {

// A port or parameter name with its value.
using Setting = std::pair<std::string, float>;

// A stretch of the render: LV2 ports set before it, the VST 2.4 parameters
// (by name, in order) that correspond, and its length.
struct Segment {
  std::vector<Setting> ports;
  std::vector<Setting> parameters;
  std::size_t frames;
};

struct Render {
  std::vector<float> left, right;
};

struct Input {
  explicit Input(std::size_t frames) : left(tamzor::testsignal::pluckedString(44100.0, 1.0)) {
    left.resize(frames);
    right = left;
    std::reverse(right.begin(), right.end());
  }
  std::vector<float> left, right;
};

std::size_t totalFrames(const std::vector<Segment>& segments) {
  std::size_t total = 0;
  for (const Segment& segment : segments) total += segment.frames;
  return total;
}

// Both renders cut blocks at the same places: at every `block` frames within
// each segment.
template <typename Process>
void inBlocks(std::size_t from, std::size_t frames, std::uint32_t block, Process process) {
  for (std::size_t at = from; at < from + frames; at += block)
    process(at, static_cast<std::uint32_t>(std::min<std::size_t>(block, from + frames - at)));
}

Render renderLv2(double rate, std::uint32_t block, const std::vector<Segment>& segments) {
  const Input input(totalFrames(segments));
  Render out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
  Instance instance(rate);
  EXPECT_TRUE(instance.ready());
  if (!instance.ready()) return out;
  std::size_t at = 0;
  for (const Segment& segment : segments) {
    for (const auto& [symbol, value] : segment.ports) instance.set(symbol, value);
    inBlocks(at, segment.frames, block, [&](std::size_t from, std::uint32_t frames) {
      instance.run(&input.left[from], &input.right[from], &out.left[from], &out.right[from], frames);
    });
    at += segment.frames;
  }
  return out;
}

Render renderVst(double rate, std::uint32_t block, const std::vector<Segment>& segments) {
  Input input(totalFrames(segments));
  Render out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
  auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
  EXPECT_TRUE(loaded) << loaded.error;
  if (!loaded) return out;
  tamzor::host::Plugin& vst = *loaded.plugin;
  vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  vst.dispatch(effSetBlockSize, 0, static_cast<VstIntPtr>(block));
  vst.dispatch(effMainsChanged, 0, 1);
  std::size_t at = 0;
  for (const Segment& segment : segments) {
    for (const auto& [name, value] : segment.parameters) {
      const tamzor::core::ParameterInfo* info = tamzor::core::parameterNamed(name);
      EXPECT_NE(info, nullptr) << name;
      if (info != nullptr) vst.setParameter(info->index, value);
    }
    inBlocks(at, segment.frames, block, [&](std::size_t from, std::uint32_t frames) {
      float* ins[2] = {&input.left[from], &input.right[from]};
      float* outs[2] = {&out.left[from], &out.right[from]};
      vst.processReplacing(ins, outs, static_cast<VstInt32>(frames));
    });
    at += segment.frames;
  }
  return out;
}

bool sameBits(const Render& a, const Render& b) {
  const auto same = [](const std::vector<float>& x, const std::vector<float>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
  };
  return same(a.left, b.left) && same(a.right, b.right);
}

class Lv2PluginTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(pluginDescriptor(), nullptr) << "cannot load " TAMZOR_LV2_BUNDLE; }
};

TEST_F(Lv2PluginTest, RendersTheSameBitsAsTheVstModule) {
  struct Case {
    double rate;
    std::uint32_t block;
    Segment settings;
  };
  const Case cases[] = {
      {44100.0, 1, {{}, {}, 3000}},
      {48000.0,
       64,
       {{{"channel", 1.0f},
         {"drive_mcj", 0.8f},
         {"volume_mcj", 0.4f},
         {"mcj_boost", 1.0f},
         {"drive_pls", 0.1f},
         {"input_pls", 0.9f}},
        {{"Channel", 1.0f}, {"Drive", 0.8f}, {"Volume", 0.4f}, {"MCJ Boost", 1.0f}},
        4000}},
      {44100.0,
       7,
       {{{"quality", 1.0f}, {"stereo", 1.0f}, {"mix_pls", 0.2f}, {"low_pls", 0.8f}, {"high_mcj", 0.0f}},
        {{"LowQ/HighQ", 1.0f}, {"Mono/Stereo", 1.0f}, {"Mix PLS", 0.2f}, {"Low", 0.8f}},
        3000}},
      {96000.0,
       512,
       {{{"channel", 1.0f},
         {"input_mcj", 0.7f},
         {"drive_mcj", 0.65f},
         {"low_mcj", 0.3f},
         {"mid_mcj", 0.9f},
         {"high_mcj", 0.2f},
         {"contour_mcj", 0.75f},
         {"volume_mcj", 0.35f},
         {"power_amp_mcj", 0.8f},
         {"quality", 1.0f},
         {"stereo", 1.0f}},
        {{"Channel", 1.0f},
         {"Input", 0.7f},
         {"Drive", 0.65f},
         {"Low", 0.3f},
         {"Mid", 0.9f},
         {"High", 0.2f},
         {"Contour", 0.75f},
         {"Volume", 0.35f},
         {"Power Amp", 0.8f},
         {"LowQ/HighQ", 1.0f},
         {"Mono/Stereo", 1.0f}},
        5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
    const std::vector<Segment> segments{c.settings};
    const Render lv2 = renderLv2(c.rate, c.block, segments);
    EXPECT_TRUE(sameBits(lv2, renderVst(c.rate, c.block, segments)));
    // Not silence, and not what the defaults give (the settings are heard).
    EXPECT_GT(*std::max_element(lv2.left.begin(), lv2.left.end()), 0.01f);
  }
}

TEST_F(Lv2PluginTest, TheChannelPortChoosesWhichPairIsHeard) {
  const std::vector<Segment> segments{
      // Both pairs set, PLS heard.
      {{{"drive_pls", 0.3f}, {"drive_mcj", 0.9f}, {"contour_mcj", 0.1f}}, {{"Drive", 0.3f}}, 1500},
      // Channel alone: MCJ's pair is heard, as the VST 2.4 effect recalls it.
      {{{"channel", 1.0f}}, {{"Channel", 1.0f}, {"Drive", 0.9f}, {"Contour", 0.1f}}, 1500},
      // The other channel's pair changes nothing audible...
      {{{"drive_pls", 0.95f}, {"volume_pls", 0.05f}}, {}, 1500},
      // ...until Channel selects it.
      {{{"channel", 0.0f}}, {{"Channel", 0.0f}, {"Drive", 0.95f}, {"Volume", 0.05f}}, 1500},
      // A Channel value within the same channel recalls the same pair.
      {{{"channel", 0.25f}}, {{"Channel", 0.25f}}, 1500},
  };
  for (std::uint32_t block : {1u, 256u}) {
    SCOPED_TRACE(testing::Message() << "blocks of " << block);
    EXPECT_TRUE(sameBits(renderLv2(44100.0, block, segments), renderVst(44100.0, block, segments)));
  }
  // And the pairs are really heard: the same render without the Channel
  // switch differs.
  std::vector<Segment> unswitched = segments;
  unswitched[1].ports.clear();
  EXPECT_FALSE(sameBits(renderLv2(44100.0, 256, segments), renderLv2(44100.0, 256, unswitched)));
}

// Hosts may hand the same buffers for input and output.
TEST_F(Lv2PluginTest, InPlaceBuffersGiveTheSameBits) {
  const Input input(4096);
  Render apart{std::vector<float>(4096), std::vector<float>(4096)};
  Render inPlace{input.left, input.right};
  Instance separate(48000.0), shared(48000.0);
  ASSERT_TRUE(separate.ready() && shared.ready());
  for (Instance* instance : {&separate, &shared}) {
    instance->set("quality", 1.0f);
    instance->set("stereo", 1.0f);
  }
  for (std::size_t at = 0; at < 4096; at += 512) {
    separate.run(&input.left[at], &input.right[at], &apart.left[at], &apart.right[at], 512);
    shared.run(&inPlace.left[at], &inPlace.right[at], &inPlace.left[at], &inPlace.right[at], 512);
  }
  EXPECT_TRUE(sameBits(apart, inPlace));
}

TEST_F(Lv2PluginTest, BadRatesAreRefusedAndBadValuesAreHarmless) {
  const LV2_Descriptor* descriptor = pluginDescriptor();
  EXPECT_STREQ(descriptor->URI, TAMZOR_LV2_URI);
  const LV2_Feature* const noFeatures[] = {nullptr};
  for (double rate : {0.0, -44100.0, std::nan(""), 1e12, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(rate);
    LV2_Handle handle = descriptor->instantiate(descriptor, rate, TAMZOR_LV2_BUNDLE, noFeatures);
    EXPECT_EQ(handle, nullptr);
    if (handle != nullptr) descriptor->cleanup(handle);
  }
  EXPECT_EQ(descriptor->extension_data(nullptr), nullptr);

  Instance instance(44100.0);
  ASSERT_TRUE(instance.ready());
  // Unconnected audio ports: run processes nothing.
  descriptor->run(instance.raw(), 64);
  // Ports past the end are ignored.
  float spare = 0.0f;
  descriptor->connect_port(instance.raw(), tamzor::lv2::kNumPorts, &spare);
  const Input input(2048);
  std::vector<float> left(2048), right(2048);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f, 7.0f,
                       0.5f};
  for (float value : bad) {
    for (std::uint32_t i = 0; i < kNumControlPorts; ++i) instance.set(tamzor::lv2::kControlPorts[i].symbol, value);
    instance.run(input.left.data(), input.right.data(), left.data(), right.data(), 2048);
    for (std::size_t i = 0; i < left.size(); ++i) {
      ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << value << " at " << i;
      ASSERT_LT(std::fabs(left[i]), 4.0f);
    }
  }
}

TEST_F(Lv2PluginTest, RunNeitherAllocatesNorLocks) {
  if (!tamzor::testsupport::realTimeWatchAvailable()) GTEST_SKIP() << "no allocation watch in this build";
  tamzor::testsupport::beginRealTimeWatch();
  {
    std::vector<int> allocated(100);
    std::mutex mutex;
    std::lock_guard lock(mutex);
  }
  const tamzor::testsupport::RealTimeCounts calibration = tamzor::testsupport::endRealTimeWatch();
  ASSERT_EQ(calibration.allocations, 1);
  ASSERT_EQ(calibration.locks, 1);

  Instance instance(44100.0);
  ASSERT_TRUE(instance.ready());
  const Input input(4096);
  std::vector<float> left(4096), right(4096);
  tamzor::testsupport::beginRealTimeWatch();
  for (std::size_t at = 0; at < 4096; ++at) {
    // Every port moves now and then, Channel and quality included.
    if (at % 256 == 0) {
      const float step = static_cast<float>(at / 256 % 2);
      instance.set("channel", step);
      instance.set("quality", 1.0f - step);
      instance.set("drive_mcj", 0.2f + 0.5f * step);
      instance.set("stereo", step);
    }
    instance.run(&input.left[at], &input.right[at], &left[at], &right[at], 1);
  }
  const tamzor::testsupport::RealTimeCounts counts = tamzor::testsupport::endRealTimeWatch();
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.locks, 0);
  EXPECT_EQ(counts.others, 0) << "first: " << (counts.first != nullptr ? counts.first : "");
}

}  // namespace
}  // namespace lv2test
