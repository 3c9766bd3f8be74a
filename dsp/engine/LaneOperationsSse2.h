// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two doubles in the lanes of one SSE2 vector, and the operations on them
// that the lanes forms of the model use. Lanes is the compiler's vector
// type: besides the named operations below, + - * / act lane by lane, and a
// double operand counts as the same value in both lanes, so code written for
// double also runs on Lanes. Only for builds with TAMZOR_SSE2.

#include <emmintrin.h>

namespace tamzor::dsp {

using Lanes = __m128d;

inline Lanes both(double left, double right) { return _mm_set_pd(right, left); }
inline Lanes broadcast(double value) { return _mm_set1_pd(value); }
inline double leftLane(Lanes v) { return _mm_cvtsd_f64(v); }
inline double rightLane(Lanes v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
inline Lanes add(Lanes a, Lanes b) { return _mm_add_pd(a, b); }
inline Lanes sub(Lanes a, Lanes b) { return _mm_sub_pd(a, b); }
inline Lanes mul(Lanes a, Lanes b) { return _mm_mul_pd(a, b); }
inline Lanes select(Lanes mask, Lanes ifTrue, Lanes ifFalse) {
  return _mm_or_pd(_mm_and_pd(mask, ifTrue), _mm_andnot_pd(mask, ifFalse));
}
// Rounds each lane to the nearest float (kept as a double).
inline Lanes roundToFloat(Lanes v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
// Lanes already hold float values as doubles.
inline Lanes widen(Lanes v) { return v; }

}  // namespace tamzor::dsp
