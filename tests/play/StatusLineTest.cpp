// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's text.
#include <gtest/gtest.h>

#include "host/play/StatusLine.h"
#include <cmath>

namespace {

using tamzor::play::StatusFigures;
using tamzor::play::statusText;

TEST(StatusLineTest, ShowsLoadXrunsPeakProgramAndLatency) {
  StatusFigures figures;
  figures.dspLoadPercent = 12.34f;
  figures.xruns = 2;
  figures.inputPeak = 0.125f;
  figures.program = 3;
  figures.programName = "Lead";
  figures.latencyMs = 5.333;
  // A peak of 0.125 is 20·log10(0.125) ≈ -18.06, shown as -18.1; 12.34 becomes 12.3, program 3 is
  // padded to 03, and 5.333 ms becomes 5.3.
  EXPECT_EQ(statusText(figures), "DSP 12.3% | xruns 2 | in -18.1 dBFS | 03 Lead | latency 5.3 ms");
  figures.inputPeak = 1.0f;
  figures.clipped = true;
  // A peak of 1.0 is 0 dBFS, and the clipped flag adds CLIP after it.
  EXPECT_NE(statusText(figures).find("in 0.0 dBFS CLIP"), std::string::npos);
  figures.inputPeak = 0.0f;
  // A zero peak has no finite level and shows -inf.
  EXPECT_NE(statusText(figures).find("in -inf dBFS"), std::string::npos);
  figures.serverLost = true;
  // A lost server puts "no JACK server" at the very start of the line.
  EXPECT_EQ(statusText(figures).rfind("no JACK server", 0), 0u);
}

TEST(StatusLineTest, ShowsTheTunerTheGateAndTheMuteWhenOn) {
  StatusFigures figures;
  figures.programName = "Clean";
  const std::string plain = statusText(figures);
  EXPECT_EQ(plain.find("tuner"), std::string::npos);
  tamzor::play::SwitchesView& switches = figures.switches;
  switches.tuner = true;
  // With the tuner on but no note read, it shows "--".
  EXPECT_EQ(statusText(figures), plain + " | tuner --");
  // A frequency 3.2 cents below 110 Hz, read against A4 = 440, rounds to "A2 -3c".
  switches.note = tamzor::play::noteReading(110.0 * std::pow(2.0, -3.2 / 1200.0), 440.0);
  switches.gate = true;
  switches.gateThresholdDb = -55.0;
  switches.gateClosed = true;
  switches.muted = true;
  EXPECT_EQ(statusText(figures), plain + " | tuner A2 -3c | gate -55 dB closed | MUTE");
  switches.gateClosed = false;
  switches.tuner = false;
  switches.muted = false;
  EXPECT_EQ(statusText(figures), plain + " | gate -55 dB open");
}

}  // namespace
