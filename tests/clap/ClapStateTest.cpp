// SPDX-License-Identifier: GPL-3.0-or-later
// The state extension: a saved state loads into a fresh instance and gives
// the same state, values and sound; a foreign or damaged one is refused and
// changes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClapFixture.h"
#include "core/StateFormat.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/StateBytes.h"

namespace claptest {
namespace {

using ClapStateTest = ClapFixture;

constexpr clap_id kDrive = 2, kChannel = 1, kVolume = 9, kBoost = 12;

std::vector<float> render(ClapTestHost& host) {
  EXPECT_TRUE(host.activate(44100.0, 1, 1024));
  Stereo in(1024), out(1024);
  in.left = testSignal(1024, 9);
  in.right = in.left;
  host.process(in.channels(), out.channels(), 1024);
  host.deactivate();
  out.left.insert(out.left.end(), out.right.begin(), out.right.end());
  return out.left;
}

// An instance with settings on both channels.
std::unique_ptr<ClapTestHost> configured(ClapModule& module) {
  auto host = std::make_unique<ClapTestHost>(module);
  const Change changes[] = {
      {0, kDrive, 0.9}, {0, kVolume, 0.25}, {0, kChannel, 1.0}, {0, kDrive, 0.35}, {0, kBoost, 1.0}};
  host->flush(changes);
  return host;
}

TEST_F(ClapStateTest, ASavedStateLoadsIntoAFreshInstance) {
  auto original = configured(*module);
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(original->save(saved));
  ASSERT_GT(saved.size(), tamzor::core::kStateHeaderSize);
  const std::vector<float> sound = render(*original);

  // Streams that move a few bytes at a time are followed to the end.
  for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(piece);
    auto fresh = makeHost();
    fresh->clearCalls();
    ASSERT_TRUE(fresh->load(saved, piece));
    for (clap_id i = 0; i < 13; ++i) EXPECT_EQ(fresh->value(i), original->value(i)) << i;
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(fresh->save(again, piece));
    EXPECT_EQ(again, saved);
    // The host rescans the values, once; they are not sent as changes.
    const std::vector<std::string> calls = fresh->calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rescan 1"), 1);
    EXPECT_TRUE(fresh->flush().empty());
    EXPECT_EQ(render(*fresh), sound);
  }
  // The remembered first channel came along too.
  auto fresh = makeHost();
  ASSERT_TRUE(fresh->load(saved));
  const Change back{0, kChannel, 0.0};
  fresh->flush({&back, 1});
  EXPECT_EQ(fresh->value(kDrive), static_cast<double>(0.9f));
}

TEST_F(ClapStateTest, ForeignOrDamagedStatesAreRefusedAndChangeNothing) {
  auto source = configured(*module);
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(source->save(good));
  for (const tamzor::testsupport::DamagedState& damaged : tamzor::testsupport::damagedStates(good)) {
    SCOPED_TRACE(damaged.what);
    auto target = makeHost();
    const Change change{0, kVolume, 0.6};
    target->flush({&change, 1});
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(target->save(before));
    target->clearCalls();
    EXPECT_FALSE(target->load(damaged.bytes));
    ASSERT_TRUE(target->save(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(target->value(kVolume), static_cast<double>(0.6f));
    for (const std::string& call : target->calls()) EXPECT_NE(call.rfind("rescan", 0), 0u) << call;
  }
  // A stream that fails part of the way.
  auto target = makeHost();
  EXPECT_FALSE(target->load(good, 16, true));
  EXPECT_TRUE(target->load(good));
}

// The effect keeps values outside 0..1 that a state holds (the model hears
// them within), but the host is never shown one: not as a value, not as an
// event when the Channel recalls one.
TEST_F(ClapStateTest, ValuesAStateHoldsOutside0To1ReachTheHostWithin) {
  auto source = configured(*module);  // the second channel selected
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(source->save(bytes));
  const std::size_t program0 = tamzor::core::kStateHeaderSize;
  const float powerAmp = 785920.0f, boost = 2.0f;
  const double rememberedPowerAmp = powerAmp;  // the second channel's
  const double rememberedDrive = -5.0;         // the first channel's
  std::memcpy(bytes.data() + program0 + 68, &powerAmp, sizeof powerAmp);
  std::memcpy(bytes.data() + program0 + 144 + 56, &rememberedPowerAmp, sizeof rememberedPowerAmp);
  std::memcpy(bytes.data() + program0 + 72, &boost, sizeof boost);
  std::memcpy(bytes.data() + program0 + 80 + 8, &rememberedDrive, sizeof rememberedDrive);
  tamzor::testsupport::restampChunkCrc(bytes);

  auto host = makeHost();
  ASSERT_TRUE(host->load(bytes));
  EXPECT_EQ(host->value(8), 1.0);
  EXPECT_EQ(host->value(kBoost), 1.0);
  // Kept as loaded: a saved state gives them back.
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(host->save(again));
  EXPECT_EQ(again, bytes);

  const Change first{0, kChannel, 0.0};
  const std::vector<OutEvent> events = host->flush({&first, 1});
  EXPECT_EQ(host->value(kDrive), 0.0);
  bool driveSent = false;
  for (const OutEvent& event : events) {
    EXPECT_TRUE(event.value >= 0.0 && event.value <= 1.0) << event.id << " " << event.value;
    driveSent = driveSent || event.id == kDrive;
  }
  EXPECT_TRUE(driveSent);
}

// data/released-1.1.state was saved by the released plug-in (1.1) after
// Drive 0.9, Volume 0.25, Input 0.6 on the first channel, then the second
// channel with Drive 0.35, MCJ Boost on, Mix PLS 0.7 and stereo.
TEST_F(ClapStateTest, AStateSavedByTheReleasedPlugInLoads) {
  std::ifstream file(TAMZOR_CLAP_TEST_DATA "/released-1.1.state", std::ios::binary);
  const std::vector<std::uint8_t> saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(saved.size(), tamzor::core::kStateHeaderSize + 2080);
  auto host = makeHost();
  ASSERT_TRUE(host->load(saved));
  struct Held {
    clap_id id;
    float value;
  };
  for (const Held& held : {Held{0, 0.5f}, Held{kChannel, 1.0f}, Held{kDrive, 0.35f}, Held{3, 0.7f}, Held{kVolume, 0.5f},
                           Held{10, 1.0f}, Held{11, 0.0f}, Held{kBoost, 1.0f}})
    EXPECT_EQ(host->value(held.id), static_cast<double>(held.value)) << held.id;
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(host->save(again));
  EXPECT_EQ(again, saved);
  const Change back{0, kChannel, 0.0};
  host->flush({&back, 1});
  EXPECT_EQ(host->value(kDrive), static_cast<double>(0.9f));
  EXPECT_EQ(host->value(kVolume), static_cast<double>(0.25f));
  EXPECT_EQ(host->value(0), static_cast<double>(0.6f));
}

}  // namespace
}  // namespace claptest
