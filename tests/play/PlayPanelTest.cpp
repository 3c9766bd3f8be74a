// SPDX-License-Identifier: GPL-3.0-or-later
// The panel under a private X server: a top-level window named "Tamzor
// Head", 660 x 248 and play's strip under it, not resizable, with an icon; a
// drag on the Drive knob changes the amp; a click on the strip's tuner turns
// it on (the status line says so) and a played A2 shows as A2 on the strip;
// a click on the gate turns it on and the wheel moves its threshold;
// closing the window quits play, which saves on the way.
// And play started as the desktop menu starts it (--error-window) without a
// server: the reason in a window, which each way of closing it closes.
// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include "JackServer.h"
#include "PlayFixture.h"
#include "TestClients.h"
#include "host/play/StripPicture.h"
#include "tests/support/X11Windows.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <thread>

namespace playtest {
namespace {

// Play's top-level window, once it is there; 0 if it is not within 20 s.
Window awaitPlayWindow(Display* display) {
  Window window = 0;
  eventually([&] { return (window = testsupport::topLevelNamed(display, "Tamzor Head")) != 0; }, 20s);
  return window;
}

void sendWindowManagerClose(Display* display, Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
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
  const Window window = awaitPlayWindow(display);
  ASSERT_NE(window, 0u) << play.errors();
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  EXPECT_EQ(attributes.width, 660);
  EXPECT_EQ(attributes.height, 248 + tamzor::play::stripHeight);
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
  ASSERT_TRUE(eventually([&] { return !testsupport::childrenOf(display, window).empty(); }, 10s));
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
  sendWindowManagerClose(display, window);
  EXPECT_EQ(play.waitForExit(10s), 0) << play.errors();
  XCloseDisplay(display);
}

// Presses and releases the first button at (x, y) in `window`.
void clickAt(Display* display, Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

// Whether the area of the strip (strip coordinates) shows the same pixels
// as the picture.
bool stripShows(Display* display, Window window, const gui::PixelImage& picture, const CRect& area) {
  XImage* image = XGetImage(display, window, area.left, 248 + area.top, static_cast<unsigned>(area.width()),
                            static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool same = true;
  for (int y = 0; y < area.height() && same; ++y)
    for (int x = 0; x < area.width() && same; ++x)
      same = (XGetPixel(image, x, y) & 0xFFFFFFu) == (picture.at(area.left + x, area.top + y) & 0xFFFFFFu);
  XDestroyImage(image);
  return same;
}

TEST(PlayPanelTest, AClickOnTheStripTurnsTheTunerOnAndAPlayedA2ShowsAsA2) {
  editortest::XvfbServer xvfb;
  if (!xvfb.running()) GTEST_SKIP() << "no X server for the test: " << xvfb.problem();
  JackServer server(uniqueServerName(), 256);
  ASSERT_TRUE(server.start());
  TemporaryFolder folder;
  // On a terminal, so that play shows its status line.
  PlayProcess play({"--no-connect", "--fresh"},
                   {{"JACK_DEFAULT_SERVER", server.name()},
                    {"DISPLAY", xvfb.displayName()},
                    {"XDG_CONFIG_HOME", (folder.path() / "config").string()}},
                   folder.path(), true);
  Display* display = XOpenDisplay(xvfb.displayName().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = awaitPlayWindow(display);
  ASSERT_NE(window, 0u) << play.errors();
  // The editor and the strip.
  ASSERT_TRUE(eventually([&] { return testsupport::childrenOf(display, window).size() >= 2; }, 10s));
  EXPECT_EQ(play.output().find("tuner"), std::string::npos);

  clickAt(display, window, 100, 248 + tamzor::play::stripHeight / 2);
  EXPECT_TRUE(eventually([&] { return play.output().find("tuner --") != std::string::npos; }, 5s)) << play.output();

  // An A2 string, held: its fundamental and harmonics at a steady level.
  std::vector<float> a2(static_cast<std::size_t>(48000 * 20));
  for (std::size_t n = 0; n < a2.size(); ++n) {
    double v = 0.0;
    for (int k = 1; k <= 6; ++k) v += std::sin(2.0 * M_PI * k * 110.0 * static_cast<double>(n) / 48000.0) / (k * k);
    a2[n] = static_cast<float>(0.2 * v);
  }
  SignalSource source;
  ASSERT_TRUE(source.open(server.name()));
  for (const char* c : {"1", "2"})
    ASSERT_EQ(jack_connect(source.handle(), source.port(std::string("out_") + c).c_str(),
                           (std::string("tamzor:in_") + c).c_str()),
              0);
  source.play(a2, a2, source.frameNow() + 4800);
  tamzor::play::StripView view;
  view.switches.tuner = true;
  view.switches.tunerMutes = true;
  view.switches.note = tamzor::play::noteReading(110.0, 440.0);
  const gui::PixelImage expected = tamzor::play::paintStrip(view);
  EXPECT_TRUE(eventually([&] { return stripShows(display, window, expected, tamzor::play::stripNoteArea()); }, 10s))
      << "the strip does not show A2";
  EXPECT_TRUE(eventually([&] { return play.output().find("tuner A2 ") != std::string::npos; }, 5s)) << play.output();

  // The gate's box: a click turns the gate on, the wheel moves its threshold.
  clickAt(display, window, 370, 248 + tamzor::play::stripHeight / 2);
  EXPECT_TRUE(eventually([&] { return play.output().find("gate -55 dB") != std::string::npos; }, 5s));
  for (int step = 0; step < 2; ++step) {
    XTestFakeButtonEvent(display, 4, True, CurrentTime);
    XTestFakeButtonEvent(display, 4, False, CurrentTime);
  }
  XFlush(display);
  EXPECT_TRUE(eventually([&] { return play.output().find("gate -53 dB") != std::string::npos; }, 5s));

  sendWindowManagerClose(display, window);
  EXPECT_EQ(play.waitForExit(10s), 0) << play.errors();
  XCloseDisplay(display);
}

// The number of pixels of the window's colour `pixel`.
int pixelsOf(Display* display, Window window, unsigned long pixel) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  int count = 0;
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) count += XGetPixel(image, x, y) == pixel ? 1 : 0;
  XDestroyImage(image);
  return count;
}

enum class Dismissal { closeButton, returnKey, windowManager };

class PlayErrorWindowTest : public ::testing::TestWithParam<Dismissal> {};

TEST_P(PlayErrorWindowTest, AFailureToStartIsShownUntilTheUserClosesIt) {
  editortest::XvfbServer xvfb;
  if (!xvfb.running()) GTEST_SKIP() << "no X server for the test: " << xvfb.problem();
  TemporaryFolder folder;
  PlayProcess play({"--error-window", "--no-connect", "--quiet"},
                   {{"JACK_DEFAULT_SERVER", uniqueServerName()},
                    {"DISPLAY", xvfb.displayName()},
                    {"XDG_CONFIG_HOME", (folder.path() / "config").string()}},
                   folder.path());
  Display* display = XOpenDisplay(xvfb.displayName().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = awaitPlayWindow(display);
  ASSERT_NE(window, 0u) << play.errors();
  // It shows the reason (black text on white) and waits for the user.
  EXPECT_TRUE(
      eventually([&] { return pixelsOf(display, window, BlackPixel(display, DefaultScreen(display))) > 500; }, 5s));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(play.running());

  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  int x = 0, y = 0;
  Window child = 0;
  // Over the Close button at the bottom right, which also gives the window
  // the keyboard (focus follows the pointer without a window manager).
  XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width - 40, attributes.height - 25, &x,
                        &y, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XFlush(display);
  std::this_thread::sleep_for(100ms);
  switch (GetParam()) {
    case Dismissal::closeButton:
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
      break;
    case Dismissal::returnKey: {
      const KeyCode key = XKeysymToKeycode(display, XK_Return);
      XTestFakeKeyEvent(display, key, True, CurrentTime);
      XTestFakeKeyEvent(display, key, False, CurrentTime);
      break;
    }
    case Dismissal::windowManager:
      sendWindowManagerClose(display, window);
      break;
  }
  XFlush(display);
  EXPECT_EQ(play.waitForExit(10s), 5);
  EXPECT_NE(play.errors().find("no JACK server is running"), std::string::npos) << play.errors();
  XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(EachWayOfClosing, PlayErrorWindowTest,
                         ::testing::Values(Dismissal::closeButton, Dismissal::returnKey, Dismissal::windowManager),
                         [](const ::testing::TestParamInfo<Dismissal>& dismissal) {
                           switch (dismissal.param) {
                             case Dismissal::closeButton:
                               return std::string("CloseButton");
                             case Dismissal::returnKey:
                               return std::string("ReturnKey");
                             case Dismissal::windowManager:
                               return std::string("WindowManager");
                           }
                           return std::string("Unknown");
                         });

TEST(PlayErrorWindowWithoutDisplayTest, AFailureToStartEndsPlayAtOnce) {
  TemporaryFolder folder;
  PlayProcess play({"--error-window", "--no-connect", "--quiet"},
                   {{"JACK_DEFAULT_SERVER", uniqueServerName()}, {"DISPLAY", ""}}, folder.path());
  EXPECT_EQ(play.waitForExit(10s), 5);
}

}  // namespace
}  // namespace playtest
