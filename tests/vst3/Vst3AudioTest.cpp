// SPDX-License-Identifier: GPL-3.0-or-later
// Audio through the VST 3 plug-in: the same bits as the VST 2.4 module for
// the same block boundaries at every rate and block size, queue points
// landing on their own frames, Bypass exact and without a click, a mono
// input on the stereo bus, and a process path that neither allocates nor
// locks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Vst3Fixture.h"
#include "tests/support/RealTimeWatch.h"
#include "tests/support/TestSignals.h"

namespace vst3test {
namespace {

using Vst3AudioTest = Vst3Fixture;
using tamzor::testsupport::beginRealTimeWatch;
using tamzor::testsupport::endRealTimeWatch;
using tamzor::testsupport::RealTimeCounts;
using tamzor::testsupport::realTimeWatchAvailable;

constexpr ParamID kChannel = 1, kDrive = 2, kVolume = 9, kMonoStereo = 10, kLowHighQ = 11, kBoost = 12, kBypass = 13;

// One step of a render: a change before the next block, or a block.
struct Step {
  int32 frames = 0;  // 0: a change
  Point change;
};

struct Render {
  std::vector<float> left, right;
};

std::vector<float> guitar(double rate, std::size_t frames) {
  std::vector<float> signal = tamzor::testsignal::pluckedString(rate, static_cast<double>(frames) / rate + 0.01);
  signal.resize(frames);
  return signal;
}

Render inputOf(const std::vector<float>& signal) {
  Render in{signal, signal};
  std::reverse(in.right.begin(), in.right.end());
  return in;
}

Render renderVst(double rate, int32 maxBlock, const std::vector<Step>& steps, const std::vector<float>& signal) {
  auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
  EXPECT_TRUE(loaded) << loaded.error;
  tamzor::host::Plugin& vst = *loaded.plugin;
  vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  vst.dispatch(effSetBlockSize, 0, maxBlock);
  vst.dispatch(effMainsChanged, 0, 1);
  Render in = inputOf(signal);
  Render out{std::vector<float>(signal.size()), std::vector<float>(signal.size())};
  std::size_t at = 0;
  for (const Step& step : steps) {
    if (step.frames == 0) {
      vst.setParameter(static_cast<VstInt32>(step.change.id), static_cast<float>(step.change.value));
      continue;
    }
    float* ins[2] = {in.left.data() + at, in.right.data() + at};
    float* outs[2] = {out.left.data() + at, out.right.data() + at};
    vst.processReplacing(ins, outs, step.frames);
    at += static_cast<std::size_t>(step.frames);
  }
  return out;
}

// The same steps through VST 3: changes become points at frame 0 of the next
// block.
Render renderVst3(Vst3TestHost& host, double rate, int32 maxBlock, const std::vector<Step>& steps,
                  const std::vector<float>& signal) {
  EXPECT_TRUE(host.start(rate, maxBlock));
  Render in = inputOf(signal);
  Render out{std::vector<float>(signal.size()), std::vector<float>(signal.size())};
  std::vector<Point> pending;
  std::size_t at = 0;
  for (const Step& step : steps) {
    if (step.frames == 0) {
      pending.push_back(step.change);
      continue;
    }
    float* ins[2] = {in.left.data() + at, in.right.data() + at};
    float* outs[2] = {out.left.data() + at, out.right.data() + at};
    EXPECT_EQ(host.process(ins, outs, step.frames, pending), kResultOk);
    pending.clear();
    at += static_cast<std::size_t>(step.frames);
  }
  return out;
}

std::vector<Step> blocksOf(std::size_t total, int32 block) {
  std::vector<Step> steps;
  for (std::size_t at = 0; at < total; at += static_cast<std::size_t>(block))
    steps.push_back({static_cast<int32>(std::min<std::size_t>(static_cast<std::size_t>(block), total - at)), {}});
  return steps;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(Vst3AudioTest, RendersTheSameBitsAsTheVstModuleAtEveryRateAndBlockSize) {
  const std::vector<Point> settings[] = {
      {},
      {{kDrive, 0, 0.9}},
      {{kLowHighQ, 0, 1.0}, {kMonoStereo, 0, 1.0}},
      {{kChannel, 0, 1.0}, {kBoost, 0, 1.0}, {kDrive, 0, 0.75}},
  };
  int setting = 0;
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    const std::vector<float> signal = guitar(rate, 9000);
    for (const int32 block : {1, 441, 512, 4096}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
      std::vector<Step> steps;
      for (const Point& point : settings[setting++ % std::size(settings)]) steps.push_back({0, point});
      for (const Step& step : blocksOf(signal.size(), block)) steps.push_back(step);
      // A change between blocks in the middle.
      steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), Step{0, {kVolume, 0, 0.8}});
      const Render vst = renderVst(rate, block, steps, signal);
      auto host = makeHost();
      const Render vst3 = renderVst3(*host, rate, block, steps, signal);
      EXPECT_TRUE(sameBits(vst.left, vst3.left));
      EXPECT_TRUE(sameBits(vst.right, vst3.right));
    }
  }
}

