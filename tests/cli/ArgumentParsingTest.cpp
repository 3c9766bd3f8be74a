// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line splitting, numbers and parameter assignments as typed by users.
#include <gtest/gtest.h>

#include "host/cli/commands/CommandLine.h"
#include "host/cli/commands/NumberParsing.h"
#include "host/cli/session/PluginSettings.h"

namespace tamzor::cli {
namespace {

// As the tests below show, --block takes one value and may appear once, --set takes a value and
// may repeat, and --bank is a bare flag.
const std::vector<OptionRule> rules{{"--block", true, false}, {"--set", true, true}, {"--bank", false, false}};

TEST(CommandLine, SeparatesPositionalsAndOptionsInBothSpellings) {
  // "--" ends option parsing, so "--odd" becomes a positional, and "--set=Drive=0.5" splits at the
  // first '=', giving the value "Drive=0.5".
  Outcome<ParsedArguments> parsed = parseArguments(
      {"in.wav", "--block", "256", "--set=Drive=0.5", "out.wav", "--set", "Low=1", "--bank", "--", "--odd"}, rules,
      "render");
  ASSERT_TRUE(parsed.ok()) << parsed.failure().message;
  EXPECT_EQ(parsed->positionals, (std::vector<std::string>{"in.wav", "out.wav", "--odd"}));
  EXPECT_EQ(*parsed->value("--block"), "256");
  EXPECT_EQ(parsed->values("--set"), (std::vector<std::string>{"Drive=0.5", "Low=1"}));
  EXPECT_TRUE(parsed->has("--bank"));
  EXPECT_FALSE(parsed->helpRequested);
  // "-h" is accepted even though it is not among the rules.
  EXPECT_TRUE(parseArguments({"-h"}, rules, "render")->helpRequested);
}

TEST(CommandLine, RefusesMisusedOptions) {
  // Each message is a fragment searched for within the failure text, so the surrounding wording
  // may change without breaking the test.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--frobnicate"}, "unknown option '--frobnicate' for render"},
      {{"--block", "1", "--block", "2"}, "given more than once"},
      {{"--block"}, "needs a value"},
      {{"--bank=1"}, "takes no value"},
  };
  for (const auto& [arguments, message] : cases) {
    Outcome<ParsedArguments> parsed = parseArguments(arguments, rules, "render");
    ASSERT_FALSE(parsed.ok()) << message;
    EXPECT_EQ(parsed.failure().code, ExitCode::usage);
    EXPECT_NE(parsed.failure().message.find(message), std::string::npos) << parsed.failure().message;
  }
}

TEST(NumberParsing, WholeNumbersMustBeWholeAndInRange) {
  EXPECT_EQ(*parseWholeNumber("512", "--block", 1, 65536), 512);
  // Only plain decimal digits pass: a leading space, a decimal point, a hex prefix or trailing
  // letters are all refused.
  for (const char* text : {"", "abc", "12x", " 5", "5.0", "0x10"})
    EXPECT_NE(parseWholeNumber(text, "--block", 1, 65536).failure().message.find("is not a whole number"),
              std::string::npos)
        << text;
  // The range is inclusive, 1 to 65536; a value too large for any integer is reported as out of
  // range rather than as not a whole number.
  for (const char* text : {"0", "-3", "65537", "99999999999999999999"})
    EXPECT_NE(parseWholeNumber(text, "--block", 1, 65536).failure().message.find("out of range"), std::string::npos)
        << text;
}

TEST(NumberParsing, UnitValuesAreFiniteNumbersFromZeroToOne) {
  // A sign and an exponent are both accepted.
  EXPECT_DOUBLE_EQ(*parseUnitValue("0.25", "v"), 0.25);
  EXPECT_DOUBLE_EQ(*parseUnitValue("+1", "v"), 1.0);
  EXPECT_DOUBLE_EQ(*parseUnitValue("1e-1", "v"), 0.1);
  // nan and inf are refused as not numbers, not as out of range, and a decimal comma is refused
  // too.
  for (const char* text : {"", "abc", "0.5dB", "nan", "inf", "1,5"})
    EXPECT_NE(parseUnitValue(text, "v").failure().message.find("is not a number"), std::string::npos) << text;
  for (const char* text : {"-0.1", "1.0001", "2"})
    EXPECT_NE(parseUnitValue(text, "v").failure().message.find("outside 0 to 1"), std::string::npos) << text;
}

TEST(ParameterSetting, SplitsNameAndValueAtTheFirstEquals) {
  // Spaces inside the name are kept; 0.75 is exactly representable, so the float comparison is
  // exact.
  Outcome<ParameterSetting> setting = parseParameterSetting("Power Amp=0.75");
  ASSERT_TRUE(setting.ok());
  EXPECT_EQ(setting->name, "Power Amp");
  EXPECT_EQ(setting->value, 0.75f);
  EXPECT_NE(parseParameterSetting("Drive").failure().message.find("expects NAME=VALUE"), std::string::npos);
  // An empty name is refused the same way as a missing '='.
  EXPECT_NE(parseParameterSetting("=0.5").failure().message.find("expects NAME=VALUE"), std::string::npos);
  // The failure names the option and the parameter as well as the bad text.
  EXPECT_NE(parseParameterSetting("Drive=loud").failure().message.find("--set Drive: 'loud' is not a number"),
            std::string::npos);
}

}  // namespace
}  // namespace tamzor::cli
