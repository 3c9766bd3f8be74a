// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kinds of side state the model runs on (dsp/engine/ChannelModel.h), and
// what their samples are. One side's AmpChain works on double between the
// model's elements and on float in the half-band filters; in builds with
// TAMZOR_SSE2, OneSideLanes holds one side with its half-band branches in
// lanes (dsp/engine/OneSideLanesSse2.h) and StereoLanes both stereo sides in
// lanes, working on Lanes throughout (dsp/engine/StereoLanesSse2.h).

#include "dsp/math/SampleOperations.h"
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

}  // namespace tamzor::dsp

#if TAMZOR_SSE2
#include "dsp/engine/OneSideLanesSse2.h"
#include "dsp/engine/StereoLanesSse2.h"
#endif
