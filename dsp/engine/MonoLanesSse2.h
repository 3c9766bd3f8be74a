// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One side for the pipelined model in builds with TAMZOR_SSE2: the model's
// elements are those of the side's AmpChain, one sample at a time in double
// but for PLS's two input stages, which take the same samples and run in the
// two lanes of one vector (dsp/engine/LanesSse2.h); each half-band filter
// runs its two branches in the two lanes of one vector
// (dsp/engine/HalfbandBranchesSse2.h), gathered from the chain at the start
// of a block and scattered back at its end. Between the filters and the
// model, samples travel as doubles holding float values.

#include "dsp/engine/HalfbandBranchesSse2.h"
#include "dsp/engine/LanesSse2.h"
#include "dsp/engine/SideSamples.h"
#include "dsp/engine/SkewedSections.h"
#include "dsp/model/AmpChain.h"

namespace tamzor::dsp {

// The members the pipelined model uses, named as in AmpChain.
struct MonoLanes {
  explicit MonoLanes(AmpChain& chain)
      : triodes(chain.triodes),
        preampFilters(chain.preampFilters),
        toneStack(chain.toneStack),
        dcBlocker(chain.dcBlocker) {
    forEachHalfband(*this, chain, [](auto& branches, const auto& filter) { gather(branches, filter); });
  }

  // Gives the half-band states back to the chain.
  void scatterTo(AmpChain& chain) const {
    forEachHalfband(*this, chain, [](const auto& branches, auto& filter) { scatter(branches, filter); });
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

  TriodeStage (&triodes)[6];
  Biquad (&preampFilters)[6];
  ToneStack& toneStack;
  Biquad& dcBlocker;
  HalfbandBranches<12> upStage1;
  HalfbandBranches<12> downStage1;
  HalfbandBranches<8> upStage2;
  HalfbandBranches<8> downStage2;
  HalfbandBranches<4> upStage3;
  HalfbandBranches<4> downStage3;
};

template <>
struct SideSamples<MonoLanes> {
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
template <int N>
inline void upsampleRun(MonoLanes&, HalfbandBranches<N>& filter, const double* in, int m, double* out) {
  HalfbandBranches<N> f = filter;
  runSkewed<N / 2, 1, Lanes>(
      m, [in](int i, int) { return broadcast(in[i]); }, [&f](int, int s, Lanes v) { return applyPair(f, s, v); },
      [out](int i, const Lanes(&last)[1]) { _mm_storeu_pd(out + 2 * i, last[0]); });
  filter = f;
}

template <int N>
inline void downsampleRun(MonoLanes&, HalfbandBranches<N>& filter, const double* in, int m, double* out) {
  HalfbandBranches<N> f = filter;
  runSkewed<N / 2, 1, Lanes>(
      m, [in](int i, int) { return branchInputs(_mm_loadu_pd(in + 2 * i)); },
      [&f](int, int s, Lanes v) { return applyPair(f, s, v); },
      [out](int i, const Lanes(&last)[1]) { out[i] = leftLane(branchesMean(last[0])); });
  filter = f;
}

}  // namespace tamzor::dsp
