// SPDX-License-Identifier: GPL-3.0-or-later
// Streams a source through the plug-in's processReplacing in blocks and
// writes what comes out: read interleaved frames, split them into the
// plug-in's input channels (a mono source feeds every input), process, and
// interleave the outputs for the writer. Nothing is allocated per block.
// A cabinet stage, when given, follows the plug-in; its tail is written after
// the source ends.
#pragma once

#include <atomic>
#include <optional>

#include "host/cli/cabinet/CabinetResponse.h"
#include "host/cli/commands/Failure.h"
#include "host/cli/analysis/LongTermSpectrum.h"
#include "host/cli/render/FrameSource.h"
#include "host/cli/files/SoundFile.h"
#include "host/PluginHost.h"

namespace tamzor::cli {

struct RenderOptions {
  int blockSize = 512;
  double sampleRate = 44100.0;
  bool showProgress = false;                 // progress bar on standard error
  const CabinetResponse* cabinet = nullptr;  // the cabinet after the plug-in, if any
  // Frames done are added here instead of drawing a bar (a batch draws one
  // bar for all of its renders).
  std::atomic<long long>* sharedProgress = nullptr;
};

// Long-term spectra of a render, each of the channels' mean: the source, the
// plug-in's output and, with a cabinet, the final output.
struct RenderSpectra {
  explicit RenderSpectra(double sampleRate) : input(sampleRate), head(sampleRate), cabinet(sampleRate) {}
  LongTermSpectrum input;
  LongTermSpectrum head;
  LongTermSpectrum cabinet;
};

// Optional second outputs of a render.
struct RenderTaps {
  SoundFileWriter* head = nullptr;  // also writes the plug-in's output before the cabinet
  RenderSpectra* spectra = nullptr;
};

struct RenderReport {
  long long frames = 0;
  double wallSeconds = 0.0;
  long long samplesBeyondFullScale = 0;      // |x| > 1 in the output written
  long long headSamplesBeyondFullScale = 0;  // |x| > 1 in the plug-in's own output
  long long tailFrames = 0;                  // written after the source's end (the cabinet's tail)
};

// The number of channels a render writes: the plug-in's outputs, at most two.
int renderedChannels(const AEffect& effect);

// Resumes the effect (effMainsChanged 1, effStartProcess), renders the whole
// source and suspends it again.
Outcome<RenderReport> renderBlocks(host::Plugin& plugin, FrameSource& source, SoundFileWriter& writer,
                                   const RenderOptions& options, const RenderTaps& taps = {});

// "8.00 s of audio in 0.21 s, 38.1x real time"
std::string realTimeSummary(const RenderReport& report, double sampleRate);

}  // namespace tamzor::cli
