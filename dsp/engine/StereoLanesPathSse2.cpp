// SPDX-License-Identifier: GPL-3.0-or-later
// The path that runs both stereo sides at once, one per lane of SSE2
// vectors: the model on StereoLanes, pipelined.
#include "dsp/engine/EnginePath.h"

#if TAMZOR_SSE2

#include "dsp/engine/ChannelModel.h"

namespace tamzor::dsp {

namespace {

// The host's stereo buffers, lane 0 left and lane 1 right.
struct StereoIo {
  const float* inLeft;
  const float* inRight;
  float* outLeft;
  float* outRight;
  Lanes volume;

  Lanes read(int n, double antiDenormal) const {
    return both(static_cast<double>(modelInput(inLeft[n], antiDenormal)),
                static_cast<double>(modelInput(inRight[n], antiDenormal)));
  }

  // outputSample in each lane.
  void write(int n, Lanes d) const {
    const __m128 out = _mm_cvtpd_ps(volume * (3.0 * d));
    _mm_store_ss(outLeft + n, out);
    _mm_store_ss(outRight + n, _mm_shuffle_ps(out, out, 1));
  }
};

}  // namespace

template <int Factor>
void processStereoSse2(AmpChain& left, AmpChain& right, const BlockSettings& settings, double samplePeriod,
                       const float* const* inputs, float* const* outputs, int frames) {
  // The controls are fixed for the block, so each tone stack recomputes (if
  // at all) before its first sample, as its own step would.
  prepareToneStack(left.toneStack, settings);
  prepareToneStack(right.toneStack, settings);

  StereoLanes sides;
  gather(sides, left, right);
  StereoIo io{inputs[0], inputs[1], outputs[0], outputs[1], broadcast(settings.volume)};
  processSide<Factor, Schedule::inRuns>(sides, settings, samplePeriod, frames, io);
  scatter(sides, left, right);
}

template void processStereoSse2<2>(AmpChain&, AmpChain&, const BlockSettings&, double, const float* const*,
                                   float* const*, int);
template void processStereoSse2<4>(AmpChain&, AmpChain&, const BlockSettings&, double, const float* const*,
                                   float* const*, int);
template void processStereoSse2<8>(AmpChain&, AmpChain&, const BlockSettings&, double, const float* const*,
                                   float* const*, int);

}  // namespace tamzor::dsp

#endif  // TAMZOR_SSE2
