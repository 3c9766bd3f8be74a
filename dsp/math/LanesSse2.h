// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two doubles in the lanes of one SSE2 vector, and the operations of
// dsp/math/SampleOperations.h on them, each with the IEEE operations of its
// one-double form in each lane. Lanes is the compiler's vector type: + - * /
// act lane by lane, and a double operand counts as the same value in both
// lanes, so code written for double also runs on Lanes. A mask has all bits
// set in the lanes where it holds. Only for builds with TAMZOR_SSE2.

#include <emmintrin.h>

namespace tamzor::dsp {

using Lanes = __m128d;

inline Lanes both(double left, double right) { return _mm_set_pd(right, left); }
inline Lanes broadcast(double value) { return _mm_set1_pd(value); }
inline double leftLane(Lanes v) { return _mm_cvtsd_f64(v); }
inline double rightLane(Lanes v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

inline Lanes isBelow(Lanes a, Lanes b) { return _mm_cmplt_pd(a, b); }
inline Lanes isAbove(Lanes a, Lanes b) { return _mm_cmpgt_pd(a, b); }
inline Lanes isBelow(Lanes a, double b) { return _mm_cmplt_pd(a, broadcast(b)); }
inline Lanes isAbove(Lanes a, double b) { return _mm_cmpgt_pd(a, broadcast(b)); }
inline bool allOf(Lanes mask) { return _mm_movemask_pd(mask) == 3; }
inline bool noneOf(Lanes mask) { return _mm_movemask_pd(mask) == 0; }
inline Lanes select(Lanes mask, Lanes ifTrue, Lanes ifFalse) {
  return _mm_or_pd(_mm_and_pd(mask, ifTrue), _mm_andnot_pd(mask, ifFalse));
}
inline Lanes onlyWhere(Lanes mask, Lanes v) { return _mm_and_pd(mask, v); }
inline Lanes lowerOf(Lanes a, Lanes b) { return _mm_min_pd(a, b); }
inline Lanes higherOf(Lanes a, Lanes b) { return _mm_max_pd(a, b); }
inline Lanes higherOf(Lanes a, double b) { return _mm_max_pd(a, broadcast(b)); }
inline Lanes squareRoot(Lanes v) { return _mm_sqrt_pd(v); }

// Lanes already hold float values as doubles.
inline Lanes widen(Lanes v) { return v; }
// Rounds each lane to the nearest float (kept as a double).
inline Lanes roundToFloat(Lanes v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }

}  // namespace tamzor::dsp
