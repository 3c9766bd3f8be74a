// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The model of one channel on one kind of side state (dsp/engine/SideSamples.h):
// one side's AmpChain, one side with its half-band branches and PLS's input
// stages in lanes, or both stereo sides in lanes. It describes each
// channel's circuit once, as steps: the preamp's three steps (stageInput,
// stageOutput and plsBetweenStages say what each triode stage takes and
// where its output goes, with the equalisation, the mix and the drive), and
// the four steps after it (limiter, tone stack, power amp curve, DC
// blocker). Every path runs these steps; they differ only in schedule:
// - a run of n samples goes as a pipeline: loop pass j takes step k on
//   sample j - k, so the steps of one pass work on different samples and do
//   not wait on each other; inside the run the preamp's three triode stages
//   step side by side (stepAllStages);
// - the reference runs the model on runs of one sample (runModel with
//   n = 1): every step of a sample before the next sample's first.
// Every element sees the same samples in the same order in both, so the
// output is bit-identical.
//
// The oversampled input of a run is produced first (the up-sampling cascade
// does not depend on the model); then the preamp runs in one loop and the
// rest in a second, four steps deep; last the run goes down the cascade.
// Sides whose filters work in vectors take each cascade one stage at a time
// over the whole run; one side's float filters take the run's down-sampling
// beside the next run's up-sampling.
//
// Measured on the development machine: interleaving the half-band cascades
// or the second loop with the preamp's loop was no faster than these
// separate loops, and the cascades one stage at a time, with each stage's
// sections skewed, take 40 to 60 % less time than sample by sample.

#include "dsp/engine/BlockSettings.h"
#include "dsp/engine/OversamplingCascade.h"
#include "dsp/engine/SideSamples.h"
#include "dsp/model/AmpChain.h"
#include "dsp/model/Limiter.h"
#include "dsp/model/PowerAmp.h"
#include "dsp/model/Preamp.h"

#include <algorithm>
#include <type_traits>

namespace tamzor::dsp {

// The two preamp channels.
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

// The model's elements on the oversampled samples of a run. The model holds
// its own copies of the elements it steps, taken from the side when it is
// made and given back by writeBack(), so that nothing the loop stores into
// its sample buffers can change them. The tone stack's coefficients must be
// current for the block (prepareToneStack).
template <typename Side, PreampChannel Channel>
struct ChannelModel {
  using Sample = typename SideSamples<Side>::Model;
  using Halfband = typename SideSamples<Side>::Halfband;
  using Triode = std::remove_cvref_t<decltype(std::declval<Side&>().triodes[0])>;
  using Section = std::remove_cvref_t<decltype(std::declval<Side&>().preampFilters[0])>;
  using Tone = std::remove_cvref_t<decltype(std::declval<Side&>().toneStack)>;
  using DcBlocker = std::remove_cvref_t<decltype(std::declval<Side&>().dcBlocker)>;
  using Buffers = PipelineBuffers<Side>;

  static constexpr bool pls = Channel == PreampChannel::pls;

  // ---- The channel's circuit ------------------------------------------------

  // Where the side keeps the channel's three triode stages and its sections.
  static constexpr int stageRoles[3] = {pls ? plsNormalStage : mcjFirstStage, pls ? plsTrebleStage : mcjSecondStage,
                                        pls ? plsSecondStage : mcjThirdStage};
  static constexpr int sectionRoles[4] = {pls ? plsTrebleShelf : mcjFirstShelf, pls ? plsLowpass : mcjFirstLowpass,
                                          mcjSecondShelf, mcjSecondLowpass};
  static constexpr int sectionCount = pls ? 2 : 4;

  // The preamp step in which stage k steps: PLS's input stages both take
  // the input, its second stage the mix of their outputs one step later;
  // MCJ's stages are in series.
  static constexpr int stageStep[3] = {0, pls ? 0 : 1, 2};

  // What stage k takes for sample i: the input after its gain for the first
  // stage (twice that in MCJ) and PLS's treble stage, the buffered output of
  // the stage before for the others.
  template <int K>
  [[gnu::always_inline]] Sample stageInput(int i, const Sample* in, const Buffers& b) const {
    if constexpr (K == 0 || (pls && K == 1)) {
      return pls ? in[i] * input : 2.0 * (in[i] * input);
    } else if constexpr (K == 1) {
      return b.first[i];
    } else {
      return pls ? b.first[i] : b.second[i];
    }
  }

  // Where stage k's output for sample i goes: in MCJ through the drive and
  // the first shelf and low-pass after the first stage, the second shelf and
  // low-pass after the second, and the level after the third.
  template <int K>
  [[gnu::always_inline]] void stageOutput(int i, Sample v, Buffers& b) {
    if constexpr (K == 0) {
      b.first[i] = pls ? v : process(sections[1], process(sections[0], mcjDrive(controls, v)));
    } else if constexpr (K == 1) {
      b.second[i] = pls ? v : process(sections[3], process(sections[2], v));
    } else {
      b.preamp[i] = pls ? v : mcjLevel(controls, v);
    }
  }

