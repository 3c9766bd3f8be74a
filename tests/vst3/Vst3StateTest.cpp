// SPDX-License-Identifier: GPL-3.0-or-later
// The component's state: the CLAP state format over the effect's bank, a
// round trip into a fresh instance (also while it processes, as Ardour loads
// it), and foreign or damaged states refused with nothing changed.
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "TamzorIdentityValues.h"
#include "Vst3Fixture.h"
#include "core/StateFormat.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/StateBytes.h"

namespace vst3test {
namespace {

using Vst3StateTest = Vst3Fixture;

constexpr ParamID kChannel = 1, kDrive = 2, kVolume = 9, kBoost = 12, kProgram = 14;

// An instance with settings on both channels, set as a host does outside
// processing.
std::unique_ptr<Vst3TestHost> configured(const Vst3Module& module) {
  auto host = std::make_unique<Vst3TestHost>(module);
  IEditController& edit = host->edit();
  edit.setParamNormalized(kProgram, 2.0 / 9.0);
  edit.setParamNormalized(kDrive, 0.9);
  edit.setParamNormalized(kVolume, 0.25);
  edit.setParamNormalized(kChannel, 1.0);
  edit.setParamNormalized(kDrive, 0.35);
  edit.setParamNormalized(kBoost, 1.0);
  return host;
}

std::vector<float> render(Vst3TestHost& host) {
  EXPECT_TRUE(host.start(44100.0, 1024));
  Stereo in(1024), out(1024);
  for (std::size_t i = 0; i < 1024; ++i) in.left[i] = in.right[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
  host.process(in.channels(), out.channels(), 1024);
  host.stop();
  out.left.insert(out.left.end(), out.right.begin(), out.right.end());
  return out.left;
}

std::int32_t uniqueId() {
  const char* id = TAMZOR_IDENTITY_UNIQUE_ID;
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(id[0]) << 24) |
                                   (static_cast<std::uint32_t>(id[1]) << 16) |
                                   (static_cast<std::uint32_t>(id[2]) << 8) | static_cast<std::uint32_t>(id[3]));
}

TEST_F(Vst3StateTest, TheStateIsTheClapStateOfTheSameBank) {
  auto host = configured(*module);
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(host->save(saved));
  // The VST 2.4 effect with the same settings hands out the same bank.
  auto vst = loadVst();
  vst->setProgram(2);
  vst->setParameter(2, 0.9f);
  vst->setParameter(9, 0.25f);
  vst->setParameter(1, 1.0f);
  vst->setParameter(2, 0.35f);
  vst->setParameter(12, 1.0f);
  EXPECT_EQ(saved, tamzor::core::encodeState(uniqueId(), 2, vst->chunk(false)));
}

TEST_F(Vst3StateTest, ASavedStateLoadsIntoAFreshInstance) {
  auto original = configured(*module);
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(original->save(saved));
  const std::vector<float> sound = render(*original);

  // Streams that move a few bytes at a time are followed to the end.
  for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(piece);
    auto fresh = makeHost();
    ASSERT_EQ(fresh->load(saved, piece), kResultOk);
    for (ParamID id = 0; id < 15; ++id)
      EXPECT_EQ(fresh->edit().getParamNormalized(id), original->edit().getParamNormalized(id)) << id;
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(fresh->save(again, piece));
    EXPECT_EQ(again, saved);
    // The host reads the values again, once.
    ASSERT_EQ(fresh->calls.size(), 1u);
    EXPECT_EQ(fresh->calls[0].name, "restartComponent");
    EXPECT_EQ(fresh->calls[0].id, static_cast<ParamID>(kParamValuesChanged));
    EXPECT_EQ(render(*fresh), sound);
  }
  // Loaded while processing runs, as Ardour loads it: the next block sounds
  // as the original.
  auto running = makeHost();
  ASSERT_TRUE(running->start(44100.0, 1024));
  ASSERT_EQ(running->load(saved), kResultOk);
  running->stop();
  EXPECT_EQ(render(*running), sound);
  // The remembered first channel came along too.
  ASSERT_EQ(running->edit().setParamNormalized(kChannel, 0.0), kResultOk);
  EXPECT_EQ(running->edit().getParamNormalized(kDrive), static_cast<double>(0.9f));
}

