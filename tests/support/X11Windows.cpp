// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/X11Windows.h"

namespace testsupport {

std::vector<Window> childrenOf(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  // A failed query leaves the result empty; the list from the server is freed either way.
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) result.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return result;
}

Window topLevelNamed(Display* display, const std::string& name) {
  for (const Window window : childrenOf(display, DefaultRootWindow(display))) {
    char* title = nullptr;
    // Only direct children of the root are checked; windows without a name are skipped, and 0
    // means none matched.
    const bool named = XFetchName(display, window, &title) != 0 && title != nullptr && name == title;
    if (title != nullptr) XFree(title);
    if (named) return window;
  }
  return 0;
}

}  // namespace testsupport
