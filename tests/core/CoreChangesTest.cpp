// SPDX-License-Identifier: GPL-3.0-or-later
// What the core tells of the values it changes by itself (the Channel
// recall, a program change, a chunk load), and changes applied at a frame of
// a block, which must sound as the same block cut there by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/EffectCore.h"
#include "tests/support/TestSignals.h"

namespace {

using namespace tamzor::core;

struct Told {
  int index;
  float value;
  std::uint32_t frame;
  bool operator==(const Told&) const = default;
};

class Recorder : public ChangeListener {
public:
  void valueChanged(int index, float value, std::uint32_t frame) override { told.push_back({index, value, frame}); }
  std::vector<int> indices() const {
    std::vector<int> result;
    for (const Told& t : told) result.push_back(t.index);
    return result;
  }
  std::vector<Told> told;
};

const std::vector<int> kRecall(std::begin(kRecallOrder), std::end(kRecallOrder));

std::vector<int> programOrder() {
  std::vector<int> order = kRecall;
  order.insert(order.end(), {kChannel, kMixPls, kMonoStereo, kLowHighQ, kMcjBoost});
  return order;
}

class CoreChangesTest : public ::testing::Test {
protected:
  void SetUp() override { core.setListener(&recorder); }
  EffectCore core;
  Recorder recorder;
};

TEST_F(CoreChangesTest, AChannelChangeTellsTheEightRecalledValuesInRecallOrder) {
  // Each of the eight gets a value of its own on the first channel.
  for (std::size_t i = 0; i < kRecall.size(); ++i) core.setParameter(kRecall[i], 0.1f * static_cast<float>(i + 1));
  EXPECT_TRUE(recorder.told.empty());
  core.setParameter(kChannel, 1.0f);
  EXPECT_EQ(recorder.indices(), kRecall);
  for (const Told& t : recorder.told) EXPECT_EQ(t.value, 0.5f);
  recorder.told.clear();

  // Back: the first channel's own values, told to a listener of the call's.
  Recorder own;
  core.setParameter(kChannel, 0.0f, own);
  EXPECT_TRUE(recorder.told.empty());
  ASSERT_EQ(own.indices(), kRecall);
  for (std::size_t i = 0; i < kRecall.size(); ++i) {
    EXPECT_EQ(own.told[i].value, 0.1f * static_cast<float>(i + 1));
    EXPECT_EQ(core.parameter(kRecall[i]), own.told[i].value);
  }
  // Nothing else tells anything; a value that is no number changes nothing.
  core.setParameter(kDrive, 0.3f);
  core.setParameter(kMcjBoost, 1.0f);
  core.setParameter(kChannel, std::nanf(""));
  core.setParameter(kNumParameters, 0.5f);
  EXPECT_TRUE(recorder.told.empty());
}

TEST_F(CoreChangesTest, ProgramChangesAndChunkLoadsTellEveryValueOnce) {
  core.setParameter(kMixPls, 0.7f);
  core.setProgram(3);
  EXPECT_EQ(recorder.indices(), programOrder());
  EXPECT_EQ(recorder.told[9].value, 0.5f);  // program 3's Mix PLS
  EXPECT_EQ(core.program(), 3);
  recorder.told.clear();

  core.setProgram(10);
  core.setProgram(-1);
  EXPECT_TRUE(recorder.told.empty());

  std::vector<std::uint8_t> bank(EffectCore::chunkSize(ChunkKind::bank));
  core.setProgram(0);
  std::memcpy(bank.data(), core.chunk(ChunkKind::bank), bank.size());
  recorder.told.clear();
  for (const ChunkKind kind : {ChunkKind::bank, ChunkKind::program}) {
    ASSERT_TRUE(core.setChunk(bank.data(), EffectCore::chunkSize(kind), kind));
    EXPECT_EQ(recorder.indices(), programOrder());
    recorder.told.clear();
  }
  // A refused chunk tells nothing.
  EXPECT_FALSE(core.setChunk(bank.data(), bank.size() - 1, ChunkKind::bank));
  const float notANumber = std::nanf("");
  std::memcpy(bank.data() + 24, &notANumber, sizeof notANumber);
  EXPECT_FALSE(core.setChunk(bank.data(), bank.size(), ChunkKind::bank));
  EXPECT_TRUE(recorder.told.empty());
}

// Changes at given frames, as a format hands them over.
class Changes final : public ChangeSource {
public:
  explicit Changes(std::vector<ParameterChange> list) : changes(std::move(list)) {}
  std::uint32_t changeCount() override { return static_cast<std::uint32_t>(changes.size()); }
  bool changeAt(std::uint32_t i, ParameterChange& change) override {
    change = changes[i];
    return change.index >= 0;
  }
  void changeApplied(const ParameterChange& change) override { applied.push_back(change.index); }
  void valueChanged(int index, float value, std::uint32_t frame) override { recalled.push_back({index, value, frame}); }

