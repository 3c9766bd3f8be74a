// SPDX-License-Identifier: GPL-3.0-or-later
// What `tamzor play` remembers between runs: the plug-in's whole bank, the
// program selected, the gate, the tuner's reference, the mute and the
// cabinet, as $XDG_CONFIG_HOME/tamzor/play.fxb (~/.config when
// XDG_CONFIG_HOME is unset or empty). The file is a plain .fxb bank any host
// loads; play's own settings ride in the bank header's reserved text field as
// "program=N\ngate=on -55\na4=440\nmute=0\ncab=VALUE\n" (a file without the
// gate, a4 and mute lines, from before they existed, gives their defaults).
//
// Writing is atomic (a temporary file renamed over the old one). A file that
// cannot be used (damaged, for another plug-in, refused by the plug-in) is
// set aside under a new name with a warning; play then starts afresh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/commands/Failure.h"
#include "host/PluginHost.h"
#include "host/play/LiveSwitches.h"

namespace tamzor::play {

struct PlayState {
  std::vector<unsigned char> bank;  // the plug-in's bank chunk
  int program = 0;
  std::string cabinet = "none";
  LiveSwitches switches;  // the tuner's on/off is not kept: play starts with it off
};

// $XDG_CONFIG_HOME/tamzor/play.fxb, or $HOME/.config/tamzor/play.fxb.
std::string stateFilePath();

// The state of the plug-in now, with the cabinet choice and the switches.
PlayState captureState(host::Plugin& plugin, const std::string& cabinet, const LiveSwitches& switches);

// Hands a state to the plug-in (bank chunk, then program); false if refused.
bool applyState(host::Plugin& plugin, const PlayState& state);

// Reads the state file and hands it to the plug-in. A file that cannot be
// read as a state of this plug-in is refused with what is wrong with it, and
// the plug-in is then left as it was.
cli::Outcome<PlayState> loadStateFile(const std::string& path, host::Plugin& plugin);

// Reads the state file; nothing when there is none. A file that cannot be
// read as a state of this plug-in is set aside with a warning on standard
// error, and nothing is returned.
std::optional<PlayState> readStateFile(const std::string& path, host::Plugin& plugin);

// Writes the state atomically, creating the folder if needed.
cli::Status writeStateFile(const std::string& path, const PlayState& state, const AEffect& effect);

// Renames a damaged file to PATH.damaged-YYYYMMDD-HHMMSS (or with a number
// added when that exists); returns the new name, empty if it failed.
std::string setAside(const std::string& path);

}  // namespace tamzor::play