TEST_F(Vst3AudioTest, QueuePointsCutTheBlockAtTheirFrames) {
  const std::vector<float> signal = guitar(44100.0, 2048);
  // VST 2.4: blocks cut by hand at 100, 333, 700 and 1500, the changes between.
  const std::vector<Step> vstSteps = {{100, {}},
                                      {0, {kDrive, 0, 0.9}},
                                      {233, {}},
                                      {0, {kVolume, 0, 0.3}},
                                      {367, {}},
                                      {0, {kVolume, 0, 0.2}},
                                      {0, {kChannel, 0, 1.0}},
                                      {800, {}},
                                      {0, {kDrive, 0, 0.6}},
                                      {548, {}}};
  const Render vst = renderVst(44100.0, 2048, vstSteps, signal);
  // VST 3: one block, each parameter's points in its own queue.
  auto host = makeHost();
  ASSERT_TRUE(host->start(44100.0, 2048));
  Render in = inputOf(signal);
  Stereo out(2048);
  float* ins[2] = {in.left.data(), in.right.data()};
  const Point points[] = {
      {kDrive, 100, 0.9}, {kDrive, 1500, 0.6}, {kVolume, 333, 0.3}, {kVolume, 700, 0.2}, {kChannel, 700, 1.0}};
  ASSERT_EQ(host->process(ins, out.channels(), 2048, points), kResultOk);
  EXPECT_TRUE(sameBits(out.left, vst.left));
  EXPECT_TRUE(sameBits(out.right, vst.right));
}

TEST_F(Vst3AudioTest, APointAtFrame333FirstChangesFrame333) {
  const std::vector<float> signal = guitar(48000.0, 1024);
  Render results[2];
  for (int withPoint = 0; withPoint < 2; ++withPoint) {
    auto host = makeHost();
    ASSERT_TRUE(host->start(48000.0, 1024));
    Render in = inputOf(signal);
    Stereo out(1024);
    float* ins[2] = {in.left.data(), in.right.data()};
    const Point point[] = {{kVolume, 333, 0.9}};
    ASSERT_EQ(
        host->process(ins, out.channels(), 1024, withPoint ? std::span<const Point>(point) : std::span<const Point>()),
        kResultOk);
    results[withPoint] = {out.left, out.right};
  }
  const auto firstDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
    return std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
  };
  EXPECT_EQ(firstDifference(results[0].left, results[1].left), 333);
  EXPECT_EQ(firstDifference(results[0].right, results[1].right), 333);
}

// The largest step between neighbouring samples.
float largestStep(const std::vector<float>& signal, std::size_t from, std::size_t to) {
  float largest = 0.0f;
  for (std::size_t i = from + 1; i < to; ++i) largest = std::max(largest, std::fabs(signal[i] - signal[i - 1]));
  return largest;
}

TEST_F(Vst3AudioTest, BypassPassesTheInputExactlyAndFadesWithoutAClick) {
  constexpr int32 kBlock = 256;
  constexpr std::size_t kFrames = 256 * 24;
  const std::vector<float> signal = guitar(44100.0, kFrames);
  // Bypass at block 6, engaged again at block 14.
  std::vector<Step> steps = blocksOf(kFrames, kBlock);
  steps.insert(steps.begin() + 14, Step{0, {kBypass, 0, 0.0}});
  steps.insert(steps.begin() + 6, Step{0, {kBypass, 0, 1.0}});
  steps.insert(steps.begin(), Step{0, {kDrive, 0, 0.8}});
  auto host = makeHost();
  const Render out = renderVst3(*host, 44100.0, kBlock, steps, signal);
  // The effect's own output, without the Bypass.
  std::vector<Step> engaged;
  std::copy_if(steps.begin(), steps.end(), std::back_inserter(engaged),
               [](const Step& step) { return step.frames != 0 || step.change.id != kBypass; });
  const Render wet = renderVst(44100.0, kBlock, engaged, signal);
  const Render dry = inputOf(signal);

  const std::size_t bypassAt = 6 * kBlock, returnAt = 14 * kBlock, fade = 441;
  // Engaged: the effect's bits; bypassed after the fade: the input's bits.
  EXPECT_TRUE(std::equal(out.left.begin(), out.left.begin() + bypassAt, wet.left.begin()));
  EXPECT_TRUE(
      std::equal(out.left.begin() + bypassAt + fade, out.left.begin() + returnAt, dry.left.begin() + bypassAt + fade));
  EXPECT_TRUE(std::equal(out.right.begin() + bypassAt + fade, out.right.begin() + returnAt,
                         dry.right.begin() + bypassAt + fade));
  EXPECT_FALSE(
      std::equal(out.left.begin() + bypassAt, out.left.begin() + bypassAt + fade, dry.left.begin() + bypassAt));
  // The effect kept running: after the fade back, its own bits again.
  EXPECT_TRUE(std::equal(out.left.begin() + returnAt + fade, out.left.end(), wet.left.begin() + returnAt + fade));
  EXPECT_TRUE(std::equal(out.right.begin() + returnAt + fade, out.right.end(), wet.right.begin() + returnAt + fade));
  // No click: through each fade no step is larger than the larger step of
  // the two signals it moves between.
  for (const std::size_t at : {bypassAt, returnAt}) {
    SCOPED_TRACE(at);
    const float bound = std::max(largestStep(wet.left, at - 1, at + fade), largestStep(dry.left, at - 1, at + fade));
    EXPECT_LE(largestStep(out.left, at - 1, at + fade), bound * 1.01f);
  }
}

