// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// detmath::exp in both lanes of an SSE2 double vector: per lane the same
// IEEE double operations in the same order (the polynomial and the last
// step are the scalar function's own), the table read once per lane. Lanes
// whose argument lies outside [-700, 700] (or is not a number) take the
// scalar function, which covers the overflow, underflow and subnormal cases;
// inside, 2^m is a normal number and the last step a plain product. Only for
// builds with TAMZOR_SSE2.

#include "dsp/math/DetMath.h"
#include "dsp/math/LanesSse2.h"

#include <emmintrin.h>

namespace tamzor::detmath {

inline dsp::Lanes exp(dsp::Lanes x) {
  using namespace constants;
  using dsp::broadcast;
  using dsp::Lanes;
  const Lanes inRange = _mm_and_pd(_mm_cmpge_pd(x, broadcast(-700.0)), _mm_cmple_pd(x, broadcast(700.0)));
  if (_mm_movemask_pd(inRange) != 3) {
    return dsp::both(exp(dsp::leftLane(x)), exp(dsp::rightLane(x)));
  }
  // x = k ln2/64 + r: k the nearest integer by the rounding shift.
  const Lanes shift = broadcast(detail::roundingShift);
  const Lanes shifted = x * expInvStep + shift;
  const Lanes kValue = shifted - shift;
  const __m128i k = _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(2, 0, 2, 0));
  const Lanes reducedHi = x - kValue * expStepHi;
  const Lanes r = (reducedHi - kValue * expStepLo) + _mm_setzero_pd();
  // 2^(j/64) as the table's two parts, per lane.
  const __m128i j = _mm_and_si128(k, _mm_set1_epi32(expTableSize - 1));
  const Lanes leftEntry = _mm_loadu_pd(expTable + 2 * _mm_cvtsi128_si32(j));
  const Lanes rightEntry = _mm_loadu_pd(expTable + 2 * _mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1)));
  const Lanes y = detail::expTableTimesPolynomial(_mm_unpacklo_pd(leftEntry, rightEntry),
                                                  _mm_unpackhi_pd(leftEntry, rightEntry), r);
  // 2^m, m = k >> 6, from its exponent bits.
  const __m128i biased = _mm_add_epi32(_mm_srai_epi32(k, expTableBits), _mm_set1_epi32(1023));
  const __m128i power = _mm_slli_epi64(_mm_unpacklo_epi32(biased, _mm_setzero_si128()), 52);
  return y * _mm_castsi128_pd(power);
}

}  // namespace tamzor::detmath
