// SPDX-License-Identifier: GPL-3.0-or-later
// Audio through the CLAP plug-in: the same bits as the VST 2.4 module for the
// same block boundaries, parameter events landing on their own frame,
// activation at several rates and block sizes, and a process path that
// neither allocates nor locks nor calls main-thread host functions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ClapFixture.h"

namespace claptest {
namespace {

using ClapAudioTest = ClapFixture;

// CLAP parameter ids, which renderVst also passes unchanged as VST parameter indices, so both
// interfaces must number the parameters the same way.
constexpr clap_id kDrive = 2, kChannel = 1, kVolume = 9, kMonoStereo = 10, kLowHighQ = 11, kBoost = 12;

// One step of a render: a change before the block, or a block of frames.
struct Step {
  std::uint32_t frames = 0;  // 0: a change
  // Read only when frames is 0. renderVst uses just its id and value, while renderClap hands the
  // whole change, frame included, to the host.
  Change change;
};

struct Render {
  std::vector<float> left, right;
};

// Loads a new VST instance on each call, sets rate and maximum block, switches it on, then walks
// the steps. Changes go straight to setParameter, and blocks run processReplacing on the next
// `frames` samples. The block frames must not add up to more than input.size().
Render renderVst(double rate, std::uint32_t maxBlock, const std::vector<Step>& steps, const std::vector<float>& input) {
  auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
  EXPECT_TRUE(loaded) << loaded.error;
  tamzor::host::Plugin& vst = *loaded.plugin;
  vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  vst.dispatch(effSetBlockSize, 0, maxBlock);
  vst.dispatch(effMainsChanged, 0, 1);
  Render out{std::vector<float>(input.size()), std::vector<float>(input.size())};
  std::vector<float> inLeft = input, inRight = input;
  // The right input is the left one reversed, so swapped channels show up as different bits.
  std::reverse(inRight.begin(), inRight.end());
  std::size_t at = 0;
  for (const Step& step : steps) {
    if (step.frames == 0) {
      vst.setParameter(static_cast<VstInt32>(step.change.id), static_cast<float>(step.change.value));
      continue;
    }
    float* ins[2] = {inLeft.data() + at, inRight.data() + at};
    float* outs[2] = {out.left.data() + at, out.right.data() + at};
    vst.processReplacing(ins, outs, static_cast<VstInt32>(step.frames));
    at += step.frames;
  }
  return out;
}

// The same steps through CLAP: changes go into the next block as events at
// its frame 0; `blockEvents` adds events inside blocks instead.
Render renderClap(ClapTestHost& host, double rate, std::uint32_t maxBlock, const std::vector<Step>& steps,
                  const std::vector<float>& input) {
  // Activated with a minimum block of 1 and the same maximum block as the VST.
  EXPECT_TRUE(host.activate(rate, 1, maxBlock));
  Render out{std::vector<float>(input.size()), std::vector<float>(input.size())};
  std::vector<float> inLeft = input, inRight = input;
  std::reverse(inRight.begin(), inRight.end());
  std::vector<Change> pending;
  std::size_t at = 0;
  for (const Step& step : steps) {
    if (step.frames == 0) {
      // Changes wait for the next block and are cleared after it, so a change after the final
      // block is never delivered.
      pending.push_back(step.change);
      continue;
    }
    float* ins[2] = {inLeft.data() + at, inRight.data() + at};
    float* outs[2] = {out.left.data() + at, out.right.data() + at};
    EXPECT_EQ(host.process(ins, outs, step.frames, pending), CLAP_PROCESS_CONTINUE);
    pending.clear();
    at += step.frames;
  }
  return out;
}

// Splits total into blocks of `block`, with a shorter last one; 6000 frames in blocks of 441 give
// 13 full blocks and one of 267.
std::vector<Step> blocksOf(std::size_t total, std::uint32_t block) {
  std::vector<Step> steps;
  for (std::size_t at = 0; at < total; at += block)
    steps.push_back({static_cast<std::uint32_t>(std::min<std::size_t>(block, total - at)), {}});
  return steps;
}

// Compares raw bits rather than using ==, so +0 and -0 count as different and identical NaN
// patterns count as equal. The CLAP output must match the VST bit for bit.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(ClapAudioTest, RendersTheSameBitsAsTheVstModule) {
  const std::vector<float> input = testSignal(6000, 1);
  struct Case {
    double rate;
    std::uint32_t block;
    std::vector<Change> settings;
  };
  const Case cases[] = {
      {44100.0, 512, {}},
      {48000.0, 1, {{0, kDrive, 0.9}}},
      {44100.0, 441, {{0, kLowHighQ, 1.0}, {0, kMonoStereo, 1.0}}},
      {96000.0, 4096, {{0, kChannel, 1.0}, {0, kBoost, 1.0}, {0, kDrive, 0.75}}},
  };
  // Settings come first, at frame 0 of the first block. The volume change is then inserted halfway
  // through the step list: with 512-frame blocks there are 12 blocks, and it lands after the
  // sixth, at frame 3072.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
    std::vector<Step> steps;
    for (const Change& setting : c.settings) steps.push_back({0, setting});
    for (const Step& block : blocksOf(input.size(), c.block)) steps.push_back(block);
    // Changes in the middle, between blocks.
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), Step{0, {0, kVolume, 0.8}});
    // Each case gets a new VST instance and a new CLAP host, so no state carries from one case to
    // the next.
    const Render vst = renderVst(c.rate, c.block, steps, input);
    auto host = makeHost();
    const Render clap = renderClap(*host, c.rate, c.block, steps, input);
    EXPECT_TRUE(sameBits(vst.left, clap.left));
    EXPECT_TRUE(sameBits(vst.right, clap.right));
  }
}