// As Ardour loads a session: the state arrives on the host's main thread
// while the audio thread processes, with its own points and Bypass moving.
TEST_F(Vst3StateTest, AStateLoadsWhileAnotherThreadProcesses) {
  auto original = configured(*module);
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(original->save(saved));
  auto host = makeHost();
  ASSERT_TRUE(host->start(48000.0, 256));
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    Stereo in(256), out(256);
    for (std::size_t i = 0; i < 256; ++i) in.left[i] = in.right[i] = 0.2f * std::sin(0.1f * static_cast<float>(i));
    for (int block = 0; !stop.load() || block < 50; ++block) {
      const Point points[] = {{kVolume, 17, 0.25}, {kChannel, 100, (block / 7) % 2 ? 1.0 : 0.0}};
      host->process(in.channels(), out.channels(), 256, points);
    }
  });
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(host->load(saved), kResultOk);
    host->edit().setParamNormalized(13, i % 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop.store(true);
  audio.join();
  host->stop();
  // Once the audio thread has stopped, a load gives the saved values.
  ASSERT_EQ(host->load(saved), kResultOk);
  for (ParamID id = 0; id < 13; ++id)
    EXPECT_EQ(host->edit().getParamNormalized(id), original->edit().getParamNormalized(id)) << id;
}

// The effect keeps values outside 0..1 that a state holds (the model hears
// them within), but the host is never shown one: not as a value, not as an
// output change when the Channel recalls one in process.
TEST_F(Vst3StateTest, ValuesAStateHoldsOutside0To1ReachTheHostWithin) {
  auto source = configured(*module);  // program 2, the second channel selected
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(source->save(bytes));
  const std::size_t program2 = tamzor::core::kStateHeaderSize + 2 * 208;
  const float boost = 2.0f;
  const double rememberedDrive = -5.0;  // the first channel's
  std::memcpy(bytes.data() + program2 + 72, &boost, sizeof boost);
  std::memcpy(bytes.data() + program2 + 80 + 8, &rememberedDrive, sizeof rememberedDrive);
  tamzor::testsupport::restampChunkCrc(bytes);

  auto host = makeHost();
  ASSERT_EQ(host->load(bytes), kResultOk);
  EXPECT_EQ(host->edit().getParamNormalized(kBoost), 1.0);
  ASSERT_TRUE(host->start(44100.0, 64));
  Stereo in(64), out(64);
  const Point first[] = {{kChannel, 10, 0.0}};
  ASSERT_EQ(host->process(in.channels(), out.channels(), 64, first), kResultOk);
  const std::vector<Point> told = host->outputChanges.points();
  ASSERT_FALSE(told.empty());
  for (const Point& point : told)
    EXPECT_TRUE(point.value >= 0.0 && point.value <= 1.0) << point.id << " " << point.value;
  EXPECT_EQ(host->edit().getParamNormalized(kDrive), 0.0);
}

TEST_F(Vst3StateTest, ForeignOrDamagedStatesAreRefusedAndChangeNothing) {
  auto source = configured(*module);
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(source->save(good));
  for (const tamzor::testsupport::DamagedState& damaged : tamzor::testsupport::damagedStates(good)) {
    SCOPED_TRACE(damaged.what);
    auto target = makeHost();
    target->edit().setParamNormalized(kVolume, 0.6);
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(target->save(before));
    target->calls.clear();
    EXPECT_NE(target->load(damaged.bytes), kResultOk);
    ASSERT_TRUE(target->save(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(target->edit().getParamNormalized(kVolume), static_cast<double>(0.6f));
    EXPECT_TRUE(target->calls.empty());
  }
  // A stream that fails part of the way, and no stream at all.
  auto target = makeHost();
  EXPECT_NE(target->load(good, 16, true), kResultOk);
  EXPECT_NE(target->comp().setState(nullptr), kResultOk);
  EXPECT_EQ(target->load(good), kResultOk);
}

}  // namespace
}  // namespace vst3test
