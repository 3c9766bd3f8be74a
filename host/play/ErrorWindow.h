// SPDX-License-Identifier: GPL-3.0-or-later
// A start-up failure of play shown in a small window of its own, for a play
// started from a desktop menu, where nobody reads standard error
// (`tamzor play --error-window`, as the desktop entry starts it).
#pragma once

#include <string>

namespace tamzor::play {

// Shows `message` (lines separated by '\n') under the heading "<product>
// could not start", and returns once the user closes the window: its Close
// button, Return, Escape, or the window manager's close button. False, at
// once, when there is no display to show it on.
bool showErrorWindow(const std::string& message);

}  // namespace tamzor::play
