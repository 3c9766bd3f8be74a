// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The model software-pipelined over runs of host samples, written once for
// every kind of side state (see dsp/engine/SideSamples.h): one side's AmpChain,
// one side with its half-band branches in lanes, or both stereo sides in
// lanes. The oversampled input of a run is produced first (the up-sampling
// cascade does not depend on the model); then the preamp runs in one loop in
// which its step k works on oversampled sample j - k, so its three triode
// stages are independent of each other within a pass and step side by side;
// then limiter, tone stack and power amp in a second loop of the same kind,
// four steps deep; last the run goes down the cascade. Sides whose filters
// work in vectors take each cascade one stage at a time over the whole run;
// one side's float filters take the run's down-sampling beside the next
// run's up-sampling. Every element and every half-band filter sees exactly
// the samples of the one-sample-at-a-time path, in the same order, so the
// output is bit-identical to it.
//
// Measured on the development machine: interleaving the half-band cascades
// or the second loop with the preamp's loop was no faster than these
// separate loops, and the cascades one stage at a time, with each stage's
// sections skewed, take 40 to 60 % less time than sample by sample.

#include "dsp/model/AmpChain.h"
#include "dsp/engine/OversamplingCascade.h"
#include "dsp/model/PowerAmp.h"
#include "dsp/model/Preamp.h"
#include "dsp/engine/SidePathReference.h"
#include "dsp/engine/SideSamples.h"

#include <algorithm>
#include <type_traits>

namespace tamzor::dsp {

// The elements of one channel's preamp as the pipeline runs them.
enum class PreampChannel { pls, mcj };

// The samples between the steps of the pipeline below, for one run. Kept
// apart from the model, whose record is then only ever accessed at fixed
// places, so that the compiler can hold its state in registers.
template <typename Side>
struct PipelineBuffers {
  using Sample = typename SideSamples<Side>::Model;
  Sample first[pipelineRunLength * 8];
  Sample second[pipelineRunLength * 8];
  Sample preamp[pipelineRunLength * 8];
  Sample toned[pipelineRunLength * 8];
};

// The model's elements on the oversampled samples of a run, as a pipeline of
// five steps: step k of loop pass j handles sample j - k. The model holds its
// own copies of the elements it steps, taken from the side when it is made
// and given back by writeBack(), so that nothing the loop stores into its
// sample buffers can change them. The tone stack's coefficients must be
// current for the block (prepareToneStack).
template <typename Side, PreampChannel Channel>
struct PipelinedModel {
  using Sample = typename SideSamples<Side>::Model;
  using Halfband = typename SideSamples<Side>::Halfband;
  using Triode = std::remove_cvref_t<decltype(std::declval<Side&>().triodes[0])>;
  using Section = std::remove_cvref_t<decltype(std::declval<Side&>().preampFilters[0])>;
  using Tone = std::remove_cvref_t<decltype(std::declval<Side&>().toneStack)>;
  using DcBlocker = std::remove_cvref_t<decltype(std::declval<Side&>().dcBlocker)>;

  // Loop passes of the preamp, and of the rest, after a sample's first step
  // until its last.
  static constexpr int preampDepth = 2;
  static constexpr int outputDepth = 3;

  static constexpr int pls = Channel == PreampChannel::pls;
  // Where the side keeps the three triode stages and the sections of the channel.
  static constexpr int stageRoles[3] = {pls ? plsNormalStage : mcjFirstStage, pls ? plsTrebleStage : mcjSecondStage,
                                        pls ? plsSecondStage : mcjThirdStage};
  static constexpr int sectionRoles[4] = {pls ? plsTrebleShelf : mcjFirstShelf, pls ? plsLowpass : mcjFirstLowpass,
                                          mcjSecondShelf, mcjSecondLowpass};
  static constexpr int sectionCount = pls ? 2 : 4;
  using StagePair = typename SideSamples<Side>::InputStagePair;
  // Whether PLS's input stages run together, in the lanes of stagePair.
  static constexpr bool pairedInputs = pls && !std::is_same_v<StagePair, NoStagePair>;

  PipelinedModel(Side& sideState, const BlockSettings& blockSettings)
      : side(sideState),
        controls(blockSettings.preamp),
        gains(blockSettings.gains),
        input(blockSettings.input),
        fs(blockSettings.preamp.oversampledRate),
        toneStack(sideState.toneStack),
        dcBlocker(sideState.dcBlocker) {
    for (int k = 0; k < 3; ++k) {
      stages[k] = side.triodes[stageRoles[k]];
    }
    if constexpr (pairedInputs) {
      gather(stagePair, side.triodes[plsNormalStage], side.triodes[plsTrebleStage]);
    }
    for (int k = 0; k < sectionCount; ++k) {
      sections[k] = side.preampFilters[sectionRoles[k]];
    }
  }

