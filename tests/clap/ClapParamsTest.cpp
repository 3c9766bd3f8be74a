// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters as a CLAP host sees them, compared with what the VST 2.4
// module of the same effect says: infos, values, texts and their round
// trips, host values out of range, and values the effect changes itself.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "ClapFixture.h"

namespace claptest {
namespace {

using ClapParamsTest = ClapFixture;

// Names of the parameters that must carry CLAP_PARAM_IS_STEPPED. The tests match these against the
// name the VST module reports. A renamed parameter drops out of this set, so its stepped checks
// would flip.
const std::set<std::string> kSteppedNames = {"Channel", "Mono/Stereo", "LowQ/HighQ", "MCJ Boost"};

// The VST module's display and label of parameter `index` at `value`.
std::string vstText(tamzor::host::Plugin& vst, VstInt32 index, float value) {
  // The value is set first because the display and label read the module's current value. The
  // module keeps that value afterwards, so later reads of the VST module see it.
  vst.setParameter(index, value);
  std::string text = vst.parameterDisplay(index);
  const std::string label = vst.parameterLabel(index);
  // A label is joined with one space, so display "-6.02060" and label "dB" give "-6.02060 dB". An
  // empty label adds nothing, not even the space.
  if (!label.empty()) text += " " + label;
  return text;
}

// Scans ids 0 to count-1 in order and returns the first whose info name matches exactly. The index
// is used as the id, which InfosMatchTheEffect checks. A name with no match gives CLAP_INVALID_ID.
clap_id idNamed(ClapTestHost& host, const std::string& name) {
  for (clap_id i = 0; i < host.params().count(&host.instance()); ++i) {
    clap_param_info_t info{};
    host.params().get_info(&host.instance(), i, &info);
    if (name == info.name) return i;
  }
  return CLAP_INVALID_ID;
}

TEST_F(ClapParamsTest, InfosMatchTheEffect) {
  auto host = makeHost();
  auto vst = loadVst();
  ASSERT_NE(vst, nullptr);
  const clap_plugin_params_t& params = host->params();
  // The CLAP count must equal the VST numParams and also the fixed 13 that every loop in these
  // tests uses.
  ASSERT_EQ(params.count(&host->instance()), static_cast<std::uint32_t>(vst->effect()->numParams));
  ASSERT_EQ(params.count(&host->instance()), 13u);
  for (std::uint32_t i = 0; i < 13; ++i) {
    clap_param_info_t info{};
    ASSERT_TRUE(params.get_info(&host->instance(), i, &info));
    const std::string name = vst->parameterName(static_cast<VstInt32>(i));
    SCOPED_TRACE(name);
    EXPECT_EQ(info.id, i);
    EXPECT_EQ(std::string(info.name), name);
    EXPECT_EQ(info.min_value, 0.0);
    EXPECT_EQ(info.max_value, 1.0);
    // The default is the VST module's value right after loading, widened from float to double. The
    // comparison is exact only if the CLAP side widens the same float.
    EXPECT_EQ(info.default_value, static_cast<double>(vst->getParameter(static_cast<VstInt32>(i))));
    // A fresh instance starts at its default, so nothing has moved before the checks.
    EXPECT_EQ(host->value(i), info.default_value);
    EXPECT_NE(info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
    // A parameter is stepped exactly when its name is in kSteppedNames; a set's count is 0 or 1.
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, kSteppedNames.count(name) == 1);
    EXPECT_EQ(info.flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_BYPASS), 0u);
  }
  clap_param_info_t info{};
  double value = 0.0;
  // Id 13 is one past the last. Info and value queries for it, and for CLAP_INVALID_ID, must fail.
  EXPECT_FALSE(params.get_info(&host->instance(), 13, &info));
  EXPECT_FALSE(params.get_value(&host->instance(), 13, &value));
  EXPECT_FALSE(params.get_value(&host->instance(), CLAP_INVALID_ID, &value));
}

TEST_F(ClapParamsTest, TextsAreTheEffectsDisplayAndLabel) {
  auto host = makeHost();
  auto vst = loadVst();
  ASSERT_NE(vst, nullptr);
  for (std::uint32_t i = 0; i < 13; ++i) {
    const bool stepped = kSteppedNames.count(vst->parameterName(static_cast<VstInt32>(i))) == 1;
    // The values cover both ends, the midpoint and 0.999, just below 1.
    for (const double value : {0.0, 0.25, 0.5, 0.7, 0.999, 1.0}) {
      // Stepped parameters take whole values only.
      const double effectValue = stepped ? (value >= 0.5 ? 1.0 : 0.0) : value;
      // For a stepped parameter the VST module gets the value rounded at 0.5 (0.25 becomes 0.0,
      // 0.7 becomes 1.0), while the CLAP side gets the raw value. Both must still give the same
      // text.
      EXPECT_EQ(host->text(i, value), vstText(*vst, static_cast<VstInt32>(i), static_cast<float>(effectValue)))
          << "parameter " << i << " at " << value;
    }
  }
  // Formatting a value changes nothing.
  EXPECT_EQ(host->value(2), 0.5);
  // Parameter 9 shows 0.5 as 20·log10(0.5) ≈ -6.02060, with five decimals and the dB label.
  EXPECT_EQ(host->text(9, 0.5), "-6.02060 dB");
  // Zero gain has no finite decibel value, so it is shown as "-oo dB".
  EXPECT_EQ(host->text(9, 0.0), "-oo dB");
}

TEST_F(ClapParamsTest, TextsGoBackToValuesThatShowTheSameText) {
  auto host = makeHost();
  const clap_plugin_params_t& params = host->params();
  for (std::uint32_t i = 0; i < 13; ++i) {
    // Each text must parse back to a value in 0..1 that prints the same text. The value may
    // differ: a stepped parameter at 0.333 shows the same text as 0.0.
    for (const double value : {0.0, 0.1, 0.333, 0.5, 0.7, 0.98765, 1.0}) {
      const std::string text = host->text(i, value);
      // -1.0 lies outside 0..1, so the range checks catch a call that reports success but never
      // writes back.
      double back = -1.0;
      ASSERT_TRUE(params.text_to_value(&host->instance(), i, text.c_str(), &back)) << i << " " << text;
      EXPECT_GE(back, 0.0);
      EXPECT_LE(back, 1.0);
      EXPECT_EQ(host->text(i, back), text) << "parameter " << i;
    }
  }
  double value = -1.0;
  const clap_id volume = idNamed(*host, "Volume");
  const clap_id drive = idNamed(*host, "Drive");
  const clap_id boost = idNamed(*host, "MCJ Boost");
  EXPECT_TRUE(params.text_to_value(&host->instance(), volume, "-6 dB", &value));
  // "-6 dB" parses to the linear gain 10^(-6/20) ≈ 0.501187, so Volume texts are read in decibels.
  EXPECT_NEAR(value, std::pow(10.0, -6.0 / 20.0), 1e-6);
  // Surrounding spaces are ignored, and "-oo" without a unit parses to zero gain.
  EXPECT_TRUE(params.text_to_value(&host->instance(), volume, " -oo ", &value));
  EXPECT_EQ(value, 0.0);
  // Drive has no unit, so a bare number is its value as it stands.
  EXPECT_TRUE(params.text_to_value(&host->instance(), drive, "0.5", &value));
  EXPECT_EQ(value, 0.5);
  EXPECT_TRUE(params.text_to_value(&host->instance(), boost, "1", &value));
  EXPECT_EQ(value, 1.0);
}

TEST_F(ClapParamsTest, BadTextsAndValuesAreRefused) {
  auto host = makeHost();
  const clap_plugin_params_t& params = host->params();
  const clap_id volume = idNamed(*host, "Volume");
  const clap_id drive = idNamed(*host, "Drive");
  const clap_id boost = idNamed(*host, "MCJ Boost");
  struct Case {
    clap_id id;
    const char* text;
  };
  // Each text must be refused: empty, not a number, outside 0..1, a unit Drive lacks, NaN, and a
  // Volume above 0 dB ("+3 dB" is a gain of about 1.41, past the maximum). Also refused are a
  // wrong unit, a stepped value of 2, and id 13, which is past the last.
  for (const Case& bad :
       {Case{drive, ""}, Case{drive, "abc"}, Case{drive, "1.5"}, Case{drive, "-0.1"}, Case{drive, "0.5 dB"},
        Case{drive, "nan"}, Case{volume, "+3 dB"}, Case{volume, "-6 Hz"}, Case{boost, "2"}, Case{13, "0.5"}}) {
    // 42.0 lies outside 0..1, so any write on refusal would show up.
    double value = 42.0;
    EXPECT_FALSE(params.text_to_value(&host->instance(), bad.id, bad.text, &value))
        << bad.id << " '" << bad.text << "'";
    EXPECT_EQ(value, 42.0);
  }
  // Only the first byte is 'x'; the other seven start as zero.
  char buffer[8] = {'x'};
  // A NaN value, a zero-sized buffer and an unknown id are each refused.
  EXPECT_FALSE(params.value_to_text(&host->instance(), drive, std::nan(""), buffer, sizeof buffer));
  EXPECT_FALSE(params.value_to_text(&host->instance(), drive, 0.5, buffer, 0));
  EXPECT_FALSE(params.value_to_text(&host->instance(), 13, 0.5, buffer, sizeof buffer));
  // A short buffer gets what fits and its terminator.
  ASSERT_TRUE(params.value_to_text(&host->instance(), volume, 0.5, buffer, 4));
  // "-6.02060 dB" cut to a 4-byte buffer keeps three characters plus the terminator, and the call
  // still reports success.
  EXPECT_STREQ(buffer, "-6.");
}

TEST_F(ClapParamsTest, HostValuesAreTakenWithinTheirRange) {
  auto host = makeHost();
  const clap_id drive = idNamed(*host, "Drive");
  const clap_id boost = idNamed(*host, "MCJ Boost");
  struct Case {
    clap_id id;
    double sent;
    double held;
  };
  // Each case gives the value sent and the value then held. 0.8 is held as the float 0.8f widened
  // back. Values past either end clamp, NaN becomes 0 and +inf becomes 1. The stepped Boost rounds
  // at 0.5, so 0.7 gives 1 and 0.2 gives 0. Ids 13 and CLAP_INVALID_ID are sent as well.
  for (const Case& c : {Case{drive, 0.8, static_cast<double>(0.8f)}, Case{drive, 1.7, 1.0}, Case{drive, -3.0, 0.0},
                        Case{drive, std::nan(""), 0.0}, Case{drive, HUGE_VAL, 1.0}, Case{boost, 0.7, 1.0},
                        Case{boost, 0.2, 0.0}, Case{13, 0.5, 0.0}, Case{CLAP_INVALID_ID, 0.5, 0.0}}) {
    const Change change{0, c.id, c.sent};
    const std::vector<OutEvent> events = host->flush({&change, 1});
    // Only ids in range can be read back; the unknown ids are checked only for producing no
    // events.
    if (c.id < 13) {
      EXPECT_EQ(host->value(c.id), c.held) << c.id << " sent " << c.sent;
    }
    // The host set it: nothing comes back.
    EXPECT_TRUE(events.empty()) << c.id;
  }
}

TEST_F(ClapParamsTest, ChannelRecallReachesTheHostAsValueEvents) {
  auto host = makeHost();
  auto vst = loadVst();
  ASSERT_NE(vst, nullptr);
  const clap_id channel = idNamed(*host, "Channel");
  const clap_id drive = idNamed(*host, "Drive");
  const clap_id volume = idNamed(*host, "Volume");
  // The first channel remembers Drive 0.8 and Volume 0.3.
  const Change first[] = {{0, drive, 0.8}, {0, volume, 0.3}};
  // Changes set by the host produce no events. The same values then go into the VST module so both
  // sides start alike.
  EXPECT_TRUE(host->flush(first).empty());
  vst->setParameter(static_cast<VstInt32>(drive), 0.8f);
  vst->setParameter(static_cast<VstInt32>(volume), 0.3f);

  // Switching to channel 1 and then back to 0 recalls each channel's stored values, so both
  // directions are checked.
  for (const double selected : {1.0, 0.0}) {
    std::map<clap_id, float> before;
    // The module's values are snapshotted before the switch. Whatever changes in the VST module,
    // apart from Channel itself, is what the CLAP side must announce.
    for (clap_id i = 0; i < 13; ++i) before[i] = vst->getParameter(static_cast<VstInt32>(i));
    vst->setParameter(static_cast<VstInt32>(channel), static_cast<float>(selected));
    std::map<clap_id, double> expected;
    for (clap_id i = 0; i < 13; ++i)
      if (i != channel && vst->getParameter(static_cast<VstInt32>(i)) != before[i])
        expected[i] = vst->getParameter(static_cast<VstInt32>(i));
    // The switch must change at least one parameter, or the comparison below would pass with
    // nothing told.
    ASSERT_FALSE(expected.empty());

    const Change change{0, channel, selected};
    std::map<clap_id, double> told;
    // Every event must be a value event. The map keeps the last value per id, and it must equal
    // the VST changes exactly, ids and widened float values both.
    for (const OutEvent& event : host->flush({&change, 1})) {
      EXPECT_EQ(event.type, CLAP_EVENT_PARAM_VALUE);
      told[event.id] = event.value;
    }
    EXPECT_EQ(told, expected) << "channel " << selected;
    // After each switch every CLAP value equals the VST value, including parameters that did not
    // change.
    for (clap_id i = 0; i < 13; ++i) EXPECT_EQ(host->value(i), vst->getParameter(static_cast<VstInt32>(i)));
  }
  // Back on channel 0, Drive again holds its remembered 0.8, stored as the float 0.8f.
  EXPECT_EQ(host->value(drive), static_cast<double>(0.8f));
}

TEST_F(ClapParamsTest, AChannelChangeInABlockSendsTheEightRecalledValuesAtItsFrame) {
  auto host = makeHost();
  // The first channel remembers a value of its own for each of the eight.
  const clap_id recallOrder[] = {0, 2, 4, 5, 6, 7, 9, 8};
  std::vector<Change> first;
  for (std::size_t i = 0; i < std::size(recallOrder); ++i)
    first.push_back({0, recallOrder[i], 0.1 + 0.05 * static_cast<double>(i)});
  EXPECT_TRUE(host->flush(first).empty());
  const Change toSecond{0, 1, 1.0};
  // A switch made through flush, outside processing, announces exactly the eight recalled values.
  EXPECT_EQ(host->flush({&toSecond, 1}).size(), std::size(recallOrder));

  // A maximum of 256 frames lets the single 256-frame block below fit.
  ASSERT_TRUE(host->activate(44100.0, 1, 256));
  Stereo in(256), out(256);
  std::vector<OutEvent> events;
  // outputPush refuses events once capacity is reached, so room is reserved up front; 64 is well
  // above the eight expected.
  events.reserve(64);
  // The switch back to channel 0 lands at frame 100 inside the block.
  const Change back{100, 1, 0.0};
  ASSERT_EQ(host->process(in.channels(), out.channels(), 256, {&back, 1}, events), CLAP_PROCESS_CONTINUE);
  // In the order of the recall, at the change's frame; Channel is the host's own.
  ASSERT_EQ(events.size(), std::size(recallOrder));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(events[i].id, recallOrder[i]);
    EXPECT_EQ(events[i].time, 100u);
    // Each value comes back as the float it was stored as, widened; for i = 2 that is float(0.2)
    // as a double.
    EXPECT_EQ(events[i].value, static_cast<double>(static_cast<float>(0.1 + 0.05 * static_cast<double>(i))));
  }
}

}  // namespace
}  // namespace claptest
