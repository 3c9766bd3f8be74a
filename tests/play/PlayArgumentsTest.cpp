// SPDX-License-Identifier: GPL-3.0-or-later
// `tamzor play`'s command line: what it refuses before it looks for a server.
#include <gtest/gtest.h>

#include "host/cli/commands/Commands.h"

namespace {

// Each case is a command line that runPlay must reject as a usage error whose message contains the
// paired text; "--program x" is paired only with "--program", so that case checks just that the
// option is named.
TEST(PlayArgumentsTest, MistakesAreUsageErrorsNamingTheProblem) {
  const std::vector<std::pair<tamzor::cli::Arguments, const char*>> cases = {
      {{"--out", "system:playback_1"}, "--out expects two ports"},
      {{"--in", "a,b,c"}, "--in takes at most 2 ports"},
      {{"--in", "a,"}, "--in expects PORT[,PORT]"},
      {{"--no-connect", "--in", "a"}, "--no-connect cannot be used with --in or --out"},
      {{"--name", ""}, "--name needs a client name"},
      {{"--program", "x"}, "--program"},
      {{"--set", "Drive"}, "--set expects NAME=VALUE"},
      {{"--gain", "3"}, "unknown option '--gain'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--gate", "loud"}, "--gate: 'loud' is not a number (or off)"},
      {{"--gate", "-120"}, "--gate: -120 is outside -100 to 0"},
      {{"--gate", "6"}, "--gate: 6 is outside -100 to 0"},
      {{"--tuning-a4", "300"}, "--tuning-a4: 300 is outside 400 to 480"},
      {{"--tuning-a4", "nan"}, "--tuning-a4: 'nan' is not a number"},
  };
  // runPlay is called in this process with the arguments alone, so each case passes only if the
  // mistake is reported before anything is started.
  for (const auto& [arguments, message] : cases) {
    const tamzor::cli::Status failure = tamzor::cli::runPlay(arguments);
    // A Status that tests true carries a failure; an empty one means the arguments were accepted,
    // which fails the case with its expected message.
    ASSERT_TRUE(failure) << message;
    EXPECT_EQ(failure->code, tamzor::cli::ExitCode::usage) << message;
    // A substring match, so the real message may add more around the expected text.
    EXPECT_NE(failure->message.find(message), std::string::npos) << failure->message;
  }
}

}  // namespace
