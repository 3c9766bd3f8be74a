// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// detmath::exp in both lanes of an SSE2 double vector: per lane the same
// IEEE double operations in the same order, the table read once per lane.
// Lanes whose argument lies outside [-700, 700] (or is not a number) take
// the scalar function, which covers the overflow, underflow and subnormal
// cases; inside, 2^m is a normal number and the last step a plain product.
// Only for builds with TAMZOR_SSE2.

#include "dsp/engine/LaneOperationsSse2.h"
#include "dsp/math/DetMath.h"

#include <emmintrin.h>

namespace tamzor::dsp {

inline Lanes expLanes(Lanes x) {
  using namespace detmath::constants;
  const Lanes inRange = _mm_and_pd(_mm_cmpge_pd(x, broadcast(-700.0)), _mm_cmple_pd(x, broadcast(700.0)));
  if (_mm_movemask_pd(inRange) != 3) {
    return both(detmath::exp(leftLane(x)), detmath::exp(rightLane(x)));
  }
  // x = k ln2/64 + r: k the nearest integer by the rounding shift.
  const Lanes shift = broadcast(detmath::detail::roundingShift);
  const Lanes shifted = add(mul(x, broadcast(expInvStep)), shift);
  const Lanes kValue = sub(shifted, shift);
  const __m128i k = _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(2, 0, 2, 0));
  const Lanes reducedHi = sub(x, mul(kValue, broadcast(expStepHi)));
  const Lanes r = add(sub(reducedHi, mul(kValue, broadcast(expStepLo))), _mm_setzero_pd());
  Lanes a = mul(r, broadcast(1.0 / 720.0));
  a = mul(r, add(broadcast(1.0 / 120.0), a));
  a = mul(r, add(broadcast(1.0 / 24.0), a));
  a = mul(r, add(broadcast(1.0 / 6.0), a));
  const Lanes p = add(r, mul(mul(r, r), add(broadcast(0.5), a)));
  // 2^(j/64) as the table's two parts, per lane.
  const __m128i j = _mm_and_si128(k, _mm_set1_epi32(expTableSize - 1));
  const Lanes leftEntry = _mm_loadu_pd(expTable + 2 * _mm_cvtsi128_si32(j));
  const Lanes rightEntry = _mm_loadu_pd(expTable + 2 * _mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1)));
  const Lanes t = _mm_unpacklo_pd(leftEntry, rightEntry);
  const Lanes tLow = _mm_unpackhi_pd(leftEntry, rightEntry);
  const Lanes y = add(t, add(mul(t, p), tLow));
  // 2^m, m = k >> 6, from its exponent bits.
  const __m128i biased = _mm_add_epi32(_mm_srai_epi32(k, expTableBits), _mm_set1_epi32(1023));
  const __m128i power = _mm_slli_epi64(_mm_unpacklo_epi32(biased, _mm_setzero_si128()), 52);
  return mul(y, _mm_castsi128_pd(power));
}

}  // namespace tamzor::dsp
