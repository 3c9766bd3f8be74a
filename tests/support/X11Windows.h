// SPDX-License-Identifier: GPL-3.0-or-later
// The window tree as the X11 tests look at it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace testsupport {

// The children of `window`, lowest in the stacking order first; none when
// the window is gone.
std::vector<Window> childrenOf(Display* display, Window window);

// The first top-level window (a child of the root window) named `name`; 0
// when there is none.
Window topLevelNamed(Display* display, const std::string& name);

}  // namespace testsupport
