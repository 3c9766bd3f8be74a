// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/model/AmpChain.h"
#include "dsp/model/TriodeStage.h"

namespace tamzor::dsp {

// The preamp settings shared by both sides, fixed for one block.
struct PreampControls {
  int channelSelect;       // 0 PLS, 1 MCJ
  int boostOn;             // MCJ boost, 0 or 1
  double driveCurve;       // gain after the mix (PLS) or the first stage (MCJ)
  double mixPls;           // 0: normal path only, 1: treble path only
  double oversampledRate;  // rate every triode step runs at
};

// Designs the six triode stages of one side at the oversampled rate fs.
void designPreampTriodes(TriodeStage (&triodes)[triodeRoleCount], double fs);

// The formulas between the stages, which the channels' circuits in
// dsp/engine/ChannelModel.h use. Sample is double, or a type with the same
// arithmetic lane by lane.

// PLS: the treble and normal paths mixed, then driven.
template <typename Sample>
inline Sample plsMix(const PreampControls& controls, Sample treble, Sample normal) {
  const double m = controls.mixPls;
  return controls.driveCurve * (2.5 * m * treble + (1.0 - m) * normal);
}

// MCJ: the drive after the first stage, three times stronger with the boost.
template <typename Sample>
inline Sample mcjDrive(const PreampControls& controls, Sample v) {
  if (controls.boostOn == 0) {
    return v * controls.driveCurve;
  }
  return v * 3.0 * controls.driveCurve;
}

// MCJ: the level after the third stage, offset with the boost.
template <typename Sample>
inline Sample mcjLevel(const PreampControls& controls, Sample v) {
  return 0.52 * v - 0.1 * static_cast<double>(controls.boostOn);
}

}  // namespace tamzor::dsp