  // PLS between its input stages and its second stage: the treble shelf on
  // the treble stage's output, the mix with the normal stage's and the drive
  // (plsMix), then the low-pass.
  [[gnu::always_inline]] void plsBetweenStages(int i, Buffers& b) {
    const Sample treble = process(sections[0], b.second[i]);
    b.first[i] = process(sections[1], plsMix(controls, treble, b.first[i]));
  }

  // Output step k on sample i: the limiter (k = 0), the tone stack (1), the
  // power amp's gains and curve (2) and its DC blocker (3), which writes the
  // sample to out rounded to float.
  template <int K>
  [[gnu::always_inline]] void outputStep(int i, Buffers& b, Halfband* out) {
    if constexpr (K == 0) {
      b.preamp[i] = limitPositiveHalf(b.preamp[i]);
    } else if constexpr (K == 1) {
      Sample v = b.preamp[i];
      filter(toneStack, v);
      b.toned[i] = v;
    } else if constexpr (K == 2) {
      b.toned[i] = powerAmpCurve(gains, b.toned[i]);
    } else {
      out[i] = roundToFloat(process(dcBlocker, b.toned[i]));
    }
  }

  // ---- The elements ---------------------------------------------------------

  using StagePair = typename SideSamples<Side>::InputStagePair;
  // Whether PLS's input stages run together, in the lanes of stagePair.
  static constexpr bool pairedInputs = pls && !std::is_same_v<StagePair, NoStagePair>;

  ChannelModel(Side& sideState, const BlockSettings& blockSettings)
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

  // ---- The schedule -----------------------------------------------------------

  // Loop passes of the preamp, and of the rest, after a sample's first step
  // until its last.
  static constexpr int preampDepth = 2;
  static constexpr int outputDepth = 3;

  // Preamp step `Step` on sample i: its stages (PLS's input stages in the
  // lanes of stagePair where the side pairs them), then PLS's mix.
  template <int Step>
  [[gnu::always_inline]] void preampStep(int i, const Sample* in, Buffers& b) {
    if constexpr (Step == 0 && pairedInputs) {
      Sample normal;
      Sample treble;
      processInputPair(stagePair, stageInput<0>(i, in, b), fs, normal, treble);
      stageOutput<0>(i, normal, b);
      stageOutput<1>(i, treble, b);
    } else {
      stepStagesOf<Step>(i, in, b);
    }
    if constexpr (pls && Step == 1) {
      plsBetweenStages(i, b);
    }
  }

  // The stages of preamp step `Step` (those from stage K on) on sample i.
  template <int Step, int K = 0>
  [[gnu::always_inline]] void stepStagesOf(int i, const Sample* in, Buffers& b) {
    if constexpr (K < 3) {
      if constexpr (stageStep[K] == Step) {
        Sample v = stageInput<K>(i, in, b);
        process(stages[K], v, fs);
        stageOutput<K>(i, v, b);
      }
      stepStagesOf<Step, K + 1>(i, in, b);
    }
  }

  // The three preamp steps of pass j, each on sample j - step, all three
  // triode stages stepped side by side with their independent chains
  // interleaved (stepTriodes): for passes whose samples all lie in the run.
  [[gnu::always_inline]] void stepAllStages(int j, const Sample* in, Buffers& b) {
    Sample x[3] = {stageInput<0>(j - stageStep[0], in, b), stageInput<1>(j - stageStep[1], in, b),
                   stageInput<2>(j - stageStep[2], in, b)};
    processStages(stages, x, fs);
    stageOutput<0>(j - stageStep[0], x[0], b);
    stageOutput<1>(j - stageStep[1], x[1], b);
    stageOutput<2>(j - stageStep[2], x[2], b);
    if constexpr (pls) {
      plsBetweenStages(j - 1, b);
    }
  }

  // Loop pass j of the preamp over the `count` samples of `in`: each of its
  // three steps whose sample lies in the run, into b.preamp.
  [[gnu::always_inline]] void stepPreamp(int j, int count, const Sample* in, Buffers& b) {
    if constexpr (!pairedInputs) {
      if (j >= preampDepth && j < count) {
        stepAllStages(j, in, b);
        return;
      }
    }
    if (j < count) {
      preampStep<0>(j, in, b);
    }
    if (const int i = j - 1; i >= 0 && i < count) {
      preampStep<1>(i, in, b);
    }
    if (const int i = j - 2; i >= 0 && i < count) {
      preampStep<2>(i, in, b);
    }
  }

