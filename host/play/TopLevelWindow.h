// SPDX-License-Identifier: GPL-3.0-or-later
// What play's own top-level X11 windows share: the product's title (also as
// _NET_WM_NAME, in UTF-8), the class "tamzor"/"Tamzor", a fixed size, the
// head's icon, and the window manager's close button delivered as a
// WM_DELETE_WINDOW message.
#pragma once

#include <X11/Xlib.h>

namespace tamzor::play {

// Gives `window` all of the above at `width` x `height`; returns the atom
// WM_DELETE_WINDOW, which a ClientMessage from the window manager carries
// when the user closes the window.
Atom dressTopLevelWindow(Display* display, Window window, int width, int height);

}  // namespace tamzor::play
