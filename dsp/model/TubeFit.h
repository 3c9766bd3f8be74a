// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tamzor::dsp {

// A fitted valve characteristic along one stage's load line: the plate-to-
// cathode voltage for a grid-to-cathode voltage v, as the rational function
//   (p0 + p1 v + ... + p6 v^6) / (1 + q1 v + ... + q6 v^6).
// The thirteen coefficients are stored interleaved: p0, q1, p1, q2, ..., q6, p6.
struct TubeFit {
  double coefficients[13];
};

// Stages on the 273.79 V supply.
extern const TubeFit plsTubeFit;
// Stages on the 278 V supply.
extern const TubeFit mcjTubeFit;

// Both polynomials by Horner's rule from the highest power down, then one
// division, on the coefficients c in the interleaved order of TubeFit: out[k]
// for coefficients c[k] at v[k], the N fits' steps taken side by side.
// Sample is double, or a type with the same arithmetic lane by lane.
template <int N, typename Sample>
inline void evaluateFits(const Sample* const (&c)[N], const Sample (&v)[N], Sample (&out)[N]) {
  Sample numerator[N];
  Sample denominator[N];
  for (int k = 0; k < N; ++k) {
    numerator[k] = c[k][12];
    denominator[k] = c[k][11];
  }
  for (int i = 10; i >= 2; i -= 2) {
    for (int k = 0; k < N; ++k) {
      numerator[k] = numerator[k] * v[k] + c[k][i];
      denominator[k] = denominator[k] * v[k] + c[k][i - 1];
    }
  }
  for (int k = 0; k < N; ++k) {
    numerator[k] = numerator[k] * v[k] + c[k][0];
    denominator[k] = denominator[k] * v[k] + 1.0;
    out[k] = numerator[k] / denominator[k];
  }
}

template <typename Sample>
inline Sample evaluateFit(const Sample (&c)[13], Sample v) {
  const Sample* const coefficients[1] = {c};
  const Sample at[1] = {v};
  Sample out[1];
  evaluateFits<1>(coefficients, at, out);
  return out[0];
}

inline double evaluate(const TubeFit& fit, double v) { return evaluateFit(fit.coefficients, v); }

}  // namespace tamzor::dsp
