// SPDX-License-Identifier: GPL-3.0-or-later
// What `tamzor play` was asked to do, from its command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/cabinet/CabinetOption.h"
#include "host/cli/session/PluginSettings.h"

namespace tamzor::play {

struct PlayOptions {
  std::string clientName = "tamzor";
  std::vector<std::string> inputs;   // --in: one or two ports, else the first physical capture port
  std::vector<std::string> outputs;  // --out: two ports, else the first two physical playback ports
  bool connect = true;               // false with --no-connect
  std::string pluginPath;
  cli::SettingsRequest settings;
  std::optional<cli::CabinetRequest> cabinet;  // --cab, else the saved choice
  std::optional<std::string> midiMapPath;
  bool editor = true;        // false with --no-editor
  bool quiet = false;        // no status line
  bool verbose = false;      // connections, server events and the first frame processed
  bool fresh = false;        // ignore the saved state
  bool errorWindow = false;  // also show a failure to start in a window
  // Around the amp, on top of the saved state:
  std::optional<bool> gate;               // --gate DB (on) or --gate off
  std::optional<double> gateThresholdDb;  // --gate DB
  std::optional<double> referenceA4;      // --tuning-a4 HZ
  bool tuner = false;                     // --tuner: start with the tuner on
  bool tunerThru = false;                 // --tuner-thru: the tuner does not mute
  bool mute = false;                      // --mute: start muted
};

}  // namespace tamzor::play
