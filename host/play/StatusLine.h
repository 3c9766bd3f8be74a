// SPDX-License-Identifier: GPL-3.0-or-later
// The status line on a terminal, redrawn in place once a second (ten times
// a second while the tuner is on):
//   DSP 12.3% | xruns 0 | in -18.2 dBFS | 03 Lead | latency 5.3 ms
// with "CLIP" after the input peak when the input reached full scale since
// the last line, and then what is on around the amp: "tuner A2 -3c" (or
// "tuner --" without a note), "gate -55 dB closed" (or "open"), "MUTE".
// Shown only when standard output is a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "host/play/SwitchesView.h"

namespace tamzor::play {

struct StatusFigures {
  float dspLoadPercent = 0.0f;
  unsigned long xruns = 0;
  float inputPeak = 0.0f;  // linear, since the last line
  bool clipped = false;
  int program = 0;
  std::string programName;
  double latencyMs = 0.0;
  bool serverLost = false;
  SwitchesView switches;
};

std::string statusText(const StatusFigures& figures);

class StatusLine {
public:
  explicit StatusLine(bool shown, std::FILE* output = stdout) : enabled(shown), stream(output) {}
  void show(const StatusFigures& figures);
  // Clears the line so that a message can be written.
  void clear();
  bool shown() const { return drawn; }

private:
  bool enabled;
  std::FILE* stream;
  bool drawn = false;
};

}  // namespace tamzor::play
