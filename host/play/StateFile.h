// SPDX-License-Identifier: GPL-3.0-or-later
// What `tamzor play` remembers between runs: the plug-in's whole bank, the
// program selected and the cabinet, as $XDG_CONFIG_HOME/tamzor/play.fxb
// (~/.config when XDG_CONFIG_HOME is unset or empty). The file is a plain
// .fxb bank any host loads; the program and cabinet ride in the bank
// header's reserved text field as "program=N\ncab=VALUE\n".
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

namespace tamzor::play {

struct PlayState {
  std::vector<unsigned char> bank;  // the plug-in's bank chunk
  int program = 0;
  std::string cabinet = "none";
};

// $XDG_CONFIG_HOME/tamzor/play.fxb, or $HOME/.config/tamzor/play.fxb.
std::string stateFilePath();

// The state of the plug-in now, with the cabinet choice.
PlayState captureState(host::Plugin& plugin, const std::string& cabinet);

// Hands a state to the plug-in (bank chunk, then program); false if refused.
bool applyState(host::Plugin& plugin, const PlayState& state);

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
