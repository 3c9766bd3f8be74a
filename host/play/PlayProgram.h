// SPDX-License-Identifier: GPL-3.0-or-later
// `tamzor play`: the amp live through JACK. Loads the plug-in as every
// host does, opens the JACK client, restores the saved state, applies the
// command line's settings, opens the panel and runs the control loop until
// the window is closed, Ctrl-C or SIGTERM. The control loop (every 20 ms)
// gives the panel its idle time, applies MIDI actions, saves the state
// within a second of a change, redraws the status line once a second and,
// when the server has gone, tries every second to find one again.
#pragma once

#include "host/cli/commands/Failure.h"
#include "host/play/PlayOptions.h"

namespace tamzor::play {

// The message for a missing server, with how to start one.
extern const char* const noServerAdvice;

cli::Status runPlay(const PlayOptions& options);

}  // namespace tamzor::play
