// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One side's half-band filter with its two branches in the two lanes of an
// SSE2 double vector: lane 0 runs the even sections (branch 0), lane 1 the
// odd ones (branch 1), so pair s of the record is sections 2s and 2s + 1 of
// the filter. The branches never see each other's samples, and each lane
// computes exactly what the filter's own section does (in double from the
// stored floats, rounded to float), so the samples are bit-identical to the
// one-side cascades of dsp/model/HalfbandFilter.h. The floats are held as
// doubles. Only for builds with TAMZOR_SSE2.

#include "dsp/engine/LaneOperationsSse2.h"
#include "dsp/model/HalfbandFilter.h"

namespace tamzor::dsp {

template <int N>
struct HalfbandBranches {
  static constexpr int pairs = N / 2;
  Lanes coefficients[pairs];
  Lanes inputStates[pairs];
  Lanes outputStates[pairs];
};

template <int N>
inline void gather(HalfbandBranches<N>& branches, const HalfbandFilter<N>& filter) {
  for (int s = 0; s < N / 2; ++s) {
    const auto lanesOf = [s](const float(&values)[N]) {
      return both(static_cast<double>(values[2 * s]), static_cast<double>(values[2 * s + 1]));
    };
    branches.coefficients[s] = lanesOf(filter.coefficients);
    branches.inputStates[s] = lanesOf(filter.inputStates);
    branches.outputStates[s] = lanesOf(filter.outputStates);
  }
}

template <int N>
inline void scatter(const HalfbandBranches<N>& branches, HalfbandFilter<N>& filter) {
  for (int s = 0; s < N / 2; ++s) {
    filter.inputStates[2 * s] = static_cast<float>(leftLane(branches.inputStates[s]));
    filter.inputStates[2 * s + 1] = static_cast<float>(rightLane(branches.inputStates[s]));
    filter.outputStates[2 * s] = static_cast<float>(leftLane(branches.outputStates[s]));
    filter.outputStates[2 * s + 1] = static_cast<float>(rightLane(branches.outputStates[s]));
  }
}

// Section pair s (section 2 s in lane 0, 2 s + 1 in lane 1) on v.
template <int N>
inline Lanes applyPair(HalfbandBranches<N>& f, int s, Lanes v) {
  const Lanes y = roundToFloat(add(mul(sub(v, f.outputStates[s]), f.coefficients[s]), f.inputStates[s]));
  f.inputStates[s] = v;
  f.outputStates[s] = y;
  return y;
}

// Two consecutive higher-rate samples, the earlier in lane 0 and the later
// in lane 1, as the branches take them: branch 0 the later, branch 1 the
// earlier.
inline Lanes branchInputs(Lanes pair) { return _mm_shuffle_pd(pair, pair, 1); }

// The mean of the branches' outputs, rounded to float, in both lanes.
inline Lanes branchesMean(Lanes v) { return roundToFloat(mul(broadcast(0.5), add(v, _mm_shuffle_pd(v, v, 1)))); }

}  // namespace tamzor::dsp