TEST_F(ClapAudioTest, EventsInsideABlockCutItAtTheirFrames) {
  const std::vector<float> input = testSignal(2048, 2);
  // VST: blocks cut by hand at 100, 700 and 1500 with the changes between.
  const std::vector<Step> vstSteps = {
      {100, {}}, {0, {0, kDrive, 0.9}},  {600, {}}, {0, {0, kVolume, 0.2}}, {0, {0, kChannel, 1.0}},
      {800, {}}, {0, {0, kVolume, 0.7}}, {548, {}}};
  // The four VST blocks add up to 100 + 600 + 800 + 548 = 2048 frames and end at 100, 700, 1500
  // and 2048.
  const Render vst = renderVst(44100.0, 2048, vstSteps, input);
  // CLAP: one block with the events inside it.
  auto host = makeHost();
  ASSERT_TRUE(host->activate(44100.0, 1, 2048));
  Stereo in(2048), out(2048);
  in.left = input;
  in.right = input;
  std::reverse(in.right.begin(), in.right.end());
  // The same changes at frames 100, 700 and 1500; the two at 700 keep the VST's order of volume,
  // then channel.
  const Change changes[] = {{100, kDrive, 0.9}, {700, kVolume, 0.2}, {700, kChannel, 1.0}, {1500, kVolume, 0.7}};
  std::vector<OutEvent> events;
  events.reserve(256);
  ASSERT_EQ(host->process(in.channels(), out.channels(), 2048, changes, events), CLAP_PROCESS_CONTINUE);
  EXPECT_TRUE(sameBits(out.left, vst.left));
  EXPECT_TRUE(sameBits(out.right, vst.right));
  // The recall of the second channel is told at the frame it happened.
  ASSERT_FALSE(events.empty());
  // Every output event must be a parameter value stamped 700, the frame of the channel change.
  for (const OutEvent& event : events) {
    EXPECT_EQ(event.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(event.time, 700u);
  }
}

TEST_F(ClapAudioTest, AChangeInMidBlockLandsOnItsSample) {
  const std::vector<float> input = testSignal(1024, 3);
  // Two separate instances fed the same input; only the second gets the volume change at frame
  // 333.
  auto reference = makeHost();
  auto changed = makeHost();
  ASSERT_TRUE(reference->activate(48000.0, 1, 1024));
  ASSERT_TRUE(changed->activate(48000.0, 1, 1024));
  Stereo in(1024), steady(1024), moved(1024);
  in.left = input;
  in.right = input;
  ASSERT_EQ(reference->process(in.channels(), steady.channels(), 1024), CLAP_PROCESS_CONTINUE);
  const Change change{333, kVolume, 0.1};
  ASSERT_EQ(changed->process(in.channels(), moved.channels(), 1024, {&change, 1}), CLAP_PROCESS_CONTINUE);
  // Counts the leading samples that match exactly, so the result is 333 only if frames 0..332 are
  // untouched and frame 333 already differs.
  std::size_t firstDifference = 0;
  while (firstDifference < 1024 && moved.left[firstDifference] == steady.left[firstDifference]) ++firstDifference;
  EXPECT_EQ(firstDifference, 333u);
  // Quieter from there on.
  double steadyEnergy = 0.0, movedEnergy = 0.0;
  for (std::size_t i = 333; i < 1024; ++i) {
    steadyEnergy += static_cast<double>(steady.left[i]) * steady.left[i];
    movedEnergy += static_cast<double>(moved.left[i]) * moved.left[i];
  }
  // Energy over frames 333..1023 must fall below a tenth of the unchanged render's.
  EXPECT_LT(movedEnergy, steadyEnergy * 0.1);
}

TEST_F(ClapAudioTest, RunsAtSeveralRatesAndBlockSizes) {
  const std::vector<float> input = testSignal(5000, 4);
  // One host serves all 28 rate and block combinations and is deactivated after each.
  auto host = makeHost();
  for (const double rate : {8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
    for (const std::uint32_t block : {1u, 32u, 480u, 2048u}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, up to " << block);
      ASSERT_TRUE(host->activate(rate, 1, block));
      Stereo in(block), out(block);
      double energy = 0.0;
      std::size_t at = 0;
      for (int round = 0; round < 6; ++round) {
        // Blocks of changing sizes up to the maximum.
        const std::uint32_t frames = std::max<std::uint32_t>(1, block - static_cast<std::uint32_t>(round * 7 % block));
        for (std::uint32_t i = 0; i < frames; ++i) in.left[i] = in.right[i] = input[(at + i) % input.size()];
        at += frames;
        ASSERT_EQ(host->process(in.channels(), out.channels(), frames), CLAP_PROCESS_CONTINUE);
        for (std::uint32_t i = 0; i < frames; ++i) {
          ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]));
          energy += static_cast<double>(out.left[i]) * out.left[i];
        }
      }
      // With blocks of 1 or 32, the six rounds carry only 6 or 119 frames; only the larger sizes
      // must produce non-zero output.
      if (block >= 480) {
        EXPECT_GT(energy, 0.0);
      }
      host->deactivate();
    }
  }
  // Rates the model cannot run at are refused; a good one still works after.
  for (const double rate : {0.0, -44100.0, std::nan(""), HUGE_VAL, 2e7})
    EXPECT_FALSE(host->instance().activate(&host->instance(), rate, 1, 512)) << rate;
  // These calls go to the raw clap_plugin activate rather than the host helper. A maximum frame
  // count of 0 is refused too, and the successful activate after them shows the refusals left the
  // instance usable.
  EXPECT_FALSE(host->instance().activate(&host->instance(), 44100.0, 1, 0));
  EXPECT_TRUE(host->activate(44100.0, 1, 512));
  EXPECT_EQ(host->wrongThreadCalls(), 0);
}

