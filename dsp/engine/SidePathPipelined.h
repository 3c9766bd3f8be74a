// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/model/AmpChain.h"
#include "dsp/engine/SidePathReference.h"

namespace tamzor::dsp {

// One block of one side with the model software-pipelined (dsp/engine/PipelinedModel.h),
// bit-identical to the one-sample-at-a-time path; in builds with TAMZOR_SSE2
// each half-band filter runs its two branches in the lanes of one vector.
// Defined for Factor 2, 4 and 8. The side reads `input` and writes its output
// to `output` and, unless it is null, also to `copy`; each sample is read
// before its output, or any later one, is written.
template <int Factor>
void processSidePipelined(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                          float* output, float* copy, int frames);

}  // namespace tamzor::dsp
