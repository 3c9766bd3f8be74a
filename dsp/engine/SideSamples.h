// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kinds of side state the pipelined model runs on, and the few sample
// operations in which they differ. One side's AmpChain works on double
// between the model's elements and on float in the half-band filters; in
// builds with TAMZOR_SSE2, SideLanes holds both stereo sides in the lanes of
// vectors and works on Lanes throughout (see dsp/engine/SideLanesSse2.h).

#include "dsp/model/AmpChain.h"

namespace tamzor::dsp {

// Model: a sample between the model's elements; Halfband: a sample in and
// out of the half-band filters; InputStagePair: the record in which the side
// runs PLS's normal and treble input stages together (they take the same
// samples), or NoStagePair where it runs them one after the other;
// cascadeByStage: whether the run's half-band cascades go one stage at a
// time (dsp/engine/OversamplingCascade.h). The float filters of one side go
// sample by sample: gcc 12 at -O3 vectorises their sections across a
// stage's loop and drops the rounding to float between sections.
template <typename Side>
struct SideSamples;

struct NoStagePair {};

template <>
struct SideSamples<AmpChain> {
  using Model = double;
  using Halfband = float;
  using InputStagePair = NoStagePair;
  static constexpr bool cascadeByStage = false;
};

// A half-band sample as a model sample; a side whose filters hold their
// floats as doubles passes them on as they are.
inline double widen(float v) { return static_cast<double>(v); }
inline double widen(double v) { return v; }

// A model sample rounded to the nearest float, as the half-band filters take it.
inline float roundToFloat(double v) { return static_cast<float>(v); }

}  // namespace tamzor::dsp

#if TAMZOR_SSE2
#include "dsp/engine/SideLanesSse2.h"
#endif
