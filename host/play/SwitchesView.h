// SPDX-License-Identifier: GPL-3.0-or-later
// What the strip and the status line show of the switches around the amp:
// the tuner and the note it hears, the gate and whether it is shut now, the
// mute.
#pragma once

#include <optional>

#include "host/play/NoteReading.h"

namespace tamzor::play {

struct SwitchesView {
  bool tuner = false;
  bool tunerMutes = false;  // the tuner is on and silences the output
  std::optional<NoteReading> note;
  bool gate = false;
  double gateThresholdDb = 0.0;
  bool gateClosed = false;
  bool muted = false;

  friend bool operator==(const SwitchesView&, const SwitchesView&) = default;
};

}  // namespace tamzor::play
