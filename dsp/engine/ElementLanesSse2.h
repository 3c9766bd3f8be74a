// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lanes forms of the model's element records: each holds in the two
// lanes of SSE2 double vectors what two records of one kind hold (the two
// stereo sides, lane 0 left and lane 1 right, or two stages or filter
// branches of one side), with gather and scatter to and from those records.
// The elements' arithmetic is not repeated here: it is written once, for
// double and Lanes alike, beside each plain record in dsp/model/
// (stepTriodes, biquadStep, toneStackStep, applySection). Only for builds
// with TAMZOR_SSE2.

#include "dsp/math/LanesSse2.h"
#include "dsp/model/Biquad.h"
#include "dsp/model/HalfbandFilter.h"
#include "dsp/model/ToneStack.h"
#include "dsp/model/TriodeStage.h"

#include <emmintrin.h>

#include <cstddef>

namespace tamzor::dsp {

// A double field of a one-side record and the field of its lanes form that
// holds it for both sides. Each record below lists its coefficients (fixed
// for a block: gathered only) and its state (gathered and written back).
template <typename LanesRecord, typename Record>
struct LaneField {
  Lanes LanesRecord::*lanes;
  double Record::*side;
};

template <typename LanesRecord, typename Record, std::size_t N>
inline void gatherFields(LanesRecord& lanes, const Record& left, const Record& right,
                         const LaneField<LanesRecord, Record> (&fields)[N]) {
  for (const LaneField<LanesRecord, Record>& field : fields) {
    lanes.*field.lanes = both(left.*field.side, right.*field.side);
  }
}

template <typename LanesRecord, typename Record, std::size_t N>
inline void scatterFields(const LanesRecord& lanes, Record& left, Record& right,
                          const LaneField<LanesRecord, Record> (&fields)[N]) {
  for (const LaneField<LanesRecord, Record>& field : fields) {
    left.*field.side = leftLane(lanes.*field.lanes);
    right.*field.side = rightLane(lanes.*field.lanes);
  }
}

// ---- Triode stage ---------------------------------------------------------

struct TriodeLanes {
  struct {
    Lanes coefficients[13];
  } fit;
  Lanes h, h2inv, gRg, gRa, Vs, Ck, kk, kc;
  Lanes Ia, Ig, Vg, Vk, Vp, y;
};

inline constexpr LaneField<TriodeLanes, TriodeStage> triodeCoefficients[] = {
    {&TriodeLanes::h, &TriodeStage::h},     {&TriodeLanes::h2inv, &TriodeStage::h2inv},
    {&TriodeLanes::gRg, &TriodeStage::gRg}, {&TriodeLanes::gRa, &TriodeStage::gRa},
    {&TriodeLanes::Vs, &TriodeStage::Vs},   {&TriodeLanes::Ck, &TriodeStage::Ck},
    {&TriodeLanes::kk, &TriodeStage::kk},   {&TriodeLanes::kc, &TriodeStage::kc},
};
inline constexpr LaneField<TriodeLanes, TriodeStage> triodeState[] = {
    {&TriodeLanes::Ia, &TriodeStage::Ia}, {&TriodeLanes::Ig, &TriodeStage::Ig}, {&TriodeLanes::Vg, &TriodeStage::Vg},
    {&TriodeLanes::Vk, &TriodeStage::Vk}, {&TriodeLanes::Vp, &TriodeStage::Vp}, {&TriodeLanes::y, &TriodeStage::y},
};

inline void gather(TriodeLanes& lanes, const TriodeStage& left, const TriodeStage& right) {
  for (int i = 0; i < 13; ++i) {
    lanes.fit.coefficients[i] = both(left.fit.coefficients[i], right.fit.coefficients[i]);
  }
  gatherFields(lanes, left, right, triodeCoefficients);
  gatherFields(lanes, left, right, triodeState);
}

inline void scatter(const TriodeLanes& lanes, TriodeStage& left, TriodeStage& right) {
  scatterFields(lanes, left, right, triodeState);
}

// ---- Biquad section -------------------------------------------------------

struct BiquadLanes {
  Lanes g, a1, a2, b0, b1, b2, x1, x2, y1, y2;
};

inline constexpr LaneField<BiquadLanes, Biquad> biquadCoefficients[] = {
    {&BiquadLanes::g, &Biquad::g},   {&BiquadLanes::a1, &Biquad::a1}, {&BiquadLanes::a2, &Biquad::a2},
    {&BiquadLanes::b0, &Biquad::b0}, {&BiquadLanes::b1, &Biquad::b1}, {&BiquadLanes::b2, &Biquad::b2},
};
inline constexpr LaneField<BiquadLanes, Biquad> biquadState[] = {
    {&BiquadLanes::x1, &Biquad::x1},
    {&BiquadLanes::x2, &Biquad::x2},
    {&BiquadLanes::y1, &Biquad::y1},
    {&BiquadLanes::y2, &Biquad::y2},
};

inline void gather(BiquadLanes& lanes, const Biquad& left, const Biquad& right) {
  gatherFields(lanes, left, right, biquadCoefficients);
  gatherFields(lanes, left, right, biquadState);
}

inline void scatter(const BiquadLanes& lanes, Biquad& left, Biquad& right) {
  scatterFields(lanes, left, right, biquadState);
}

inline Lanes process(BiquadLanes& b, Lanes x) { return biquadStep(b, x); }

// ---- Tone stack -----------------------------------------------------------

// The tone stack filter; its coefficients are current for the whole block.
struct ToneStackLanes {
  Lanes a1, a2, a3, b0, b1, b2, b3;
  Lanes s1, s2, s3;
};

inline constexpr LaneField<ToneStackLanes, ToneStack> toneStackCoefficients[] = {
    {&ToneStackLanes::a1, &ToneStack::a1}, {&ToneStackLanes::a2, &ToneStack::a2}, {&ToneStackLanes::a3, &ToneStack::a3},
    {&ToneStackLanes::b0, &ToneStack::b0}, {&ToneStackLanes::b1, &ToneStack::b1}, {&ToneStackLanes::b2, &ToneStack::b2},
    {&ToneStackLanes::b3, &ToneStack::b3},
};
inline constexpr LaneField<ToneStackLanes, ToneStack> toneStackState[] = {
    {&ToneStackLanes::s1, &ToneStack::s1},
    {&ToneStackLanes::s2, &ToneStack::s2},
    {&ToneStackLanes::s3, &ToneStack::s3},
};

inline void gather(ToneStackLanes& lanes, const ToneStack& left, const ToneStack& right) {
  gatherFields(lanes, left, right, toneStackCoefficients);
  gatherFields(lanes, left, right, toneStackState);
}

inline void scatter(const ToneStackLanes& lanes, ToneStack& left, ToneStack& right) {
  scatterFields(lanes, left, right, toneStackState);
}

inline void filter(ToneStackLanes& t, Lanes& x) { toneStackStep(t, x); }

// ---- Half-band filters ----------------------------------------------------

// Sections of half-band filters in lanes, the filters' floats held as
// doubles (applySection rounds every result to float as the filter does).
// Filled by gather from two sides' filters, section i of each in section i,
// or by gatherBranches from one filter of N sections, its branches side by
// side: section 2 s (branch 0) in lane 0 and 2 s + 1 (branch 1) in lane 1 of
// section s.
template <int Count>
struct HalfbandLanes {
  using Sample = Lanes;
  static constexpr int sections = Count;
  Lanes coefficients[Count];
  Lanes inputStates[Count];
  Lanes outputStates[Count];
};

template <int N>
inline void gather(HalfbandLanes<N>& lanes, const HalfbandFilter<N>& left, const HalfbandFilter<N>& right) {
  for (int i = 0; i < N; ++i) {
    lanes.coefficients[i] = both(left.coefficients[i], right.coefficients[i]);
    lanes.inputStates[i] = both(left.inputStates[i], right.inputStates[i]);
    lanes.outputStates[i] = both(left.outputStates[i], right.outputStates[i]);
  }
}

template <int N>
inline void scatter(const HalfbandLanes<N>& lanes, HalfbandFilter<N>& left, HalfbandFilter<N>& right) {
  for (int i = 0; i < N; ++i) {
    left.inputStates[i] = static_cast<float>(leftLane(lanes.inputStates[i]));
    left.outputStates[i] = static_cast<float>(leftLane(lanes.outputStates[i]));
    right.inputStates[i] = static_cast<float>(rightLane(lanes.inputStates[i]));
    right.outputStates[i] = static_cast<float>(rightLane(lanes.outputStates[i]));
  }
}

template <int N>
inline void gatherBranches(HalfbandLanes<N / 2>& lanes, const HalfbandFilter<N>& filter) {
  for (int s = 0; s < N / 2; ++s) {
    lanes.coefficients[s] = both(filter.coefficients[2 * s], filter.coefficients[2 * s + 1]);
    lanes.inputStates[s] = both(filter.inputStates[2 * s], filter.inputStates[2 * s + 1]);
    lanes.outputStates[s] = both(filter.outputStates[2 * s], filter.outputStates[2 * s + 1]);
  }
}

template <int N>
inline void scatterBranches(const HalfbandLanes<N / 2>& lanes, HalfbandFilter<N>& filter) {
  for (int s = 0; s < N / 2; ++s) {
    filter.inputStates[2 * s] = static_cast<float>(leftLane(lanes.inputStates[s]));
    filter.inputStates[2 * s + 1] = static_cast<float>(rightLane(lanes.inputStates[s]));
    filter.outputStates[2 * s] = static_cast<float>(leftLane(lanes.outputStates[s]));
    filter.outputStates[2 * s + 1] = static_cast<float>(rightLane(lanes.outputStates[s]));
  }
}

// Two consecutive higher-rate samples, the earlier in lane 0 and the later
// in lane 1, as a filter's branches in lanes take them: branch 0 the later,
// branch 1 the earlier.
inline Lanes branchInputs(Lanes pair) { return _mm_shuffle_pd(pair, pair, 1); }

// The mean of the branches' outputs in lanes, rounded to float, in both lanes.
inline Lanes branchesMean(Lanes v) { return branchMean(v, _mm_shuffle_pd(v, v, 1)); }

}  // namespace tamzor::dsp
