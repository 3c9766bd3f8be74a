// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the command-line tool's cabinet stage:
//   cabinet_figures HEAD.wav   energy above 5 kHz and overall level of a
//                              head's output (e.g. the demo's
//                              03-mcj-boost.wav) alone and through each
//                              built-in cabinet;
//   cabinet_figures --speed    time of the convolution with a 0.5 s stereo
//                              response per second of stereo audio.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "host/cli/cabinet/CabinetModel.h"
#include "host/cli/cabinet/CabinetStage.h"
#include "host/cli/analysis/LongTermSpectrum.h"
#include "host/cli/files/SoundFile.h"

using namespace tamzor::cli;

namespace {

// Frames per call to the cabinet stage, and at most that many per batch fed to the spectrum from
// the stage's input side.
constexpr long block = 512;

// Levels in dB as LongTermSpectrum reports them: above 5 kHz and over the whole band.
struct Levels {
  double above5k = 0.0;
  double overall = 0.0;
};

// Runs interleaved audio through an optional cabinet into a spectrum.
Levels measure(const std::vector<float>& audio, int channels, int rate, const CabinetResponse* response) {
  LongTermSpectrum spectrum(rate);
  // Holds block + 4096 frames, so no batch from process or drain may exceed that many.
  std::vector<float> mono(block + 4096);
  const auto feed = [&](const float* frames, long count) {
    for (long i = 0; i < count; ++i) {
      float sum = 0.0f;
      // Averages the channels of each frame into one sample: a stereo frame of 0.4 and 0.2 becomes
      // 0.3.
      for (int c = 0; c < channels; ++c) sum += frames[i * channels + c];
      mono[static_cast<std::size_t>(i)] = sum / static_cast<float>(channels);
    }
    spectrum.add(mono.data(), count);
  };
  const long frames = static_cast<long>(audio.size()) / channels;
  if (response == nullptr) {
    // Chunks of at most block frames, so 1000 frames go as 512 and then 488.
    for (long at = 0; at < frames; at += block) feed(audio.data() + at * channels, std::min(block, frames - at));
  } else {
    CabinetStage stage(*response, channels, block);
    for (long at = 0; at < frames; at += block) {
      // Whatever frames the stage returns for this chunk go to the spectrum, however many there
      // are.
      const ReadyFrames ready = stage.process(audio.data() + at * channels, std::min(block, frames - at));
      feed(ready.interleaved, ready.frames);
    }
    // drain is called until it returns no frames, so output still held in the stage is measured
    // too.
    for (ReadyFrames ready = stage.drain(); ready.frames > 0; ready = stage.drain())
      feed(ready.interleaved, ready.frames);
  }
  spectrum.finish();
  // A lower edge of 0 Hz gives the overall level.
  return {spectrum.levelAboveDb(5000.0), spectrum.levelAboveDb(0.0)};
}

int energyFigures(const std::string& path) {
  Outcome<SoundFileReader> reader = SoundFileReader::open(path);
  if (!reader) {
    std::fprintf(stderr, "%s\n", reader.failure().message.c_str());
    return 1;
  }
  std::vector<float> audio(static_cast<std::size_t>(reader->frames() * reader->channels()));
  if (!reader->read(audio.data(), static_cast<long>(reader->frames()))) return 1;
  const Levels head = measure(audio, reader->channels(), reader->sampleRate(), nullptr);
  std::printf("%-14s %12s %14s %12s\n", "", "above 5 kHz", "vs head alone", "overall");
  std::printf("%-14s %9.1f dB %14s %9.1f dB\n", "head alone", head.above5k, "", head.overall);
  for (const CabinetVoicing& voicing : cabinetVoicings()) {
    const std::optional<CabinetResponse> response = builtInCabinet(voicing.name, reader->sampleRate());
    // Each built-in voicing is built at the file's rate and measured on the same audio. The second
    // column is its change from the head alone.
    const Levels cab = measure(audio, reader->channels(), reader->sampleRate(), &*response);
    std::printf("%-14s %9.1f dB %11.1f dB %9.1f dB\n", voicing.name, cab.above5k, cab.above5k - head.above5k,
                cab.overall);
  }
  return 0;
}

int speedFigures() {
  constexpr int rate = 44100;
  constexpr int seconds = 60;
  CabinetResponse response;
  response.sampleRate = rate;
  std::mt19937 random(1);
  std::normal_distribution<double> noise;
  for (int c = 0; c < 2; ++c) {
    // Each response channel is rate / 2 = 22050 samples (0.5 s) of seeded Gaussian noise under
    // exp(-8 i / rate), which falls to exp(-4), about 0.018, at its end.
    response.channels.emplace_back(rate / 2);
    for (std::size_t i = 0; i < response.channels[c].size(); ++i)
      response.channels[c][i] = noise(random) * std::exp(-8.0 * static_cast<double>(i) / rate);
  }
  // Sixty seconds of interleaved stereo noise, drawn from the same seeded generator.
  std::vector<float> audio(static_cast<std::size_t>(rate) * seconds * 2);
  for (float& s : audio) s = static_cast<float>(0.1 * noise(random));
  CabinetStage stage(response, 2, block);
  double sink = 0.0;
  const auto started = std::chrono::steady_clock::now();
  for (long at = 0; at < rate * seconds; at += block) {
    const ReadyFrames ready = stage.process(audio.data() + at * 2, block);
    // Touching the first output sample keeps the convolution's results in use.
    if (ready.frames > 0) sink += ready.interleaved[0];
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // sink enters the printout multiplied by zero, so its computation is kept while it prints as 0
  // for any finite sink.
  std::printf("0.5 s stereo response: %.3f s for %d s of stereo audio (%.0fx real time) [%g]\n", elapsed, seconds,
              seconds / elapsed, sink * 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is needed: --speed selects the timing, and anything else is taken as a
  // file path.
  if (argc == 2 && std::strcmp(argv[1], "--speed") == 0) return speedFigures();
  if (argc == 2) return energyFigures(argv[1]);
  std::fprintf(stderr, "usage: cabinet_figures HEAD.wav | --speed\n");
  return 1;
}
