// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/model/Biquad.h"

#include "dsp/math/DetMath.h"

#include <cmath>
#include <numbers>

namespace tamzor::dsp {

namespace {

// Bilinear transform with the corner prewarped: K = tan(pi f / fs), and the
// denominator shared by every kind of section.
double designDenominator(Biquad& section, double f, double Q, double fs) {
  const double K = detmath::tan(std::numbers::pi * f / fs);
  const double K2 = K * K;
  // a0 is not stored: g = 1 / a0 scales the whole sum in biquadStep. Example: f = fs / 4 gives K =
  // 1, and with Q = 0.5, a0 = 4 and a1 = a2 = 0.
  const double a0 = 1.0 + K / Q + K2;
  section.a1 = 2.0 * (K2 - 1.0);
  section.a2 = 1.0 - K / Q + K2;
  section.g = 1.0 / a0;
  return K;
}

// Sets both taps of each history, as if x had always been the input and y the output.
void setHistory(Biquad& section, double x, double y) {
  section.x1 = x;
  section.x2 = x;
  section.y1 = y;
  section.y2 = y;
}

}  // namespace

void designLowpass(Biquad& section, double f, double Q, double fs) {
  const double K = designDenominator(section, f, Q, fs);
  const double K2 = K * K;
  section.b0 = K2;
  section.b1 = 2.0 * K2;
  section.b2 = K2;
  setHistory(section, 0.0, 0.0);
}

void designLowShelf(Biquad& section, double f, double Q, double G, double fs) {
  const double K = designDenominator(section, f, Q, fs);
  const double K2 = K * K;
  // G is a linear gain: G = 0.5 gives root = 1.
  const double root = detmath::sqrt(2.0 * G);
  section.b0 = 1.0 + root * K + G * K2;
  section.b1 = 2.0 * (G * K2 - 1.0);
  section.b2 = 1.0 - root * K + G * K2;
  setHistory(section, 0.0, 0.0);
}

void designHighpass(Biquad& section, double f, double Q, double fs) {
  designDenominator(section, f, Q, fs);
  section.b0 = 1.0;
  section.b1 = -2.0;
  section.b2 = 1.0;
  // Since b0 + b1 + b2 = 0, a constant input equal to the preset yields 0 from the first sample,
  // with no start-up transient.
  setHistory(section, highpassInputPreset, 0.0);
}

}  // namespace tamzor::dsp
