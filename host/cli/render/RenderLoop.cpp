// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/RenderLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/cli/cabinet/CabinetStage.h"
#include "host/cli/render/Interruption.h"
#include "host/cli/render/ProgressBar.h"

namespace tamzor::cli {

namespace {

// Per-channel buffers and the pointer arrays handed to processReplacing.
struct ChannelBuffers {
  // One allocation holds all channels, with channel c starting at c × frames. For example, 2
  // channels of 512 frames use 1024 floats, with pointers at offsets 0 and 512.
  ChannelBuffers(int channels, int frames)
      : storage(static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames), 0.0f),
        pointers(static_cast<std::size_t>(channels)) {
    for (int c = 0; c < channels; ++c)
      pointers[static_cast<std::size_t>(c)] =
          storage.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(frames);
  }
  std::vector<float> storage;
  std::vector<float*> pointers;
};

// Resumes the plug-in on construction and suspends it in reverse order on destruction. Every
// return from inside the render loop, including an interruption or a failed write, therefore
// leaves the effect suspended.
class ProcessingScope {
public:
  explicit ProcessingScope(host::Plugin& effect) : plugin(effect) {
    plugin.dispatch(effMainsChanged, 0, 1);
    plugin.dispatch(effStartProcess);
  }
  ~ProcessingScope() {
    plugin.dispatch(effStopProcess);
    plugin.dispatch(effMainsChanged, 0, 0);
  }
  ProcessingScope(const ProcessingScope&) = delete;
  ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
  host::Plugin& plugin;
};

// Counts samples beyond full scale.
long long beyondFullScale(const float* interleaved, std::size_t count) {
  // Only magnitudes strictly above 1 count, so a sample of exactly ±1.0 is not counted.
  long long beyond = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (std::abs(interleaved[i]) > 1.0f) ++beyond;
  return beyond;
}

// Feeds the channels' mean of interleaved frames to a spectrum.
void addMean(LongTermSpectrum& spectrum, const float* interleaved, long frames, int channels,
             std::vector<float>& mono) {
  // The mono buffer must hold at least `frames` samples. Each frame is the plain average of its
  // channels, so a stereo frame of 1 and -1 becomes 0.
  for (long i = 0; i < frames; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) sum += interleaved[static_cast<std::size_t>(i * channels + c)];
    mono[static_cast<std::size_t>(i)] = sum / static_cast<float>(channels);
  }
  spectrum.add(mono.data(), frames);
}

}  // namespace

// An effect with more than two outputs is rendered from its first two only.
int renderedChannels(const AEffect& effect) { return std::min(effect.numOutputs, 2); }

