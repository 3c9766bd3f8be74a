// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Both stereo sides' model state in lanes (lane 0 left, lane 1 right),
// gathered from the two AmpChains at the start of a block and scattered back
// at its end. Only for builds with TAMZOR_SSE2.

#include "dsp/model/AmpChain.h"
#include "dsp/engine/ElementLanesSse2.h"
#include "dsp/engine/SideSamples.h"
#include "dsp/engine/SkewedSections.h"

namespace tamzor::dsp {

// The members the model uses, named as in AmpChain.
struct StereoLanes {
  TriodeLanes triodes[triodeRoleCount];
  BiquadLanes preampFilters[preampFilterRoleCount];
  ToneStackLanes toneStack;
  BiquadLanes dcBlocker;
  HalfbandLanes<12> upStage1;
  HalfbandLanes<12> downStage1;
  HalfbandLanes<8> upStage2;
  HalfbandLanes<8> downStage2;
  HalfbandLanes<4> upStage3;
  HalfbandLanes<4> downStage3;
};

template <>
struct SideSamples<StereoLanes> {
  using Model = Lanes;
  using Halfband = Lanes;
  using InputStagePair = NoStagePair;
  static constexpr bool cascadeByStage = true;
};

// Calls visit(lanesPart, leftPart, rightPart) for every part of a side.
template <typename LanesSide, typename Chain, typename Visit>
inline void forEachPart(LanesSide& lanes, Chain& left, Chain& right, Visit&& visit) {
  for (int i = 0; i < triodeRoleCount; ++i) {
    visit(lanes.triodes[i], left.triodes[i], right.triodes[i]);
  }
  for (int i = 0; i < preampFilterRoleCount; ++i) {
    visit(lanes.preampFilters[i], left.preampFilters[i], right.preampFilters[i]);
  }
  visit(lanes.toneStack, left.toneStack, right.toneStack);
  visit(lanes.dcBlocker, left.dcBlocker, right.dcBlocker);
  visit(lanes.upStage1, left.upStage1, right.upStage1);
  visit(lanes.downStage1, left.downStage1, right.downStage1);
  visit(lanes.upStage2, left.upStage2, right.upStage2);
  visit(lanes.downStage2, left.downStage2, right.downStage2);
  visit(lanes.upStage3, left.upStage3, right.upStage3);
  visit(lanes.downStage3, left.downStage3, right.downStage3);
}

inline void gather(StereoLanes& lanes, const AmpChain& left, const AmpChain& right) {
  forEachPart(lanes, left, right, [](auto& part, const auto& l, const auto& r) { gather(part, l, r); });
}

inline void scatter(const StereoLanes& lanes, AmpChain& left, AmpChain& right) {
  forEachPart(lanes, left, right, [](const auto& part, auto& l, auto& r) { scatter(part, l, r); });
}

// upsampleRun and downsampleRun of dsp/engine/OversamplingCascade.h: both
// branches of each filter, their sections skewed over the run.
template <int N>
[[gnu::always_inline]] inline void upsampleRun(StereoLanes&, HalfbandLanes<N>& filter, const Lanes* in, int m,
                                               Lanes* out) {
  HalfbandLanes<N> f = filter;
  runSkewed<N / 2, 2, Lanes>(
      m, [in](int i, int) { return in[i]; }, [&f](int c, int s, Lanes v) { return applySection(f, 2 * s + c, v); },
      [out](int i, const Lanes(&last)[2]) {
        out[2 * i] = last[0];
        out[2 * i + 1] = last[1];
      });
  filter = f;
}

template <int N>
[[gnu::always_inline]] inline void downsampleRun(StereoLanes&, HalfbandLanes<N>& filter, const Lanes* in, int m,
                                                 Lanes* out) {
  HalfbandLanes<N> f = filter;
  // Branch 0 takes the later sample of each pair, branch 1 the earlier.
  runSkewed<N / 2, 2, Lanes>(
      m, [in](int i, int c) { return in[2 * i + 1 - c]; },
      [&f](int c, int s, Lanes v) { return applySection(f, 2 * s + c, v); },
      [out](int i, const Lanes(&last)[2]) { out[i] = branchMean(last[0], last[1]); });
  filter = f;
}

}  // namespace tamzor::dsp