TEST_F(ClapAudioTest, BuffersThatDoNotMatchThePortsAreAnError) {
  auto host = makeHost();
  ASSERT_TRUE(host->activate(44100.0, 1, 64));
  Stereo in(64), out(64);
  // A null channel pointer on either side must make process fail.
  float* missing[2] = {in.left.data(), nullptr};
  EXPECT_EQ(host->process(missing, out.channels(), 64), CLAP_PROCESS_ERROR);
  EXPECT_EQ(host->process(in.channels(), missing, 64), CLAP_PROCESS_ERROR);
  // In place is fine.
  in.left.assign(64, 0.25f);
  // Passing the same buffers as input and output must be accepted.
  EXPECT_EQ(host->process(in.channels(), in.channels(), 64), CLAP_PROCESS_CONTINUE);
}

TEST_F(ClapAudioTest, ProcessNeitherAllocatesNorLocks) {
  if (!realTimeWatchAvailable()) GTEST_SKIP() << "no allocation watch in this build";
  // The watch sees what it is meant to see.
  beginRealTimeWatch();
  {
    std::vector<int> allocated(100);
    std::mutex mutex;
    std::lock_guard lock(mutex);
    EXPECT_EQ(allocated.size(), 100u);
  }
  // Calibration: the vector makes one allocation and the lock_guard takes one lock, which shows
  // the watch counts both kinds.
  const RealTimeCounts calibration = endRealTimeWatch();
  EXPECT_EQ(calibration.allocations, 1);
  EXPECT_EQ(calibration.locks, 1);
  auto host = makeHost();
  ASSERT_TRUE(host->activate(44100.0, 1, 512));
  Stereo in(512), out(512);
  in.left = testSignal(512, 5);
  in.right = in.left;
  std::vector<OutEvent> events;
  // Reserved before watching, so that while fewer than 4096 events arrive, appending them needs no
  // growth during the watched rounds.
  events.reserve(4096);
  host->watchRealTime = true;
  for (int round = 0; round < 20; ++round) {
    // Over the rounds, Drive steps from 0 to 0.95 by 0.05, Channel flips every round and LowHighQ
    // every three rounds, so output events are produced while being watched.
    const Change changes[] = {{10, kDrive, round * 0.05},
                              {100, kChannel, static_cast<double>(round % 2)},
                              {200, kLowHighQ, static_cast<double>(round / 3 % 2)},
                              {300, kVolume, 0.5}};
    ASSERT_EQ(host->process(in.channels(), out.channels(), 512, changes, events), CLAP_PROCESS_CONTINUE);
  }
  host->watchRealTime = false;
  EXPECT_FALSE(events.empty());
  EXPECT_EQ(host->watched.allocations, 0);
  EXPECT_EQ(host->watched.locks, 0);
  EXPECT_EQ(host->wrongThreadCalls(), 0);
}

