// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/engine/AmpEngine.h"

#include "tests/support/EngineRender.h"
#include "tests/support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tamzor::dsp::AmpBlockControls;
using tamzor::dsp::AmpEngine;
namespace ts = tamzor::testsignal;

constexpr int blockSize = 256;

// Host rate and quality that select each oversampling factor.
void configureForFactor(AmpEngine& engine, int factor, float& rate) {
  // Factor 2 runs at 96 kHz and LowQ, factor 4 at 44.1 kHz and LowQ, and factor 8 at 44.1 kHz and
  // HighQ; any other value gets 44.1 kHz and LowQ.
  rate = factor == 2 ? 96000.0f : 44100.0f;
  engine.postConfiguration(rate, factor == 8 ? 1 : 0);
  // The posted configuration reaches the engine only here. The triode stages are designed after
  // it, at the new rate, in the same order as EffectCore's constructor.
  engine.applyPendingConfiguration();
  engine.designTriodes();
}

// Args: factor, channel (0 PLS, 1 MCJ), stereo (0/1), fast paths (0: the
// plain one-sample path, 1: pipelined, stereo in SSE2 lanes when built).
void BM_HostSample(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  AmpEngine engine;
  float rate = 0.0f;
  configureForFactor(engine, factor, rate);
  engine.setFastPathsEnabled(state.range(3) != 0);
  AmpBlockControls controls = ts::defaultControls();
  controls.channelSelect = static_cast<int>(state.range(1));
  controls.stereoMode = static_cast<int>(state.range(2));

  // Two seconds of signal at the chosen rate, for example 88200 samples at 44.1 kHz.
  const auto signal = ts::pluckedString(static_cast<double>(rate), 2.0);
  std::vector<float> left(blockSize);
  std::vector<float> right(blockSize);
  std::size_t position = 0;
  for (auto _ : state) {
    // A block that would run past the end starts over at 0. At 44.1 kHz the 345th block would need
    // samples 88064 to 88319, so it wraps.
    if (position + blockSize > signal.size()) {
      position = 0;
    }
    // Both channels read the same mono signal.
    const float* inputs[2] = {signal.data() + position, signal.data() + position};
    float* outputs[2] = {left.data(), right.data()};
    engine.process(inputs, outputs, blockSize, controls);
    // Keeps the writes to both outputs from being optimised away.
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    position += blockSize;
  }
  state.SetItemsProcessed(state.iterations() * blockSize);
  // Seconds per host sample (printed with an SI prefix, e.g. 250n).
  state.counters["per_host_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Registers 24 runs: three factors, two channels, mono and stereo, each with fast paths off and
// then on.
void hostSampleArguments(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"factor", "mcj", "stereo", "fast"});
  for (int factor : {2, 4, 8}) {
    for (int channel : {0, 1}) {
      for (int stereo : {0, 1}) {
        bench->Args({factor, channel, stereo, 0});
        bench->Args({factor, channel, stereo, 1});
      }
    }
  }
}

BENCHMARK(BM_HostSample)->Apply(hostSampleArguments);

// Sixty seconds of a plucked string at 44.1 kHz through the whole engine;
// the counter realtime_x is seconds of audio per second of CPU time.
// Args: highQuality (0/1), stereo (0/1).
void BM_RealTimeFactor(benchmark::State& state) {
  constexpr double seconds = 60.0;
  // 60 s at 44.1 kHz is 2,646,000 samples. The outputs are as long, so every block writes into its
  // own stretch.
  const auto signal = ts::pluckedString(44100.0, seconds);
  std::vector<float> left(signal.size());
  std::vector<float> right(signal.size());
  AmpBlockControls controls = ts::defaultControls();
  controls.stereoMode = static_cast<int>(state.range(1));
  for (auto _ : state) {
    // A fresh engine each iteration is built and configured outside the timed part, so no state
    // carries over and only processing is measured.
    state.PauseTiming();
    AmpEngine engine;
    engine.postConfiguration(44100.0f, static_cast<int>(state.range(0)));
    engine.applyPendingConfiguration();
    engine.designTriodes();
    state.ResumeTiming();
    for (std::size_t start = 0; start < signal.size(); start += blockSize) {
      // The last block is short: 2,646,000 = 10335 × 256 + 240, so it has 240 frames.
      const int frames = static_cast<int>(std::min<std::size_t>(blockSize, signal.size() - start));
      const float* inputs[2] = {signal.data() + start, signal.data() + start};
      float* outputs[2] = {left.data() + start, right.data() + start};
      // Called before every block as EffectCore::process does, so the cost of that step is
      // counted.
      engine.applyPendingConfiguration();
      engine.process(inputs, outputs, frames, controls);
    }
    benchmark::DoNotOptimize(left.data());
  }
  // Audio seconds over measured time. With one iteration, a run taking 3 s gives 20.
  state.counters["realtime_x"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One iteration per setting, since each already processes a minute of audio.
BENCHMARK(BM_RealTimeFactor)
    ->ArgNames({"highQ", "stereo"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
