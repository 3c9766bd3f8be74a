// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One side for the model in builds with TAMZOR_SSE2: the model's elements
// are those of the side's AmpChain, one sample at a time in double but for
// PLS's two input stages, which take the same samples and run in the two
// lanes of one vector; each half-band filter runs its two branches in the
// two lanes of one vector (HalfbandLanes filled by gatherBranches,
// dsp/engine/ElementLanesSse2.h), gathered from the chain at the start of a
// block and scattered back at its end. Between the filters and the model,
// samples travel as doubles holding float values.

#include "dsp/engine/ElementLanesSse2.h"
#include "dsp/engine/SideSamples.h"
#include "dsp/engine/SkewedSections.h"
#include "dsp/model/AmpChain.h"

namespace tamzor::dsp {

// The members the model uses, named as in AmpChain; section pair s of each
// half-band filter (sections 2 s and 2 s + 1) in lanes section s.
struct OneSideLanes {
  explicit OneSideLanes(AmpChain& chain)
      : triodes(chain.triodes),
        preampFilters(chain.preampFilters),
        toneStack(chain.toneStack),
        dcBlocker(chain.dcBlocker) {
    forEachHalfband(*this, chain, [](auto& branches, const auto& filter) { gatherBranches(branches, filter); });
  }

  // Gives the half-band states back to the chain.
  void scatterTo(AmpChain& chain) const {
    forEachHalfband(*this, chain, [](const auto& branches, auto& filter) { scatterBranches(branches, filter); });
  }

  // Calls visit(branches, filter) for each half-band filter of the side.
  template <typename Mono, typename Chain, typename Visit>
  static void forEachHalfband(Mono& mono, Chain& chain, Visit&& visit) {
    visit(mono.upStage1, chain.upStage1);
    visit(mono.downStage1, chain.downStage1);
    visit(mono.upStage2, chain.upStage2);
    visit(mono.downStage2, chain.downStage2);
    visit(mono.upStage3, chain.upStage3);
    visit(mono.downStage3, chain.downStage3);
  }

  TriodeStage (&triodes)[triodeRoleCount];
  Biquad (&preampFilters)[preampFilterRoleCount];
  ToneStack& toneStack;
  Biquad& dcBlocker;
  HalfbandLanes<6> upStage1;
  HalfbandLanes<6> downStage1;
  HalfbandLanes<4> upStage2;
  HalfbandLanes<4> downStage2;
  HalfbandLanes<2> upStage3;
  HalfbandLanes<2> downStage3;
};

template <>
struct SideSamples<OneSideLanes> {
  using Model = double;
  using Halfband = double;
  // PLS's normal input stage in lane 0, the treble one in lane 1.
  using InputStagePair = TriodeLanes;
  static constexpr bool cascadeByStage = true;
};

// PLS's two input stages on the sample v: the normal stage's output to
// normal, the treble stage's to treble.
inline void processInputPair(TriodeLanes& pair, double v, double fs, double& normal, double& treble) {
  Lanes x = broadcast(v);
  process(pair, x, fs);
  normal = leftLane(x);
  treble = rightLane(x);
}

// upsampleRun and downsampleRun of dsp/engine/OversamplingCascade.h: each
// filter's section pairs skewed over the run.
template <int Pairs>
[[gnu::always_inline]] inline void upsampleRun(OneSideLanes&, HalfbandLanes<Pairs>& filter, const double* in, int m,
                                               double* out) {
  HalfbandLanes<Pairs> f = filter;
  runSkewed<Pairs, 1, Lanes>(
      m, [in](int i, int) { return broadcast(in[i]); }, [&f](int, int s, Lanes v) { return applySection(f, s, v); },
      [out](int i, const Lanes(&last)[1]) { _mm_storeu_pd(out + 2 * i, last[0]); });
  filter = f;
}

template <int Pairs>
[[gnu::always_inline]] inline void downsampleRun(OneSideLanes&, HalfbandLanes<Pairs>& filter, const double* in, int m,
                                                 double* out) {
  HalfbandLanes<Pairs> f = filter;
  runSkewed<Pairs, 1, Lanes>(
      m, [in](int i, int) { return branchInputs(_mm_loadu_pd(in + 2 * i)); },
      [&f](int, int s, Lanes v) { return applySection(f, s, v); },
      [out](int i, const Lanes(&last)[1]) { out[i] = leftLane(branchesMean(last[0])); });
  filter = f;
}

}  // namespace tamzor::dsp