  // Loop pass j of the rest over the `count` samples of b.preamp: output
  // step k on sample j - k, so each sample's long chain is spread over four
  // passes. Edge: whether some of the pass's samples lie outside the run.
  template <bool Edge = true>
  [[gnu::always_inline]] void stepOutput(int j, int count, Buffers& b, Halfband* out) {
    if (!Edge || j < count) {
      outputStep<0>(j, b, out);
    }
    if (const int i = j - 1; !Edge || (i >= 0 && i < count)) {
      outputStep<1>(i, b, out);
    }
    if (const int i = j - 2; !Edge || (i >= 0 && i < count)) {
      outputStep<2>(i, b, out);
    }
    if (const int i = j - 3; !Edge || i >= 0) {
      outputStep<3>(i, b, out);
    }
  }

  // The preamp's loop over the n samples of in, into b.preamp.
  [[gnu::always_inline]] void runPreamp(int n, const Sample* in, Buffers& b) {
    for (int j = 0; j < n + preampDepth; ++j) {
      stepPreamp(j, n, in, b);
    }
  }

  // The loop of the rest over the n samples of b.preamp, into out; the passes
  // whose steps all lie in the run go without the checks. A function of its
  // own, which the compiler lays out apart from the preamp's loop: inlined
  // beside it, that loop measured 15 % slower. The model, the buffers and out
  // are separate objects.
  [[gnu::noinline]] void runOutput(int n, Buffers& __restrict__ b, Halfband* __restrict__ out) {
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
};

// The model's two loops over the n oversampled samples of one run.
template <typename Model>
[[gnu::always_inline]] inline void runModel(Model& model, int n, const typename Model::Sample* oversampled,
                                            typename Model::Buffers& buffers, typename Model::Halfband* modelOut) {
  model.runPreamp(n, oversampled, buffers);
  model.runOutput(n, buffers, modelOut);
}

// How a block's samples go through the model: the reference one host
// sample at a time (the cascades sample by sample, the model on runs of one
// oversampled sample), or the pipeline over runs of pipelineRunLength host
// samples.
enum class Schedule { sampleBySample, inRuns };

// One block of a side with the model of one channel.
template <int Factor, PreampChannel Channel, Schedule How, typename Side, typename HostIo>
inline void processChannel(Side& side, const BlockSettings& settings, double samplePeriod, int frames, HostIo& io) {
  using Model = ChannelModel<Side, Channel>;
  typename SideSamples<Side>::Model oversampled[pipelineRunLength * Factor];
  typename SideSamples<Side>::Halfband modelOut[pipelineRunLength * Factor];
  Model model(side, settings);
  PipelineBuffers<Side> buffers;
  if constexpr (How == Schedule::sampleBySample) {
    for (int n = 0; n < frames; ++n) {
      upCascade<Factor>(side, io.read(n, antiDenormalTerm(settings.antiDenormal, samplePeriod, frames - 1 - n)),
                        oversampled);
      for (int i = 0; i < Factor; ++i) {
        runModel(model, 1, oversampled + i, buffers, modelOut + i);
      }
      io.write(n, downCascade<Factor>(side, modelOut));
    }
  } else if constexpr (SideSamples<Side>::cascadeByStage) {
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

// One block of a side at oversampling factor Factor, with the schedule How. The host
// connection io gives io.read(n, antiDenormal), host sample n as the first
// half-band stage takes it, and takes io.write(n, d), the cascade's output d
// for host sample n. Each host sample is read before its output, or any
// later one, is written.
template <int Factor, Schedule How, typename Side, typename HostIo>
inline void processSide(Side& side, const BlockSettings& settings, double samplePeriod, int frames, HostIo& io) {
  if (settings.preamp.channelSelect == 0) {
    processChannel<Factor, PreampChannel::pls, How>(side, settings, samplePeriod, frames, io);
  } else {
    processChannel<Factor, PreampChannel::mcj, How>(side, settings, samplePeriod, frames, io);
  }
}

// Two consecutive oversampled samples of one side (a earlier, b later)
// through the selected channel's preamp, in place, one after the other.
inline void processPreamp(AmpChain& chain, const PreampControls& controls, double& a, double& b) {
  BlockSettings settings{};
  settings.input = 1.0;
  settings.preamp = controls;
  const auto run = [&](auto model) {
    PipelineBuffers<AmpChain> buffers;
    for (double* v : {&a, &b}) {
      model.runPreamp(1, v, buffers);
      *v = buffers.preamp[0];
    }
    model.writeBack();
  };
  if (controls.channelSelect == 0) {
    run(ChannelModel<AmpChain, PreampChannel::pls>(chain, settings));
  } else {
    run(ChannelModel<AmpChain, PreampChannel::mcj>(chain, settings));
  }
}

}  // namespace tamzor::dsp
