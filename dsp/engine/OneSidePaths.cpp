// SPDX-License-Identifier: GPL-3.0-or-later
// The paths that run one side at a time: the reference, and the pipeline on
// the side's AmpChain or, in builds with TAMZOR_SSE2, on its lanes form.
#include "dsp/engine/ChannelModel.h"
#include "dsp/engine/EnginePath.h"

namespace tamzor::dsp {

namespace {

// One side's host buffers: reads `input`, writes to `output` and, unless it
// is null, also to `copy`.
struct OneSideIo {
  const float* input;
  float* output;
  float* copy;
  double volume;

  float read(int n, double antiDenormal) const { return modelInput(input[n], antiDenormal); }

  // d is a float value (as a double where the filters hold floats so).
  template <typename Halfband>
  void write(int n, Halfband d) const {
    const float v = outputSample(volume, static_cast<float>(d));
    output[n] = v;
    if (copy != nullptr) {
      copy[n] = v;
    }
  }
};

template <int Factor, Schedule How>
void processChain(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                  float* output, float* copy, int frames) {
  prepareToneStack(chain.toneStack, settings);
  OneSideIo io{input, output, copy, settings.volume};
  processSide<Factor, How>(chain, settings, samplePeriod, frames, io);
}

}  // namespace

template <int Factor>
void processReference(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                      float* output, float* copy, int frames) {
  processChain<Factor, Schedule::sampleBySample>(chain, settings, samplePeriod, input, output, copy, frames);
}

template void processReference<2>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processReference<4>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processReference<8>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);

#if TAMZOR_SSE2

template <int Factor>
void processOneSideSse2(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                        float* output, float* copy, int frames) {
  prepareToneStack(chain.toneStack, settings);
  OneSideIo io{input, output, copy, settings.volume};
  OneSideLanes side(chain);
  processSide<Factor, Schedule::inRuns>(side, settings, samplePeriod, frames, io);
  side.scatterTo(chain);
}

template void processOneSideSse2<2>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processOneSideSse2<4>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processOneSideSse2<8>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);

#else

template <int Factor>
void processPipelinedPlain(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                           float* output, float* copy, int frames) {
  processChain<Factor, Schedule::inRuns>(chain, settings, samplePeriod, input, output, copy, frames);
}

template void processPipelinedPlain<2>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processPipelinedPlain<4>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processPipelinedPlain<8>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);

#endif

}  // namespace tamzor::dsp
