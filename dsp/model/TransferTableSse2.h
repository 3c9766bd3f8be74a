// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The power amp curve (dsp/model/TransferTable.h) in both lanes of an SSE2
// double vector: per lane the same cell, the same IEEE double operations in
// the same order (the interpolation is the scalar curve's catmullRom); the
// cell is read once per lane. When a lane lies outside the interpolated range (or is not
// a number), both take the scalar curve. Only for builds with TAMZOR_SSE2.

#include "dsp/math/LanesSse2.h"
#include "dsp/model/TransferTable.h"

#include <emmintrin.h>

#include <cstddef>

namespace tamzor::dsp {

inline Lanes shape(Lanes x) {
  const Lanes inside = _mm_and_pd(isAbove(x, broadcast(transferLowerBound)), isBelow(x, broadcast(transferUpperBound)));
  if (!allOf(inside)) {
    return both(shape(leftLane(x)), shape(rightLane(x)));
  }
  const __m128i d = _mm_cvttpd_epi32(10.0 * x + 1999.0);
  const TransferPoint* const left = transferTable + _mm_cvtsi128_si32(d);
  const TransferPoint* const right = transferTable + _mm_cvtsi128_si32(_mm_shuffle_epi32(d, 1));
  // Point n of a lane's cell as (x, y).
  static_assert(sizeof(TransferPoint) == 2 * sizeof(double) && offsetof(TransferPoint, y) == sizeof(double));
  const auto point = [](const TransferPoint* cell, int n) { return _mm_loadu_pd(&cell[n].x); };
  const Lanes x0 = _mm_unpacklo_pd(point(left, 0), point(right, 0));
  const Lanes x1 = _mm_unpacklo_pd(point(left, 1), point(right, 1));
  const Lanes p0 = _mm_unpackhi_pd(point(left, -1), point(right, -1));
  const Lanes p1 = _mm_unpackhi_pd(point(left, 0), point(right, 0));
  const Lanes p2 = _mm_unpackhi_pd(point(left, 1), point(right, 1));
  const Lanes p3 = _mm_unpackhi_pd(point(left, 2), point(right, 2));
  return catmullRom(p0, p1, p2, p3, (x - x0) / (x1 - x0));
}

}  // namespace tamzor::dsp
