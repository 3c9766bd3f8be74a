// SPDX-License-Identifier: GPL-3.0-or-later
// The panel under a private X server: a top-level window named "Tamzor
// Head", 660 x 248, not resizable, with an icon; a drag on the Drive knob
// changes the amp; closing the window quits play, which saves on the way.
// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include "JackServer.h"
#include "PlayFixture.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace playtest {
namespace {

Window findWindowNamed(Display* display, const std::string& name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      if (name == title) found = children[i];
      XFree(title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

TEST(PlayPanelTest, ThePanelOpensInItsWindowAndAKnobDragChangesTheAmp) {
  editortest::XvfbServer xvfb;
  if (!xvfb.running()) GTEST_SKIP() << "no X server for the test: " << xvfb.problem();
  JackServer server(uniqueServerName(), 256);
  ASSERT_TRUE(server.start());
  TemporaryFolder folder;
  const std::filesystem::path config = folder.path() / "config";
  PlayProcess play(
      {"--no-connect", "--quiet", "--fresh"},
      {{"JACK_DEFAULT_SERVER", server.name()}, {"DISPLAY", xvfb.displayName()}, {"XDG_CONFIG_HOME", config.string()}},
      folder.path());

  Display* display = XOpenDisplay(xvfb.displayName().c_str());
  ASSERT_NE(display, nullptr);
  Window window = 0;
  ASSERT_TRUE(eventually([&] { return (window = findWindowNamed(display, "Tamzor Head")) != 0; }, 20s))
      << play.errors();
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  EXPECT_EQ(attributes.width, 660);
  EXPECT_EQ(attributes.height, 248);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(display, window, &hints, &supplied), 0);
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* icon = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 4, False, XA_CARDINAL, &type,
                     &format, &items, &remaining, &icon);
  EXPECT_GE(items, 2u) << "no icon";
  if (icon != nullptr) XFree(icon);

  // The editor draws into a child of play's window; wait until it is there.
  ASSERT_TRUE(eventually(
      [&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
        if (children != nullptr) XFree(children);
        return count > 0;
      },
      10s));
  const auto before = readSavedState(config / "tamzor" / "play.fxb");
  ASSERT_TRUE(before);

  // Drag the Drive knob upwards (its centre is at 207, 198 in the panel).
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 207, 198, &x, &y, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XFlush(display);
  for (int step = 1; step <= 20; ++step) {
    std::this_thread::sleep_for(20ms);
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y - 5 * step, CurrentTime);
    XFlush(display);
  }
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  const auto driveMoved = [&] {
    const auto now = readSavedState(config / "tamzor" / "play.fxb");
    return now && now->parameters[2] > before->parameters[2] + 0.05f;
  };
  EXPECT_TRUE(eventually(driveMoved, 5s)) << "the drag did not reach the Drive parameter";

  // The window manager's close button: WM_DELETE_WINDOW.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
  EXPECT_EQ(play.waitForExit(10s), 0) << play.errors();
  XCloseDisplay(display);
}

}  // namespace
}  // namespace playtest
