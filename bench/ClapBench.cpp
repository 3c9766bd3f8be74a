// SPDX-License-Identifier: GPL-3.0-or-later
// The CLAP plug-in as a host runs it: the same sixty seconds of riff as the
// VST 2.4 module's benchmark (PluginBench.cpp), in blocks of 512 through
// clap_plugin.process, without events and with a Drive ramp of 8 parameter
// events a block (each cutting the block at its frame).
// Counter realtime_x: seconds of audio per second of CPU time.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Parameters.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/support/TestSignals.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kSeconds = 60.0;
constexpr std::uint32_t kBlock = 512;

const std::vector<float>& riff() {
  static const std::vector<float> signal = tamzor::testsignal::pluckedString(kRate, kSeconds);
  return signal;
}

void BM_ClapRealTimeFactor(benchmark::State& state) {
  const bool highQuality = state.range(0) != 0;
  const int eventsPerBlock = static_cast<int>(state.range(1));
  std::string error;
  static claptest::ClapModule* module = claptest::ClapModule::load(TAMZOR_CLAP_PATH, error).release();
  if (module == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<float>& input = riff();
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  std::vector<claptest::OutEvent> events;
  events.reserve(1 << 16);
  std::vector<claptest::Change> changes(static_cast<std::size_t>(eventsPerBlock));

  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<claptest::ClapTestHost>(*module);
    const claptest::Change settings[] = {{0, tamzor::core::kLowHighQ, highQuality ? 1.0 : 0.0},
                                         {0, tamzor::core::kMonoStereo, 1.0}};
    host->flush(settings);
    host->activate(kRate, 1, kBlock);
    state.ResumeTiming();

    std::size_t block = 0;
    for (std::size_t at = 0; at + kBlock <= input.size(); at += kBlock, ++block) {
      for (int i = 0; i < eventsPerBlock; ++i)
        changes[static_cast<std::size_t>(i)] = {
            static_cast<std::uint32_t>(i * (kBlock / 8)), tamzor::core::kDrive,
            0.3 + 0.4 * static_cast<double>((block + static_cast<std::size_t>(i)) % 64) / 64.0};
      float* inputs[] = {const_cast<float*>(input.data() + at), const_cast<float*>(input.data() + at)};
      float* outputs[] = {outLeft.data(), outRight.data()};
      host->process(inputs, outputs, kBlock, changes, events);
      events.clear();
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();

    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["realtime_x"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ClapRealTimeFactor)
    ->ArgNames({"highQ", "events"})
    ->Args({0, 0})
    ->Args({0, 8})
    ->Args({1, 0})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
