// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/X11HostWindow.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/X11Windows.h"

namespace testsupport {

X11HostWindow::~X11HostWindow() {
  // Nothing was created when open failed or never ran; the window is destroyed before its
  // connection closes.
  if (connection == nullptr) return;
  XDestroyWindow(connection, host);
  XCloseDisplay(connection);
}

bool X11HostWindow::open(const editortest::XvfbServer& server) {
  if (connection != nullptr || !server.running()) return false;
  // Overwrites any DISPLAY, so a panel opening its own connection reaches the same test server.
  setenv("DISPLAY", server.displayName().c_str(), 1);
  connection = XOpenDisplay(server.displayName().c_str());
  if (connection == nullptr) return false;
  host = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 700, 300, 0, 0, 0);
  XMapWindow(connection, host);
  // Waits until the server has made and mapped the window, so a panel can embed in it at once.
  XSync(connection, False);
  return true;
}

int X11HostWindow::children() const { return static_cast<int>(childrenOf(connection, host).size()); }

void X11HostWindow::moveTo(int x, int y) const {
  int rootX = 0, rootY = 0;
  Window ignored = 0;
  // XTest moves the pointer in root coordinates, so the point in the host's window is translated
  // first.
  XTranslateCoordinates(connection, host, DefaultRootWindow(connection), x, y, &rootX, &rootY, &ignored);
  XTestFakeMotionEvent(connection, DefaultScreen(connection), rootX, rootY, CurrentTime);
  XSync(connection, False);
}

void X11HostWindow::button(bool down) const {
  XTestFakeButtonEvent(connection, 1, down ? True : False, CurrentTime);
  XSync(connection, False);
}

void X11HostWindow::pump(const std::function<void()>& idle, const std::function<bool()>& done, int rounds) const {
  for (int i = 0; i < rounds; ++i) {
    XSync(connection, False);
    idle();
    if (done()) return;
    // Sync, idle, test, then 25 ms of sleep: about 40 rounds a second, at most rounds in all.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

}  // namespace testsupport