  void writeBack() const {
    for (int k = pairedInputs ? 2 : 0; k < 3; ++k) {
      side.triodes[stageRoles[k]] = stages[k];
    }
    if constexpr (pairedInputs) {
      scatter(stagePair, side.triodes[plsNormalStage], side.triodes[plsTrebleStage]);
    }
    for (int k = 0; k < sectionCount; ++k) {
      side.preampFilters[sectionRoles[k]] = sections[k];
    }
    side.toneStack = toneStack;
    side.dcBlocker = dcBlocker;
  }

  Side& side;
  const PreampControls controls;
  const PowerAmpGains gains;
  const double input;
  const double fs;
  Triode stages[3];
  StagePair stagePair;
  Section sections[sectionCount];
  Tone toneStack;
  DcBlocker dcBlocker;

  // The loop of the rest over the n samples of b.preamp, into out; the passes
  // whose steps all lie in the run go without the checks. A function of its
  // own, which the compiler lays out apart from the preamp's loop: inlined
  // beside it, that loop measured 15 % slower. The model, the buffers and out
  // are separate objects.
  [[gnu::noinline]] void runOutput(int n, PipelineBuffers<Side>& __restrict__ b, Halfband* __restrict__ out) {
    int j = 0;
    for (; j < outputDepth; ++j) {
      stepOutput(j, n, b, out);
    }
    for (; j < n; ++j) {
      stepOutput<false>(j, n, b, out);
    }
    for (; j < n + outputDepth; ++j) {
      stepOutput(j, n, b, out);
    }
  }

  // Loop pass j of the preamp over the `count` samples of `in`: each of its
  // three steps whose sample lies in the run, into b.preamp. Inside the run,
  // the three triode stages step side by side.
  [[gnu::always_inline]] void stepPreamp(int j, int count, const Sample* in, PipelineBuffers<Side>& b) {
    if constexpr (!pairedInputs) {
      if (j >= preampDepth && j < count) {
        stepAllStages(j, in, b);
        return;
      }
    }
    if (j < count) {
      stepFirst(j, in, b);
    }
    if (const int i = j - 1; i >= 0 && i < count) {
      stepSecond(i, b);
    }
    if (const int i = j - 2; i >= 0 && i < count) {
      stepThird(i, b);
    }
  }

  // stepFirst(j), stepSecond(j - 1) and stepThird(j - 2), with the stages'
  // independent chains interleaved.
  [[gnu::always_inline]] void stepAllStages(int j, const Sample* in, PipelineBuffers<Side>& b) {
    if constexpr (pls) {
      const Sample v = in[j] * input;
      Sample x[3] = {v, v, b.first[j - 2]};
      processStages(stages, x, fs);
      b.first[j] = x[0];
      b.second[j] = x[1];
      b.preamp[j - 2] = x[2];
      stepSecond(j - 1, b);
    } else {
      Sample x[3] = {2.0 * (in[j] * input), b.first[j - 1], b.second[j - 2]};
      processStages(stages, x, fs);
      b.first[j] = afterFirstStage(x[0]);
      b.second[j - 1] = afterSecondStage(x[1]);
      b.preamp[j - 2] = mcjLevel(controls, x[2]);
    }
  }

  // Loop pass j of the rest over the `count` samples of b.preamp, four steps
  // deep: the limiter on sample j, the tone stack on j - 1, the power amp's
  // gains and curve on j - 2 and its DC blocker on j - 3, which it writes to
  // out. Each sample's long chain is thus spread over four passes.
  template <bool Edge = true>
  [[gnu::always_inline]] void stepOutput(int j, int count, PipelineBuffers<Side>& b, Halfband* out) {
    if (!Edge || j < count) {
      b.preamp[j] = limitPositiveHalf(b.preamp[j]);
    }
    if (const int i = j - 1; !Edge || (i >= 0 && i < count)) {
      Sample v = b.preamp[i];
      filter(toneStack, v);
      b.toned[i] = v;
    }
    if (const int i = j - 2; !Edge || (i >= 0 && i < count)) {
      b.toned[i] = powerAmpCurve(gains, b.toned[i]);
    }
    if (const int i = j - 3; !Edge || i >= 0) {
      out[i] = roundToFloat(process(dcBlocker, b.toned[i]));
    }
  }

  // PLS: normal and treble input stages in parallel, mixed, driven,
  // low-passed, then the second stage. MCJ: three stages in series with
  // fixed equalisation between them.
  [[gnu::always_inline]] void stepFirst(int j, const Sample* in, PipelineBuffers<Side>& b) {
    if constexpr (pairedInputs) {
      processInputPair(stagePair, in[j] * input, fs, b.first[j], b.second[j]);
    } else if constexpr (pls) {
      const Sample v = in[j] * input;
      Sample normal = v;
      Sample treble = v;
      process(stages[0], normal, fs);
      process(stages[1], treble, fs);
      b.first[j] = normal;
      b.second[j] = treble;
    } else {
      Sample v = 2.0 * (in[j] * input);
      process(stages[0], v, fs);
      b.first[j] = afterFirstStage(v);
    }
  }

