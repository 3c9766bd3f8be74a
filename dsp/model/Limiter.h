// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/math/DetMath.h"
#include "dsp/math/SampleOperations.h"

#if TAMZOR_SSE2
#include "dsp/math/DetMathSse2.h"
#endif

namespace tamzor::dsp {

// Soft limit of the positive half: slope 1 at 0, approaching 40. Values at or
// below 0 (and a NaN) pass unchanged. Sample is double or Lanes; a sample
// with no positive lane returns at once.
template <typename Sample>
inline Sample limitPositiveHalf(Sample v) {
  const auto positive = isAbove(v, 0.0);
  if (noneOf(positive)) {
    return v;
  }
  // A lane at or below 0 takes e^0 and keeps its own value.
  const Sample e = detmath::exp(onlyWhere(positive, -0.025 * v));
  return select(positive, 40.0 * (1.0 - e), v);
}

}  // namespace tamzor::dsp