Outcome<RenderReport> renderBlocks(host::Plugin& plugin, FrameSource& source, SoundFileWriter& writer,
                                   const RenderOptions& options, const RenderTaps& taps) {
  const AEffect& effect = *plugin.effect();
  const int block = options.blockSize;
  const int sourceChannels = source.channels();
  const int outputChannels = renderedChannels(effect);
  std::vector<float> sourceFrames(static_cast<std::size_t>(block) * static_cast<std::size_t>(sourceChannels));
  std::vector<float> outputFrames(static_cast<std::size_t>(block) * static_cast<std::size_t>(outputChannels));
  // Hosts pass valid pointers even for an effect without inputs.
  ChannelBuffers inputs(std::max(effect.numInputs, 1), block);
  ChannelBuffers outputs(effect.numOutputs, block);
  std::optional<CabinetStage> cabinet;
  // The cabinet runs on the rendered channels, not on all of the plug-in's outputs.
  if (options.cabinet != nullptr) cabinet.emplace(*options.cabinet, outputChannels, block);
  // The cabinet returns at most a block and a partition at once.
  std::vector<float> mono(taps.spectra != nullptr ? static_cast<std::size_t>(block) + 4096 : 0);

  RenderReport report;
  // With sharedProgress set, the batch draws the single bar and this one stays off.
  ProgressBar progress(options.showProgress && options.sharedProgress == nullptr, stderr, options.sampleRate);
  const long long total = source.frames();
  const auto started = std::chrono::steady_clock::now();
  // The cabinet's output goes to the writer, as it becomes ready.
  const auto writeFinal = [&](ReadyFrames ready) -> Status {
    if (ready.frames == 0) return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(ready.frames) * static_cast<std::size_t>(outputChannels);
    report.samplesBeyondFullScale += beyondFullScale(ready.interleaved, count);
    if (taps.spectra != nullptr) addMean(taps.spectra->cabinet, ready.interleaved, ready.frames, outputChannels, mono);
    return writer.write(ready.interleaved, ready.frames);
  };
  {
    ProcessingScope processing(plugin);
    for (;;) {
      // Interruption is checked once per block, before the next read, so a stop takes effect at
      // most one block late.
      if (interruptionRequested()) {
        progress.finish();
        return Failure{ExitCode::interrupted, "interrupted; no output written"};
      }
      Outcome<long> got = source.read(sourceFrames.data(), block);
      if (!got) {
        progress.finish();
        return got.failure();
      }
      const long frames = *got;
      // A read of 0 frames is the end of the source and the only normal way out of the loop.
      if (frames == 0) break;
      if (taps.spectra != nullptr) addMean(taps.spectra->input, sourceFrames.data(), frames, sourceChannels, mono);
      // Input channel i takes source channel i. A mono source feeds every input, and inputs beyond
      // a multi-channel source's channels get silence. A stereo source into a one-input effect
      // therefore uses only its first channel.
      for (int input = 0; input < effect.numInputs; ++input) {
        float* channel = inputs.pointers[static_cast<std::size_t>(input)];
        const int from = sourceChannels == 1 ? 0 : input;
        for (long i = 0; i < frames; ++i)
          channel[i] = from < sourceChannels ? sourceFrames[static_cast<std::size_t>(i * sourceChannels + from)] : 0.0f;
      }
      // Outputs are zeroed before every call, so an output the plug-in leaves untouched is written
      // as silence rather than as the previous block.
      std::fill(outputs.storage.begin(), outputs.storage.end(), 0.0f);
      plugin.processReplacing(inputs.pointers.data(), outputs.pointers.data(), static_cast<VstInt32>(frames));
      // Interleaves the first outputChannels outputs: with two, output sample i goes to positions
      // 2i and 2i+1.
      for (int output = 0; output < outputChannels; ++output) {
        const float* channel = outputs.pointers[static_cast<std::size_t>(output)];
        for (long i = 0; i < frames; ++i)
          outputFrames[static_cast<std::size_t>(i * outputChannels + output)] = channel[i];
      }
      const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(outputChannels);
      const long long headBeyond = beyondFullScale(outputFrames.data(), count);
      report.headSamplesBeyondFullScale += headBeyond;
      if (taps.spectra != nullptr) addMean(taps.spectra->head, outputFrames.data(), frames, outputChannels, mono);
      Status written;
      // The head tap is written first. If it fails, the block goes neither to the cabinet nor to
      // the main writer.
      if (taps.head != nullptr) written = taps.head->write(outputFrames.data(), frames);
      if (!written) {
        if (cabinet) {
          written = writeFinal(cabinet->process(outputFrames.data(), frames));
        } else {
          // Without a cabinet, the plug-in's output is the final output, so its over-full-scale
          // count also counts as final.
          report.samplesBeyondFullScale += headBeyond;
          written = writer.write(outputFrames.data(), frames);
        }
      }
      if (written) {
        progress.finish();
        return *written;
      }
      // frames counts source frames processed; the cabinet's tail is reported separately in
      // tailFrames.
      report.frames += frames;
      if (options.sharedProgress != nullptr) options.sharedProgress->fetch_add(frames, std::memory_order_relaxed);
      progress.update(report.frames, total);
    }
  }
  // The drain runs after the processing scope has closed, so the plug-in is already suspended. The
  // cabinet's tail keeps arriving until a drain returns no frames.
  if (cabinet) {
    for (ReadyFrames ready = cabinet->drain(); ready.frames > 0; ready = cabinet->drain())
      if (Status written = writeFinal(ready)) {
        progress.finish();
        return *written;
      }
    report.tailFrames = cabinet->tailFrames();
  }
  // The spectra are finished only when the whole render succeeded; every failure path above
  // returns before this point.
  if (taps.spectra != nullptr) {
    taps.spectra->input.finish();
    taps.spectra->head.finish();
    taps.spectra->cabinet.finish();
  }
  progress.finish();
  // Wall time runs from before the first block to after the tail has been written.
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

std::string realTimeSummary(const RenderReport& report, double sampleRate) {
  // For example, 352800 frames at 44100 Hz is 8.00 s. A wall time of 0 prints the audio length
  // alone rather than dividing by zero.
  const double audioSeconds = static_cast<double>(report.frames) / sampleRate;
  char text[128];
  if (report.wallSeconds > 0.0) {
    std::snprintf(text, sizeof text, "%.2f s of audio in %.2f s, %.1fx real time", audioSeconds, report.wallSeconds,
                  audioSeconds / report.wallSeconds);
  } else {
    std::snprintf(text, sizeof text, "%.2f s of audio", audioSeconds);
  }
  return text;
}

}  // namespace tamzor::cli
