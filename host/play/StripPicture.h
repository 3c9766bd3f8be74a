// SPDX-License-Identifier: GPL-3.0-or-later
// The strip under the panel in play's window, 660 x 48 pixels in the
// panel's dark style, drawn with the toolkit's own compositor:
//   TUNER  the note, its octave and a bar of cents (-50 to +50) with a
//          needle; a green centre mark within ±2 cents; "MUTES" while it
//          mutes the output
//   GATE   on or off, the threshold, OPEN or CLOSED
//   MUTE   a red lamp while muted
//   IN/OUT level meters, -60 to 0 dBFS
// Each of the first three is a switch: a click on its box turns it on or off
// (and the wheel over the gate's box moves its threshold by 1 dB a step).
#pragma once

#include <cstdint>
#include <optional>

#include "gui/CGeometry.h"
#include "gui/PixelImage.h"
#include "host/play/SwitchesView.h"

namespace tamzor::play {

inline constexpr int stripWidth = 660;
inline constexpr int stripHeight = 48;

struct StripView {
  SwitchesView switches;
  float inputPeak = 0.0f;  // linear
  float outputPeak = 0.0f;

  friend bool operator==(const StripView&, const StripView&) = default;
};

enum class StripControl { tuner, gate, mute };

gui::PixelImage paintStrip(const StripView& view);

// The switch whose box holds `where`, if any.
std::optional<StripControl> stripControlAt(CPoint where);

// Where the note's name and octave are drawn.
CRect stripNoteArea();

}  // namespace tamzor::play