  std::vector<ParameterChange> changes;
  std::vector<int> applied;
  std::vector<Told> recalled;
};

struct Block {
  explicit Block(std::size_t frames) : left(frames), right(frames) {}
  std::vector<float> left, right;
};

TEST_F(CoreChangesTest, ChangesAtFramesSoundAsTheBlockCutThereByHand) {
  constexpr std::uint32_t kFrames = 512;
  const std::vector<float> signal = tamzor::testsignal::pluckedString(44100.0, 3 * kFrames / 44100.0 + 0.01);
  // Frames in order, one repeated, one out of order (takes effect where the
  // block has got to), one past the end, and an entry that is no change.
  const std::vector<ParameterChange> list = {{0, kDrive, 0.9f},      {37, kChannel, 1.0f}, {37, kVolume, 0.2f},
                                             {300, kLowHighQ, 1.0f}, {200, kMixPls, 0.1f}, {400, -1, 0.0f},
                                             {900, kMcjBoost, 1.0f}};
  EffectCore byHand;
  Block cut(kFrames), whole(kFrames);
  for (int block = 0; block < 3; ++block) {
    const float* input[2] = {signal.data() + block * kFrames, signal.data() + block * kFrames};
    // By hand: process up to each change's frame, then apply it.
    std::uint32_t done = 0;
    for (const ParameterChange& change : list) {
      if (change.index < 0) continue;
      const std::uint32_t at = std::clamp(change.frame, done, kFrames);
      const float* in[2] = {input[0] + done, input[1] + done};
      float* out[2] = {cut.left.data() + done, cut.right.data() + done};
      byHand.process(in, out, static_cast<int>(at - done));
      done = at;
      byHand.setParameter(change.index, change.value);
    }
    const float* in[2] = {input[0] + done, input[1] + done};
    float* out[2] = {cut.left.data() + done, cut.right.data() + done};
    byHand.process(in, out, static_cast<int>(kFrames - done));

    Changes changes(list);
    float* outputs[2] = {whole.left.data(), whole.right.data()};
    core.process(input, outputs, kFrames, changes);
    ASSERT_EQ(whole.left, cut.left) << "block " << block;
    ASSERT_EQ(whole.right, cut.right) << "block " << block;
    EXPECT_EQ(changes.applied, (std::vector<int>{kDrive, kChannel, kVolume, kLowHighQ, kMixPls, kMcjBoost}));
    // The recall went to the source, at the Channel change's frame.
    ASSERT_EQ(changes.recalled.size(), kRecall.size());
    for (std::size_t i = 0; i < kRecall.size(); ++i) {
      EXPECT_EQ(changes.recalled[i].index, kRecall[i]);
      EXPECT_EQ(changes.recalled[i].frame, 37u);
    }
  }
  EXPECT_TRUE(recorder.told.empty());
}

}  // namespace
