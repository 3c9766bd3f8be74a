// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter table: each parameter's name, label, kind and default, its
// display at a few values, and the way back from each display to a value
// that shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/EffectCore.h"
#include "core/Parameters.h"

namespace {

using namespace tamzor::core;

// Builds the display text into a zero-filled buffer with one byte beyond kDisplayLength, so the
// result ends in a terminator as long as displayText writes no more than kDisplayLength
// characters.
std::string shown(int index, float value) {
  char text[kDisplayLength + 1] = {};
  displayText(index, value, text);
  return text;
}

// One row per parameter: what the table must hold for it, plus one sample value and the exact text
// that value must display.
struct Row {
  int index;
  const char* name;
  const char* label;
  ParameterKind kind;
  float defaultValue;
  // A value and its display.
  float value;
  const char* display;
};

// The expected texts show digits cut rather than rounded: 0.7f lies just below 0.7 and shows
// 0.699999, and 0.98765f shows 0.987649. Volume alone is shown in dB, so 0.1 gives 20 log10(0.1) =
// -20, still eight characters wide.
constexpr Row kRows[] = {
    {kInput, "Input", "", ParameterKind::continuous, 0.5f, 0.25f, "0.250000"},
    {kChannel, "Channel", "", ParameterKind::stepped, 0.0f, 1.0f, "1.000000"},
    {kDrive, "Drive", "", ParameterKind::continuous, 0.5f, 0.8f, "0.800000"},
    {kMixPls, "Mix PLS", "", ParameterKind::continuous, 0.5f, 0.7f, "0.699999"},
    {kLow, "Low", "", ParameterKind::continuous, 0.5f, 0.0f, "0.000000"},
    {kMid, "Mid", "", ParameterKind::continuous, 0.5f, 0.333f, "0.333000"},
    {kHigh, "High", "", ParameterKind::continuous, 0.5f, 1.0f, "1.000000"},
    {kContour, "Contour", "", ParameterKind::continuous, 0.5f, 0.1f, "0.100000"},
    {kPowerAmp, "Power Amp", "", ParameterKind::continuous, 0.5f, 0.98765f, "0.987649"},
    {kVolume, "Volume", "dB", ParameterKind::continuous, 0.5f, 0.1f, "-20.0000"},
    {kMonoStereo, "Mono/Stereo", "", ParameterKind::toggle, 0.0f, 1.0f, "1.000000"},
    {kLowHighQ, "LowQ/HighQ", "", ParameterKind::toggle, 0.0f, 0.0f, "0.000000"},
    {kMcjBoost, "MCJ Boost", "", ParameterKind::toggle, 0.0f, 1.0f, "1.000000"},
};

TEST(ParameterTableTest, EachParameterIsDescribedOnce) {
  // The rows must cover the whole table, so a parameter added without a row fails here before any
  // other check.
  ASSERT_EQ(std::size(kRows), static_cast<std::size_t>(kNumParameters));
  const EffectCore core;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const ParameterInfo* info = parameterAt(row.index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, row.index);
    EXPECT_STREQ(info->name, row.name);
    EXPECT_STREQ(info->label, row.label);
    EXPECT_EQ(info->kind, row.kind);
    EXPECT_EQ(info->defaultValue, row.defaultValue);
    // A freshly built core must start each parameter at the table's default.
    EXPECT_EQ(core.parameter(row.index), row.defaultValue);
    // Lookup by name must return the very same table entry, not just an equal one.
    EXPECT_EQ(parameterNamed(row.name), info);
    EXPECT_EQ(shown(row.index, row.value), row.display);
  }
  int perChannel = 0;
  for (const ParameterInfo& info : kParameters) perChannel += info.perChannel ? 1 : 0;
  // The number of parameters flagged perChannel is pinned at eight.
  EXPECT_EQ(perChannel, 8);
  EXPECT_EQ(parameterAt(-1), nullptr);
  EXPECT_EQ(parameterAt(kNumParameters), nullptr);
  // Name lookup is exact: lower-case "drive" does not find "Drive", and an empty name finds
  // nothing.
  EXPECT_EQ(parameterNamed("drive"), nullptr);
  EXPECT_EQ(parameterNamed(""), nullptr);
}

