// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/math/DetMath.h"
#include "dsp/math/SampleOperations.h"
#include "dsp/model/TubeFit.h"

#include <type_traits>

namespace tamzor::dsp {

// One common-cathode triode gain stage: grid resistor with square-law grid
// conduction, bypassed cathode resistor, plate load on the supply, the plate
// following a fitted characteristic, and an RC coupling high-pass at the output.
// Input and output are signal voltages around the rest point; the stage inverts.
// All values in SI units (ohm, farad, volt, ampere).
struct TriodeStage {
  double Rg;     // grid resistor
  double Rk;     // cathode resistor
  double Ck;     // cathode bypass capacitor
  double Vs;     // supply voltage
  double Ra;     // plate load resistor
  double Ia;     // plate current
  double Ig;     // grid current
  double Vg;     // grid voltage
  double Vk;     // cathode voltage
  double Vp;     // plate voltage
  double y;      // last output of the coupling high-pass
  double Rs;     // coupling series resistance
  double Rl;     // coupling load resistance
  double Cc;     // coupling capacitor
  double h;      // grid-current factor, 0.00375 Rg
  TubeFit fit;   // the stage's own copy of its valve characteristic
  double gRg;    // 1 / Rg
  double gRa;    // 1 / Ra
  double kk;     // cathode node coefficient (depends on the rate)
  double h2inv;  // 1 / (2 h)
  double kc;     // coupling high-pass coefficient (depends on the rate)
};

// Grid-to-cathode voltage below which the valve is cut off.
inline constexpr double triodeCutoffVoltage = -8.8;

// The valve fits of the N stages at the grid-to-cathode voltages u[k], into
// fitted[k]. One double evaluates a stage's fit only above cut-off, where it
// is used; lanes evaluate every stage's fit, their steps side by side.
template <int N, typename Stage, typename Sample>
[[gnu::always_inline]] inline void evaluateFitsAboveCutoff(const Stage* s, const Sample (&u)[N], Sample (&fitted)[N]) {
  if constexpr (std::is_same_v<Sample, double>) {
    for (int k = 0; k < N; ++k) {
      fitted[k] = u[k] < triodeCutoffVoltage ? 0.0 : evaluateFit(s[k].fit.coefficients, u[k]);
    }
  } else {
    const Sample* fits[N];
    for (int k = 0; k < N; ++k) {
      fits[k] = s[k].fit.coefficients;
    }
    evaluateFits<N>(fits, u, fitted);
  }
}

// Stores the components, finds the rest point by twenty damped fixed-point
// passes starting from the plate voltage Vp0, clears the signal state and
// computes every derived value for the oversampled rate fs.
void design(TriodeStage& stage, double Rg, double Rk, double Ck, double Vs, double Ra, double Vp0, double Rs, double Rl,
            double Cc, const TubeFit& fit, double fs);

// Recomputes the two rate-dependent coefficients for the sample period T;
// components, rest point and state stay as they are.
inline void refreshRate(TriodeStage& stage, double T) {
  stage.kk = stage.Rk * T / (stage.Ck * stage.Rk + T);
  const double tau = (stage.Rs + stage.Rl) * stage.Cc;
  stage.kc = tau / (tau + T);
}

// Steps the N stages s[k] by one sample each at the oversampled rate fs,
// stages that do not feed each other within one sample: x[k] is stage k's
// grid signal on entry and its output signal on return. Written once for a
// TriodeStage on double and for its lanes form on Lanes (several stages or
// sides at once, dsp/engine/ElementLanesSse2.h): per lane the same IEEE
// operations in the same order, the stages' independent chains interleaved.
// Grid current and cut-off are selections by a mask; the square root of grid
// conduction is skipped when no lane conducts, and one double skips the
// valve fit below cut-off.
template <int N, typename Stage, typename Sample>
[[gnu::always_inline]] inline void stepTriodes(Stage* s, Sample* x, double fs) {
  Sample Vk[N], VpOld[N], Ig[N], u[N];
  for (int k = 0; k < N; ++k) {
    const Sample v = x[k];
    Vk[k] = s[k].Vk;
    VpOld[k] = s[k].Vp;
    const auto belowCathode = isBelow(v - Vk[k], 0.0);
    Sample Vg = v;
    if (!allOf(belowCathode)) {
      const Sample h = s[k].h;
      const Sample conducting =
          (squareRoot(1.0 - 4.0 * h * Vk[k] + 4.0 * h * v) + (2.0 * h * Vk[k] - 1.0)) * s[k].h2inv;
      Vg = select(belowCathode, v, conducting);
    }
    s[k].Vg = Vg;
    Ig[k] = (v - Vg) * s[k].gRg;
    s[k].Ig = Ig[k];
    u[k] = Vg - Vk[k];
  }
  Sample fitted[N];
  evaluateFitsAboveCutoff<N>(s, u, fitted);
  for (int k = 0; k < N; ++k) {
    Sample Vp = select(isBelow(u[k], triodeCutoffVoltage), s[k].Vs + Vk[k], fitted[k] + Vk[k]);
    // The ceiling where Vp lies above it (Vp kept when the two are equal or
    // either is not a number).
    Vp = lowerOf(Vk[k] + s[k].Vs, Vp);
    s[k].Vp = Vp;

    const Sample y = (Vp + s[k].y - VpOld[k]) * s[k].kc;
    s[k].y = y;
    x[k] = y;

    const Sample Ia = (s[k].Vs - Vp) * s[k].gRa;
    s[k].Ia = Ia;
    // 0 unless the new cathode voltage is above 0 (also for a NaN).
    s[k].Vk = higherOf((s[k].Ck * Vk[k] * fs + (Ia + Ig[k])) * s[k].kk, 0.0);
  }
}

// Steps one stage (a TriodeStage, or its lanes form) by one sample: x is the
// grid signal on entry and the output signal on return.
template <typename Stage, typename Sample>
requires requires(Stage& stage) { stage.kk; }
[[gnu::always_inline]] inline void process(Stage& stage, Sample& x, double fs) { stepTriodes<1>(&stage, &x, fs); }

// Steps stage k on the sample x[k] for each k (stepTriodes).
template <int N, typename Stage, typename Sample>
[[gnu::always_inline]] inline void processStages(Stage (&stages)[N], Sample (&x)[N], double fs) {
  stepTriodes<N>(stages, x, fs);
}

}  // namespace tamzor::dsp
