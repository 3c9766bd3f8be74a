// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's parameters: the thirteen with the VST 2.4 indices, names,
// labels, defaults and displays, text both ways, Bypass and the program
// change; values the effect changes by itself reach the host.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Vst3Fixture.h"

namespace vst3test {
namespace {

using Vst3ParamsTest = Vst3Fixture;

// Ids 0 to 12 are the effect's own VST 2.4 indices, as the first test checks; Bypass and the
// program follow at 13 and 14, and kRecalled lists ids in the order the host is expected to hear
// them.
constexpr ParamID kChannel = 1, kDrive = 2, kVolume = 9, kBypass = 13, kProgram = 14;
// The eight values a Channel change recalls.
constexpr ParamID kRecalled[] = {0, 2, 4, 5, 6, 7, 9, 8};

// Fifteen parameters in index order: the thirteen of the effect, then Bypass and the program; one
// past the end and a negative index are both refused, not clamped.
TEST_F(Vst3ParamsTest, TheParametersAreTheVstOnesWithBypassAndProgram) {
  auto host = makeHost();
  auto vst = loadVst();
  IEditController& edit = host->edit();
  ASSERT_EQ(edit.getParameterCount(), 15);
  for (int32 i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    ParameterInfo info{};
    ASSERT_EQ(edit.getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(host->title(info.id), vst->parameterName(i));
    std::string units;
    // Each TChar is cast to char one code unit at a time, so the comparison holds for labels whose
    // characters fit in one byte.
    for (const TChar* c = info.units; *c != 0; ++c) units.push_back(static_cast<char>(*c));
    EXPECT_EQ(units, vst->parameterLabel(i));
    // The default is whatever the freshly loaded effect reports, widened from float and compared
    // exactly.
    EXPECT_EQ(info.defaultNormalizedValue, static_cast<double>(vst->getParameter(i)));
    EXPECT_EQ(edit.getParamNormalized(info.id), info.defaultNormalizedValue);
    // Channel and the three switches have two steps.
    const bool twoState = i == 1 || i >= 10;
    // A stepCount of 1 means two discrete values; continuous parameters report 0.
    EXPECT_EQ(info.stepCount, twoState ? 1 : 0);
    // Exactly kCanAutomate, so no amp parameter carries the bypass, program-change or read-only
    // flags.
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
  }
  ParameterInfo bypass{}, program{};
  ASSERT_EQ(edit.getParameterInfo(13, bypass), kResultOk);
  EXPECT_EQ(bypass.id, kBypass);
  EXPECT_EQ(host->title(kBypass), "Bypass");
  EXPECT_EQ(bypass.stepCount, 1);
  EXPECT_NE(bypass.flags & ParameterInfo::kIsBypass, 0);
  ASSERT_EQ(edit.getParameterInfo(14, program), kResultOk);
  EXPECT_EQ(program.id, kProgram);
  // Nine steps give ten programs, 0 to 9, so program n sits at n/9 normalized.
  EXPECT_EQ(program.stepCount, 9);
  EXPECT_NE(program.flags & ParameterInfo::kIsProgramChange, 0);
  ParameterInfo none{};
  EXPECT_NE(edit.getParameterInfo(15, none), kResultOk);
  EXPECT_NE(edit.getParameterInfo(-1, none), kResultOk);
}

TEST_F(Vst3ParamsTest, TextsAreTheVstDisplaysAndReadBack) {
  auto host = makeHost();
  auto vst = loadVst();
  const double values[] = {0.0, 0.1, 0.25, 0.5, 0.731, 0.9, 1.0};
  for (ParamID id = 0; id < 13; ++id) {
    for (const double value : values) {
      SCOPED_TRACE(testing::Message() << "parameter " << id << " at " << value);
      // Switches hold only 0 or 1 in the effect, so the value is rounded at 0.5 before the effect
      // displays it (0.25 gives 0, 0.731 gives 1); the controller's text for the unrounded value
      // must still match.
      vst->setParameter(static_cast<VstInt32>(id),
                        id == 1 || id >= 10 ? (value >= 0.5 ? 1.0f : 0.0f) : static_cast<float>(value));
      const std::string text = host->text(id, value);
      EXPECT_EQ(text, vst->parameterDisplay(static_cast<VstInt32>(id)));
      // The round trip is checked on text, not value: several values can share one displayed text,
      // so only text to value to text must be stable.
      ParamValue back = -1.0;
      ASSERT_TRUE(host->valueOf(id, text, back));
      EXPECT_EQ(host->text(id, back), text);
    }
    // The 0.5 sentinel shows that every refused string, including out-of-range numbers like 1.5,
    // leaves the output untouched.
    ParamValue untouched = 0.5;
    for (const char* bad : {"", "abc", "2 volts", "1.5", "1.5e9"}) {
      EXPECT_FALSE(host->valueOf(id, bad, untouched)) << id << " '" << bad << "'";
    }
    EXPECT_EQ(untouched, 0.5);
  }
  EXPECT_EQ(host->text(kBypass, 0.0), "Off");
  EXPECT_EQ(host->text(kBypass, 1.0), "On");
  ParamValue value = 0.0;
  ASSERT_TRUE(host->valueOf(kBypass, "On", value));
  EXPECT_EQ(value, 1.0);
  // Programs by name.
  EXPECT_EQ(host->text(kProgram, 3.0 / 9.0), vst->programNameIndexed(3).value_or("?"));
  // A program's name reads back as its normalized value, so program 0 gives 0.0.
  ASSERT_TRUE(host->valueOf(kProgram, vst->programNameIndexed(0).value_or("?"), value));
  EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(host->valueOf(kProgram, "no such program", value));
  // Plain program values are indices: 3/9 normalized is program 3 and 3 maps back to exactly 3/9.
  EXPECT_EQ(host->edit().normalizedParamToPlain(kProgram, 3.0 / 9.0), 3.0);
  EXPECT_EQ(host->edit().plainParamToNormalized(kProgram, 3.0), 3.0 / 9.0);
}

// Output changes carry the frame of the input point that caused them, here 200, one per recalled
// value in kRecalled order, and each equals the controller's value afterwards.
TEST_F(Vst3ParamsTest, AChannelChangeInProcessTellsTheHostTheRecalledValuesAtItsFrame) {
  auto host = makeHost();
  ASSERT_TRUE(host->start(44100.0, 512));
  Stereo in(512), out(512);
  // Drive on the first channel, then the second channel at frame 200.
  const Point first[] = {{kDrive, 0, 0.9}};
  // Drive alone recalls nothing, so this block produces no output changes.
  ASSERT_EQ(host->process(in.channels(), out.channels(), 512, first), kResultOk);
  EXPECT_TRUE(host->outputChanges.points().empty());
  const Point second[] = {{kChannel, 200, 1.0}};
  ASSERT_EQ(host->process(in.channels(), out.channels(), 512, second), kResultOk);
  const std::vector<Point> told = host->outputChanges.points();
  ASSERT_EQ(told.size(), std::size(kRecalled));
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].id, kRecalled[i]);
    EXPECT_EQ(told[i].frame, 200);
    EXPECT_EQ(told[i].value, host->edit().getParamNormalized(told[i].id));
  }
  // The second channel's Drive is its own default again.
  EXPECT_EQ(host->edit().getParamNormalized(kDrive), 0.5);
  EXPECT_EQ(host->edit().getParamNormalized(kChannel), 1.0);
  // A change arriving through process reaches the host only as output changes, never through the
  // component handler.
  EXPECT_TRUE(host->calls.empty());
}