TEST_F(Vst3AudioTest, AMonoInputFeedsBothSides) {
  const std::vector<float> signal = guitar(44100.0, 1024);
  // The stereo render of the same signal on both inputs.
  auto stereoHost = makeHost();
  ASSERT_TRUE(stereoHost->start(44100.0, 1024));
  std::vector<float> left = signal, right = signal;
  float* ins[2] = {left.data(), right.data()};
  Stereo reference(1024);
  ASSERT_EQ(stereoHost->process(ins, reference.channels(), 1024), kResultOk);

  auto host = makeHost();
  SpeakerArrangement in = kMono, out = kStereo;
  ASSERT_EQ(host->proc().setBusArrangements(&in, 1, &out, 1), kResultTrue);
  ASSERT_TRUE(host->start(44100.0, 1024));
  // In place, as hosts may do: the mono input is also the left output.
  Stereo buffers(1024);
  buffers.left = signal;
  ASSERT_EQ(host->process(buffers.channels(), buffers.channels(), 1024, {}, 1), kResultOk);
  EXPECT_TRUE(sameBits(buffers.left, reference.left));
  EXPECT_TRUE(sameBits(buffers.right, reference.right));
}

TEST_F(Vst3AudioTest, BadBlocksAreRefused) {
  auto host = makeHost();
  ASSERT_TRUE(host->start(44100.0, 256));
  Stereo in(512), out(512);
  // Bypassed, a block longer than the host announced has no room for its
  // dry copy.
  const Point bypass[] = {{kBypass, 0, 1.0}};
  EXPECT_EQ(host->process(in.channels(), out.channels(), 256, bypass), kResultOk);
  EXPECT_NE(host->process(in.channels(), out.channels(), 512), kResultOk);
  // No output bus, or one channel of output.
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 64;
  EXPECT_NE(host->proc().process(data), kResultOk);
  AudioBusBuffers mono{};
  mono.numChannels = 1;
  mono.channelBuffers32 = out.pointers;
  data.numOutputs = 1;
  data.outputs = &mono;
  EXPECT_NE(host->proc().process(data), kResultOk);
  data.symbolicSampleSize = kSample64;
  EXPECT_NE(host->proc().process(data), kResultOk);
  // A block of no frames applies its points.
  ProcessData flush{};
  flush.symbolicSampleSize = kSample32;
  EXPECT_EQ(host->proc().process(flush), kResultOk);
}

TEST_F(Vst3AudioTest, ProcessNeitherAllocatesNorLocks) {
  if (!realTimeWatchAvailable()) GTEST_SKIP() << "the allocation watch needs a plain Linux build";
  auto host = makeHost();
  ASSERT_TRUE(host->start(44100.0, 512));
  const std::vector<float> signal = guitar(44100.0, 512 * 8);
  Render in = inputOf(signal);
  Stereo out(512 * 8);
  // Points on every kind of parameter, a Channel recall told back, the
  // quality switch (which reconfigures the model) and a Bypass fade.
  const std::vector<Point> blocks[] = {{{kDrive, 10, 0.7}, {kVolume, 300, 0.6}},
                                       {{kChannel, 100, 1.0}, {kLowHighQ, 0, 1.0}},
                                       {{kBypass, 0, 1.0}, {kBoost, 20, 1.0}},
                                       {},
                                       {{kBypass, 0, 0.0}, {14, 0, 2.0 / 9.0}},
                                       {{kMonoStereo, 5, 1.0}},
                                       {},
                                       {}};
  beginRealTimeWatch();
  for (std::size_t b = 0; b < std::size(blocks); ++b) {
    float* ins[2] = {in.left.data() + b * 512, in.right.data() + b * 512};
    host->process(ins, out.at(b * 512), 512, blocks[b]);
  }
  const RealTimeCounts counts = endRealTimeWatch();
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.locks, 0);
  EXPECT_EQ(counts.others, 0) << counts.first;
}

}  // namespace
}  // namespace vst3test
