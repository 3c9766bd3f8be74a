// SPDX-License-Identifier: GPL-3.0-or-later
// A frequency as a tuner shows it: the nearest note of the equal-tempered
// scale on the reference A4, its octave (A4 = 440 Hz by default, middle C
// is C4) and how many cents the frequency lies above (+) or below (-) it.
#pragma once

#include <string>

namespace tamzor::play {

struct NoteReading {
  int midiNote = 0;          // 69 is A4
  double cents = 0.0;        // -50 to +50
  std::string name() const;  // "A", "C#", ...
  int octave() const { return midiNote / 12 - 1; }
  // Within ±2 cents: in tune, as the strip shows it.
  bool inTune() const { return cents > -2.0 && cents < 2.0; }

  friend bool operator==(const NoteReading&, const NoteReading&) = default;
};

NoteReading noteReading(double frequency, double referenceA4);

// The reference's range, for --tuning-a4 and the saved state.
inline constexpr double lowestReference = 400.0;
inline constexpr double highestReference = 480.0;

}  // namespace tamzor::play