TEST_F(ClapAudioTest, MainThreadCallsDuringAudioKeepTheThreadRules) {
  auto host = makeHost();
  ASSERT_TRUE(host->activate(44100.0, 1, 256));
  std::vector<std::uint8_t> state;
  ASSERT_TRUE(host->save(state));
  std::atomic<bool> stop{false};
  // The audio thread keeps processing, with a channel change at a frame that cycles through
  // 0..255. Meanwhile, the main thread loads state and reads values and text 50 times.
  std::thread audio([&] {
    Stereo in(256), out(256);
    in.left = testSignal(256, 6);
    in.right = in.left;
    std::vector<OutEvent> events;
    events.reserve(1 << 16);
    int round = 0;
    while (!stop.load()) {
      const Change change{static_cast<std::uint32_t>(round % 256), kChannel, static_cast<double>(round % 2)};
      host->process(in.channels(), out.channels(), 256, {&change, 1}, events);
      // Cleared once it is within 64 entries of the reserved 65536; clear keeps the capacity.
      if (events.size() > events.capacity() - 64) events.clear();
      ++round;
    }
  });
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(host->load(state));
    EXPECT_GE(host->value(kDrive), 0.0);
    EXPECT_FALSE(host->text(kVolume, 0.5).empty());
  }
  // The thread is joined before wrongThreadCalls is read, so every process call has finished.
  stop.store(true);
  audio.join();
  EXPECT_EQ(host->wrongThreadCalls(), 0);
}

}  // namespace
}  // namespace claptest
