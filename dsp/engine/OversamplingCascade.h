// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/model/HalfbandFilter.h"
#include "dsp/engine/SideSamples.h"
#include "dsp/engine/PipelineRun.h"

namespace tamzor::dsp {

// Up-samples one host sample of a side into Factor consecutive oversampled
// samples: half-band stage 1 with the fixed gain of 2 after it, then stages
// 2 and 3 as the factor asks. Defined for Factor 2, 4 and 8.
template <int Factor, typename Side>
inline void upCascade(Side& side, typename SideSamples<Side>::Halfband x, typename SideSamples<Side>::Model* out) {
  static_assert(Factor == 2 || Factor == 4 || Factor == 8);
  using Halfband = typename SideSamples<Side>::Halfband;
  using Model = typename SideSamples<Side>::Model;
  Halfband e1;
  Halfband l1;
  upsample(side.upStage1, x, e1, l1);
  const Model u[2] = {2.0 * widen(e1), 2.0 * widen(l1)};
  if constexpr (Factor == 2) {
    out[0] = u[0];
    out[1] = u[1];
  } else {
    for (int j = 0; j < 2; ++j) {
      Halfband p[2];
      upsample(side.upStage2, roundToFloat(u[j]), p[0], p[1]);
      if constexpr (Factor == 4) {
        out[2 * j] = widen(p[0]);
        out[2 * j + 1] = widen(p[1]);
      } else {
        for (int k = 0; k < 2; ++k) {
          Halfband t[2];
          upsample(side.upStage3, p[k], t[0], t[1]);
          out[4 * j + 2 * k] = widen(t[0]);
          out[4 * j + 2 * k + 1] = widen(t[1]);
        }
      }
    }
  }
}

// Down-samples Factor consecutive model outputs of a side into one host
// sample, through the stages of upCascade in reverse.
template <int Factor, typename Side>
inline typename SideSamples<Side>::Halfband downCascade(Side& side, const typename SideSamples<Side>::Halfband* z) {
  static_assert(Factor == 2 || Factor == 4 || Factor == 8);
  using Halfband = typename SideSamples<Side>::Halfband;
  if constexpr (Factor == 2) {
    return downsample(side.downStage1, z[0], z[1]);
  } else {
    Halfband q[2];
    for (int j = 0; j < 2; ++j) {
      if constexpr (Factor == 4) {
        q[j] = downsample(side.downStage2, z[2 * j], z[2 * j + 1]);
      } else {
        Halfband r[2];
        for (int k = 0; k < 2; ++k) {
          r[k] = downsample(side.downStage3, z[4 * j + 2 * k], z[4 * j + 2 * k + 1]);
        }
        q[j] = downsample(side.downStage2, r[0], r[1]);
      }
    }
    return downsample(side.downStage1, q[0], q[1]);
  }
}

// The same cascades over a run of host samples, one stage at a time, for
// sides whose filters work in vectors (SideSamples<Side>::cascadeByStage):
// each stage takes all of the run's samples at its rate before the next
// stage starts. The side kind supplies the stages' runs, which skew their
// sections over the run (dsp/engine/SkewedSections.h):
// upsampleRun(side, filter, in, m, out), filter up-sampling in[0] ..
// in[m - 1] into out[0] .. out[2 m - 1], and downsampleRun(side, filter, in,
// m, out), in[0] .. in[2 m - 1] down into out[0] .. out[m - 1]. Every filter
// sees the samples of the cascades above in the same order, so the output is
// bit-identical to them. Each cascade is a function of its own, which the
// compiler lays out apart from the model's loops.

// Host samples x[0] .. x[count - 1] up to the Factor * count samples of out.
template <int Factor, typename Side>
[[gnu::noinline]] void upCascadeRun(Side& side, const typename SideSamples<Side>::Halfband* x, int count,
                                    typename SideSamples<Side>::Model* out) {
  static_assert(Factor == 2 || Factor == 4 || Factor == 8);
  using Halfband = typename SideSamples<Side>::Halfband;
  Halfband first[2 * pipelineRunLength];
  upsampleRun(side, side.upStage1, x, count, first);
  if constexpr (Factor == 2) {
    for (int t = 0; t < 2 * count; ++t) {
      out[t] = 2.0 * first[t];
    }
  } else {
    for (int t = 0; t < 2 * count; ++t) {
      first[t] = roundToFloat(2.0 * first[t]);
    }
    if constexpr (Factor == 4) {
      upsampleRun(side, side.upStage2, first, 2 * count, out);
    } else {
      Halfband second[4 * pipelineRunLength];
      upsampleRun(side, side.upStage2, first, 2 * count, second);
      upsampleRun(side, side.upStage3, second, 4 * count, out);
    }
  }
}

// The Factor * count samples of z down to the host samples out[0] ..
// out[count - 1].
template <int Factor, typename Side>
[[gnu::noinline]] void downCascadeRun(Side& side, const typename SideSamples<Side>::Halfband* z, int count,
                                      typename SideSamples<Side>::Halfband* out) {
  static_assert(Factor == 2 || Factor == 4 || Factor == 8);
  using Halfband = typename SideSamples<Side>::Halfband;
  Halfband third[4 * pipelineRunLength];
  Halfband second[2 * pipelineRunLength];
  const Halfband* in = z;
  if constexpr (Factor == 8) {
    downsampleRun(side, side.downStage3, in, 4 * count, third);
    in = third;
  }
  if constexpr (Factor >= 4) {
    downsampleRun(side, side.downStage2, in, 2 * count, second);
    in = second;
  }
  downsampleRun(side, side.downStage1, in, count, out);
}

}  // namespace tamzor::dsp