TEST(ParameterTableTest, TextsGoBackToTheFirstValueThatShowsThem) {
  for (const ParameterInfo& info : kParameters) {
    for (const float value : {0.0f, 0.1f, 0.333f, 0.5f, 0.7f, 0.98765f, 1.0f}) {
      // Two-state parameters are first put through switchState, so only states they can really
      // hold are displayed and read back.
      const float taken = isTwoState(info) ? static_cast<float>(switchState(value)) : value;
      const std::string text = shown(info.index, taken);
      SCOPED_TRACE(std::string(info.name) + " " + text);
      double back = -1.0;
      // Every text the display produces must be accepted, and the value read back must display the
      // same text again.
      ASSERT_TRUE(valueOfText(info.index, text, back));
      EXPECT_EQ(shown(info.index, static_cast<float>(back)), text);
      // The first such value: the float below it shows less.
      if (back > 0.0 && !isTwoState(info)) {
        EXPECT_NE(shown(info.index, std::nextafter(static_cast<float>(back), 0.0f)), text);
      }
    }
  }
}

TEST(ParameterTableTest, TextsWithLabelsAndWordsOrNoValueAtAll) {
  struct Case {
    int index;
    const char* text;
    bool taken;
    double value;
  };
  // Accepted: spaces and a plus sign around the number, "-oo" for zero volume, a "dB" label in
  // either case ("0 DB" is gain 1.0), and in-between values rounded to a state (0.7 turns the
  // boost on, 0.2 picks channel 0). Refused: empty text, words, values outside 0 to 1, a label on
  // a parameter that has none, "nan", a gain above 0 dB, a wrong unit, 2 for a toggle, and an
  // index past the table.
  for (const Case& c :
       {Case{kDrive, "0.5", true, 0.5}, Case{kDrive, " +0.25 ", true, 0.25}, Case{kVolume, "-oo", true, 0.0},
        Case{kVolume, "0 DB", true, 1.0}, Case{kMcjBoost, "0.7", true, 1.0}, Case{kChannel, "0.2", true, 0.0},
        Case{kDrive, "", false, 0.0}, Case{kDrive, "abc", false, 0.0}, Case{kDrive, "1.5", false, 0.0},
        Case{kDrive, "-0.1", false, 0.0}, Case{kDrive, "0.5 dB", false, 0.0}, Case{kDrive, "nan", false, 0.0},
        Case{kVolume, "+3 dB", false, 0.0}, Case{kVolume, "-6 Hz", false, 0.0}, Case{kMcjBoost, "2", false, 0.0},
        Case{kNumParameters, "0.5", false, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.index) + " '" + c.text + "'");
    // The 42.0 sentinel shows that a refused text leaves the output value untouched.
    double value = 42.0;
    EXPECT_EQ(valueOfText(c.index, c.text, value), c.taken);
    EXPECT_EQ(value, c.taken ? c.value : 42.0);
  }
  double volume = 0.0;
  ASSERT_TRUE(valueOfText(kVolume, "-6 dB", volume));
  // A gain in dB turns into a linear value: -6 dB gives 10^(-6/20), about 0.501.
  EXPECT_NEAR(volume, std::pow(10.0, -6.0 / 20.0), 1e-6);
}

TEST(ParameterTableTest, TheDriveCurveIsTheSpecifiedPolynomial) {
  // The curve is pinned at both ends and the middle; the value at 0 must match exactly, not just
  // within a tolerance.
  EXPECT_EQ(driveCurveOf(0.0f), 0.089125);
  EXPECT_NEAR(driveCurveOf(0.5f), 0.29855, 1e-15);
  EXPECT_NEAR(driveCurveOf(1.0f), 1.000025, 1e-15);
}

}  // namespace
