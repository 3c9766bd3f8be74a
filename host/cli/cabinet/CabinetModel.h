// SPDX-License-Identifier: GPL-3.0-or-later
// Built-in cabinet voicings, generated at the render's sample rate from a
// speaker-and-cabinet filter model, so no recorded responses are shipped.
//
// The model is a cascade of second-order sections applied to a unit impulse,
// one section per physical effect:
//   box      high-pass at the enclosure's low cut-off: a closed box rolls off
//            steeply just below its resonance, an open back cancels more
//            bass, earlier and more gently (lower Q);
//   low      the speaker's resonance in the box: a peak near 100 Hz;
//   cone     two cone break-up peaks in the upper mids, where the paper stops
//            moving as one piece (the presence that cuts through);
//   roll-off two low-passes above the break-up: the cone and the
//            microphone pass little beyond 5 to 7 kHz (24 dB per octave);
//   mic      a high shelf for the microphone's position: on the dust cap is
//            brightest, towards the cone's edge and off axis darker.
//
// Voicing       box HP       low peak         cone peaks                   roll-off         mic shelf (>3 kHz)
// 4x12-closed   70 Hz Q0.8   105 Hz +6 dB     2.5 kHz +5 dB, 4 kHz +3 dB   5 kHz, 6.5 kHz   cap edge, -2 dB
// 2x12          75 Hz Q0.7   110 Hz +5 dB     2.2 kHz +4 dB, 3.6 kHz +4 dB 5.5 kHz, 7 kHz   on the cap, +1.5 dB
// 1x12-open     90 Hz Q0.6   118 Hz +4 dB     1.8 kHz +3 dB, 3.2 kHz +4 dB 6 kHz, 7.5 kHz   off axis, -5 dB
//
// The shapes the tests measure on the prepared (normalised) responses: a low
// peak between 85 and 140 Hz with 40 Hz at least 10 dB under it; the largest
// level between 1.5 and 5 kHz at least 2 dB over 1 kHz; 10 kHz at least
// 20 dB under 1 kHz, falling at least 18 dB from 8 to 16 kHz; the closed
// 4x12 with the most low end against 1 kHz and the open 1x12 with the least.
// Measured at 44.1 kHz (dB against 1 kHz):
//               low peak        40 Hz   break-up peak     10 kHz
// 4x12-closed   +5.7 @ 107 Hz   -9.5    +4.1 @ 2.5 kHz    -27.5
// 2x12          +3.7 @ 114 Hz   -11.5   +4.7 @ 3.5 kHz    -21.1
// 1x12-open     +0.9 @ 123 Hz   -15.5   +2.3 @ 1.8 kHz    -25.0
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/cabinet/CabinetResponse.h"

namespace tamzor::cli {

struct CabinetVoicing {
  const char* name;
  const char* description;
};

const std::vector<CabinetVoicing>& cabinetVoicings();

// The voicing's response at this rate, prepared (normalised unless raw), or
// nothing if no voicing has this name.
std::optional<CabinetResponse> builtInCabinet(const std::string& name, int sampleRate, bool normalise = true);

// "4x12-closed, 2x12, 1x12-open"
std::string cabinetNames();

}  // namespace tamzor::cli
