// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/model/Preamp.h"

namespace tamzor::dsp {

namespace {

// Holds one stage's component values in the order design takes them after the shared gridResistor,
// plus the tube fit the stage uses.
struct TriodeDesign {
  double Ck, Rk, Vs, Ra, Vp0, Rs, Rl, Cc;
  const TubeFit* fit;
};

constexpr double gridResistor = 68e3;

}  // namespace

void designPreampTriodes(TriodeStage (&triodes)[triodeRoleCount], double fs) {
  // Rows are indexed by TriodeRole, so their order must follow the enum, plsNormalStage first and
  // mcjThirdStage last.
  const TriodeDesign designs[triodeRoleCount] = {
      {3.3e-4, 820.0, 273.79, 100e3, 200.0, 0.0, 1e6, 22e-9, &plsTubeFit},    // PLS normal input
      {6.8e-7, 820.0, 273.79, 100e3, 200.0, 0.0, 1e6, 22e-9, &plsTubeFit},    // PLS treble input
      {6.8e-7, 820.0, 273.79, 100e3, 170.0, 0.0, 1e6, 22e-9, &plsTubeFit},    // PLS second
      {6.8e-7, 2.7e3, 278.0, 100e3, 213.46, 470e3, 1e6, 22e-9, &mcjTubeFit},  // MCJ first
      {8e-10, 10e3, 278.0, 100e3, 251.8, 470e3, 470e3, 22e-9, &mcjTubeFit},   // MCJ second
      {4e-9, 820.0, 278.0, 100e3, 162.5, 0.0, 1e6, 22e-9, &mcjTubeFit},       // MCJ third
  };
  // Every stage is designed at the same rate fs; each fit pointer is dereferenced, so every row
  // needs one.
  for (int i = 0; i < triodeRoleCount; ++i) {
    const TriodeDesign& d = designs[i];
    design(triodes[i], gridResistor, d.Rk, d.Ck, d.Vs, d.Ra, d.Vp0, d.Rs, d.Rl, d.Cc, *d.fit, fs);
  }
}

}  // namespace tamzor::dsp
