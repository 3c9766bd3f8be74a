// SPDX-License-Identifier: GPL-3.0-or-later
// A host's window for a plug-in panel under test, in the suite's private X
// server, with real pointer input at the window's coordinates through XTest:
// what the format tests need to embed a panel and drag its controls.
#pragma once

#include <X11/Xlib.h>

#include <functional>

#include "tests/support/XvfbServer.h"

namespace testsupport {

class X11HostWindow {
public:
  X11HostWindow() = default;
  ~X11HostWindow();
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  // Points DISPLAY at `server` (where the panel opens its own connection),
  // connects and maps a 700 x 300 window; false when that cannot be done.
  bool open(const editortest::XvfbServer& server);

  Display* display() const { return connection; }
  Window window() const { return host; }
  // How many windows the panel has put into the host's window.
  int children() const;

  // The pointer to (x, y) of the host's window, and the first button.
  void moveTo(int x, int y) const;
  void button(bool down) const;

  // The host's idle call (`idle`) about 40 times a second, until `done`
  // holds or `rounds` have passed.
  void pump(const std::function<void()>& idle, const std::function<bool()>& done, int rounds) const;

private:
  Display* connection = nullptr;
  Window host = 0;
};

}  // namespace testsupport
