// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/engine/BlockSettings.h"
#include "dsp/model/AmpChain.h"

namespace tamzor::dsp {

// The four ways the engine computes a block, all bit-identical, all running
// the one description of the model in dsp/engine/ChannelModel.h:
// - reference: one host sample at a time, each oversampled sample through
//   every step of the model before the next (OneSidePaths.cpp);
// - pipelinedPlain: the model software-pipelined over runs of host samples
//   on one side's AmpChain, a side at a time (OneSidePaths.cpp);
// - oneSideSse2: the same pipeline on one side, its half-band branches and
//   PLS's input stages in the two lanes of SSE2 vectors
//   (dsp/engine/OneSideLanesSse2.h, OneSidePaths.cpp);
// - stereoSse2: the same pipeline on both stereo sides at once, one side per
//   lane (dsp/engine/StereoLanesSse2.h, StereoLanesPathSse2.cpp).
enum class EnginePath { reference, pipelinedPlain, oneSideSse2, stereoSse2 };

// Whether this build has the SSE2 lane paths (TAMZOR_SSE2).
#if TAMZOR_SSE2
inline constexpr bool sse2LanesBuilt = true;
#else
inline constexpr bool sse2LanesBuilt = false;
#endif

// The path a block takes: the only place that decides. fastPaths off gives
// the reference; a build without the SSE2 lanes pipelines each side on its
// own; with them, mono (stereoMode 0) runs one side's lanes and stereo both
// sides' lanes.
constexpr EnginePath chooseEnginePath(bool fastPaths, int stereoMode, bool lanesBuilt = sse2LanesBuilt) {
  if (!fastPaths) {
    return EnginePath::reference;
  }
  if (!lanesBuilt) {
    return EnginePath::pipelinedPlain;
  }
  return stereoMode == 0 ? EnginePath::oneSideSse2 : EnginePath::stereoSse2;
}

// The paths, each for one block at oversampling factor Factor (2, 4 or 8).
// The one-side paths read `input` and write their output to `output` and,
// unless it is null, also to `copy`; each sample is read before its output,
// or any later one, is written. The SSE2 paths exist only where
// sse2LanesBuilt, and pipelinedPlain only where it is not.
template <int Factor>
void processReference(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                      float* output, float* copy, int frames);
template <int Factor>
void processPipelinedPlain(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                           float* output, float* copy, int frames);
template <int Factor>
void processOneSideSse2(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                        float* output, float* copy, int frames);
template <int Factor>
void processStereoSse2(AmpChain& left, AmpChain& right, const BlockSettings& settings, double samplePeriod,
                       const float* const* inputs, float* const* outputs, int frames);

}  // namespace tamzor::dsp