// A point that is no number changes nothing: not an amp parameter, not
// Bypass, not the program; an infinite one counts as the nearer end.
TEST_F(Vst3ParamsTest, QueuePointsThatAreNoNumberAreIgnored) {
  auto host = makeHost();
  ASSERT_TRUE(host->start(44100.0, 64));
  Stereo in(64), out(64);
  const Point set[] = {{kDrive, 0, 0.7}, {kBypass, 0, 1.0}, {kProgram, 0, 3.0 / 9.0}};
  ASSERT_EQ(host->process(in.channels(), out.channels(), 64, set), kResultOk);
  const double nan = std::nan("");
  // NaN for all three kinds, one at a nonzero frame, must leave the values the previous block set.
  const Point none[] = {{kDrive, 5, nan}, {kBypass, 0, nan}, {kProgram, 0, nan}};
  ASSERT_EQ(host->process(in.channels(), out.channels(), 64, none), kResultOk);
  // Drive is stored as a float, so the expectation widens 0.7f instead of using 0.7.
  EXPECT_EQ(host->edit().getParamNormalized(kDrive), static_cast<double>(0.7f));
  EXPECT_EQ(host->edit().getParamNormalized(kBypass), 1.0);
  EXPECT_EQ(host->edit().getParamNormalized(kProgram), 3.0 / 9.0);
  // Negative infinity on Volume is clamped to the nearer end, 0.
  const Point infinite[] = {{kVolume, 0, -INFINITY}};
  ASSERT_EQ(host->process(in.channels(), out.channels(), 64, infinite), kResultOk);
  EXPECT_EQ(host->edit().getParamNormalized(kVolume), 0.0);
}

TEST_F(Vst3ParamsTest, ValuesChangedOutsideProcessAreReadAgainByTheHost) {
  auto host = makeHost();
  auto vst = loadVst();
  IEditController& edit = host->edit();
  // A value of the host's own: nothing else changes, nothing to tell.
  ASSERT_EQ(edit.setParamNormalized(kVolume, 0.25), kResultOk);
  EXPECT_EQ(edit.getParamNormalized(kVolume), 0.25);
  EXPECT_TRUE(host->calls.empty());

  // Channel recalls eight values; a program brings all of them.
  struct Case {
    ParamID id;
    ParamValue value;
  };
  for (const Case c : {Case{kChannel, 1.0}, Case{kProgram, 4.0 / 9.0}}) {
    SCOPED_TRACE(c.id);
    host->calls.clear();
    // Both Channel 1.0 and program 4 change other values; the host is told once, through
    // restartComponent carrying kParamValuesChanged in the id field, not through per-parameter
    // edits.
    ASSERT_EQ(edit.setParamNormalized(c.id, c.value), kResultOk);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].name, "restartComponent");
    EXPECT_EQ(host->calls[0].id, static_cast<ParamID>(kParamValuesChanged));
  }
  // The VST 2.4 effect given the same three changes must end with the same thirteen values the
  // controller shows.
  vst->setParameter(9, 0.25f);
  vst->setParameter(1, 1.0f);
  vst->setProgram(4);
  for (ParamID id = 0; id < 13; ++id)
    EXPECT_EQ(edit.getParamNormalized(id), static_cast<double>(vst->getParameter(static_cast<VstInt32>(id)))) << id;
  EXPECT_EQ(edit.getParamNormalized(kProgram), 4.0 / 9.0);
}

}  // namespace
}  // namespace vst3test
