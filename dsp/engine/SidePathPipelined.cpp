// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/engine/SidePathPipelined.h"

#include "dsp/engine/PipelinedModel.h"

#if TAMZOR_SSE2
#include "dsp/engine/MonoLanesSse2.h"
#endif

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

}  // namespace

template <int Factor>
void processSidePipelined(AmpChain& chain, const BlockSettings& settings, double samplePeriod, const float* input,
                          float* output, float* copy, int frames) {
  prepareToneStack(chain.toneStack, settings);
  OneSideIo io{input, output, copy, settings.volume};
#if TAMZOR_SSE2
  MonoLanes side(chain);
  processInRuns<Factor>(side, settings, samplePeriod, frames, io);
  side.scatterTo(chain);
#else
  processInRuns<Factor>(chain, settings, samplePeriod, frames, io);
#endif
}

template void processSidePipelined<2>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processSidePipelined<4>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
template void processSidePipelined<8>(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);

}  // namespace tamzor::dsp
