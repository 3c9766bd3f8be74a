// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/NoteReading.h"

#include <cmath>

namespace tamzor::play {

std::string NoteReading::name() const {
  static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Adding 12 before the second modulo keeps negative notes in range: note -1 gives 11, which is
  // B.
  return names[((midiNote % 12) + 12) % 12];
}

NoteReading noteReading(double frequency, double referenceA4) {
  const double semitones = 69.0 + 12.0 * std::log2(frequency / referenceA4);
  NoteReading reading;
  // At 445 Hz on a 440 reference this gives 69.196 semitones, which rounds to note 69 with +19.6
  // cents.
  reading.midiNote = static_cast<int>(std::lround(semitones));
  reading.cents = 100.0 * (semitones - reading.midiNote);
  return reading;
}

}  // namespace tamzor::play
