// SPDX-License-Identifier: GPL-3.0-or-later
// Many takes through the same settings: `tamzor render IN... --out-dir DIR`.
// Each take gets its own plug-in instance and runs on one of `jobs` threads;
// one progress bar covers them all. Each output appears only when complete.
// A take that fails is reported and the others still finish.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/cabinet/CabinetOption.h"
#include "host/cli/commands/Failure.h"
#include "host/cli/session/PluginSettings.h"

namespace tamzor::cli {

// What every take of a batch (and a single render) is rendered with.
struct RenderSetup {
  long blockSize = 512;
  std::optional<std::string> bits;
  SettingsRequest settings;
  std::string plugin;
  CabinetRequest cabinet;
  bool quiet = false;
};

struct BatchTake {
  std::string input;
  std::string output;    // in the output directory
  Status failure;        // why this take failed, if it did
  long long frames = 0;  // rendered, at sampleRate
  int sampleRate = 0;
};

struct BatchReport {
  std::vector<BatchTake> takes;  // in command-line order
  double wallSeconds = 0.0;
  int jobs = 0;
  int failed() const;
};

// The output file for each input: its name in `directory`, with its own
// extension if that is a format the tool writes, else .wav. Fails, before
// anything is rendered, on two takes with the same output name.
Outcome<std::vector<BatchTake>> planBatch(const std::vector<std::string>& inputs, const std::string& directory);

// Renders every take; never fails as a whole once started (see the takes).
// Progress and per-take lines go to standard error / output unless quiet.
BatchReport renderBatch(std::vector<BatchTake> takes, const RenderSetup& setup, int jobs, bool showProgress);

// The whole command: plans, checks the cabinet, renders, prints the summary.
Status runBatch(const std::vector<std::string>& inputs, const std::string& directory, const RenderSetup& setup,
                int jobs);

}  // namespace tamzor::cli
