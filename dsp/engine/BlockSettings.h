// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every path of the engine shares: the settings of one block, the
// anti-denormal term, and the host samples in and out of the model.

#include "dsp/math/DetMath.h"
#include "dsp/model/PowerAmp.h"
#include "dsp/model/Preamp.h"
#include "dsp/model/ToneStack.h"

#include <cmath>

namespace tamzor::dsp {

// The anti-denormal terms of one configuration for the last samples of a
// block (remaining = 0 .. size - 1), computed once when the rate changes, so
// the audio path reads them instead of evaluating the sine per sample.
struct AntiDenormalTable {
  const double* values = nullptr;
  int size = 0;
};

// Everything the model needs that stays fixed for one block.
struct BlockSettings {
  double input;
  double low;
  double mid;
  double high;
  double contour;
  double volume;
  PowerAmpGains gains;
  PreampControls preamp;
  AntiDenormalTable antiDenormal;
};

// Recomputes the tone stack's coefficients for the block's controls if they
// changed, so that the block's samples need only be filtered: what its own
// step does before the first sample of the block.
inline void prepareToneStack(ToneStack& stack, const BlockSettings& settings) {
  updateControls(stack, settings.low, settings.mid, settings.high, settings.contour);
}

// Amplitude of the tiny sine added to the input against denormals.
inline constexpr double antiDenormalAmplitude = 1e-10;

// Anti-denormal term for the sample that has `remaining` samples after it in
// its block: restarts with every block and is exactly 0 at its last sample.
inline double antiDenormalTerm(double samplePeriod, int remaining) {
  return antiDenormalAmplitude * detmath::sin(6283.19304 * samplePeriod * static_cast<double>(remaining));
}

inline void fillAntiDenormalTable(double* values, int size, double samplePeriod) {
  for (int remaining = 0; remaining < size; ++remaining) {
    values[remaining] = antiDenormalTerm(samplePeriod, remaining);
  }
}

// The same value as antiDenormalTerm(samplePeriod, remaining), from the
// table where it reaches.
inline double antiDenormalTerm(const AntiDenormalTable& table, double samplePeriod, int remaining) {
  return remaining < table.size ? table.values[remaining] : antiDenormalTerm(samplePeriod, remaining);
}

// The largest host sample the model takes as it is, 80 dB above full scale;
// a larger one is taken at this size. Without a ceiling a single enormous
// sample silences the amp for seconds or for good: grid current in
// proportion to the sample charges the cathode capacitor of the PLS normal
// input stage (820 ohm, 330 uF, 0.27 s), which then holds the valve in
// cut-off for 0.62 s per decade of the sample's size; the coupling high-pass
// after the MCJ first stage (32 ms) follows a plate swing of the same size;
// and near the float range the valve fit's polynomials overflow, leaving a
// NaN in the coupling state for good. From this size the amp is back within
// a few hundredths of a second, and no real signal comes near it.
inline constexpr double modelInputCeiling = 1e4;

// A host input sample as the model sees it: a sample that is not finite
// counts as silence, so no NaN or infinity can reach the recursive states,
// and one beyond the ceiling counts at the ceiling.
inline float modelInput(float hostSample, double antiDenormal) {
  double sample = std::isfinite(hostSample) ? static_cast<double>(hostSample) : 0.0;
  if (sample > modelInputCeiling) {
    sample = modelInputCeiling;
  } else if (sample < -modelInputCeiling) {
    sample = -modelInputCeiling;
  }
  return static_cast<float>(sample + antiDenormal);
}

// The output stage: three times Volume, rounded to the host's float.
inline float outputSample(double volume, float d) {
  return static_cast<float>(volume * (3.0 * static_cast<double>(d)));
}

}  // namespace tamzor::dsp