  [[gnu::always_inline]] void stepSecond(int i, PipelineBuffers<Side>& b) {
    if constexpr (pls) {
      const Sample treble = process(sections[0], b.second[i]);
      b.first[i] = process(sections[1], plsMix(controls, treble, b.first[i]));
    } else {
      Sample v = b.first[i];
      process(stages[1], v, fs);
      b.second[i] = afterSecondStage(v);
    }
  }

  [[gnu::always_inline]] void stepThird(int i, PipelineBuffers<Side>& b) {
    Sample v = pls ? b.first[i] : b.second[i];
    process(stages[2], v, fs);
    b.preamp[i] = pls ? v : mcjLevel(controls, v);
  }

  // MCJ's fixed equalisation after its first and second stages.
  [[gnu::always_inline]] Sample afterFirstStage(Sample v) {
    return process(sections[1], process(sections[0], mcjDrive(controls, v)));
  }

  [[gnu::always_inline]] Sample afterSecondStage(Sample v) { return process(sections[3], process(sections[2], v)); }
};

// The model's two loops over the n oversampled samples of one run.
template <typename Model, typename Side>
[[gnu::always_inline]] inline void runModel(Model& model, int n, const typename SideSamples<Side>::Model* oversampled,
                                            PipelineBuffers<Side>& buffers,
                                            typename SideSamples<Side>::Halfband* modelOut) {
  for (int j = 0; j < n + Model::preampDepth; ++j) {
    model.stepPreamp(j, n, oversampled, buffers);
  }
  model.runOutput(n, buffers, modelOut);
}

// The runs of one block with the model of one channel: up-sampling, the
// model and down-sampling, run by run.
template <int Factor, PreampChannel Channel, typename Side, typename HostIo>
inline void processChannelInRuns(Side& side, const BlockSettings& settings, double samplePeriod, int frames,
                                 HostIo& io) {
  using Model = PipelinedModel<Side, Channel>;
  typename SideSamples<Side>::Model oversampled[pipelineRunLength * Factor];
  typename SideSamples<Side>::Halfband modelOut[pipelineRunLength * Factor];
  Model model(side, settings);
  PipelineBuffers<Side> buffers;
  if constexpr (SideSamples<Side>::cascadeByStage) {
    typename SideSamples<Side>::Halfband host[pipelineRunLength];
    for (int start = 0; start < frames; start += pipelineRunLength) {
      const int count = std::min(pipelineRunLength, frames - start);
      for (int i = 0; i < count; ++i) {
        host[i] = io.read(start + i, antiDenormalTerm(settings.antiDenormal, samplePeriod, frames - 1 - (start + i)));
      }
      upCascadeRun<Factor>(side, host, count, oversampled);
      runModel(model, count * Factor, oversampled, buffers, modelOut);
      downCascadeRun<Factor>(side, modelOut, count, host);
      for (int i = 0; i < count; ++i) {
        io.write(start + i, host[i]);
      }
    }
  } else {
    // The down-sampling of one run and the up-sampling of the next share one
    // loop: the two cascades are independent chains of short steps, which
    // the processor overlaps.
    const auto up = [&](int n, typename SideSamples<Side>::Model* out) {
      const double s = antiDenormalTerm(settings.antiDenormal, samplePeriod, frames - 1 - n);
      upCascade<Factor>(side, io.read(n, s), out);
    };
    for (int i = 0; i < std::min(pipelineRunLength, frames); ++i) {
      up(i, oversampled + i * Factor);
    }
    for (int start = 0; start < frames; start += pipelineRunLength) {
      const int count = std::min(pipelineRunLength, frames - start);
      runModel(model, count * Factor, oversampled, buffers, modelOut);
      // This run's output, and the next run's input into the buffer this
      // run's model has finished with.
      const int next = start + pipelineRunLength;
      const int nextCount = std::max(0, std::min(pipelineRunLength, frames - next));
      for (int i = 0; i < std::max(count, nextCount); ++i) {
        if (i < nextCount) {
          up(next + i, oversampled + i * Factor);
        }
        if (i < count) {
          io.write(start + i, downCascade<Factor>(side, modelOut + i * Factor));
        }
      }
    }
  }
  model.writeBack();
}

// One block of a side at oversampling factor Factor, run by run. The host
// connection io gives io.read(n, antiDenormal), host sample n as the first
// half-band stage takes it, and takes io.write(n, d), the cascade's output d
// for host sample n. Each host sample is read before its output, or any
// later one, is written.
template <int Factor, typename Side, typename HostIo>
inline void processInRuns(Side& side, const BlockSettings& settings, double samplePeriod, int frames, HostIo& io) {
  if (settings.preamp.channelSelect == 0) {
    processChannelInRuns<Factor, PreampChannel::pls>(side, settings, samplePeriod, frames, io);
  } else {
    processChannelInRuns<Factor, PreampChannel::mcj>(side, settings, samplePeriod, frames, io);
  }
}

}  // namespace tamzor::dsp
