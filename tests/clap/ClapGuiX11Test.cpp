// SPDX-License-Identifier: GPL-3.0-or-later
// The panel through the gui extension in a private X server: embedded in a
// window of the host's, driven by the host's timer, with real input through
// XTest; the host hears each gesture as begin, values and end.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "ClapFixture.h"
#include "tests/support/X11Windows.h"
#include "tests/support/XvfbServer.h"

namespace claptest {
namespace {

constexpr clap_id kChannel = 1, kDrive = 2;

class ClapGuiX11Test : public ClapFixture {
protected:
  static void SetUpTestSuite() {
    ClapFixture::SetUpTestSuite();
    server = new editortest::XvfbServer();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ClapFixture::SetUp();
    if (!server->running()) GTEST_SKIP() << "no X server for the test: " << server->problem();
    setenv("DISPLAY", server->displayName().c_str(), 1);
    display = XOpenDisplay(server->displayName().c_str());
    ASSERT_NE(display, nullptr);
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 300, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
  }

  void TearDown() override {
    if (display != nullptr) {
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }

  int children() { return static_cast<int>(testsupport::childrenOf(display, parent).size()); }

  // The host's timers, about 40 times a second, until `done` or `rounds`.
  void pump(ClapTestHost& host, const std::function<bool()>& done, int rounds) {
    for (int i = 0; i < rounds; ++i) {
      XSync(display, False);
      host.fireTimers();
      if (done()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  void moveTo(int x, int y) {
    int rootX = 0, rootY = 0;
    Window ignored = 0;
    XTranslateCoordinates(display, parent, DefaultRootWindow(display), x, y, &rootX, &rootY, &ignored);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
  }

  static editortest::XvfbServer* server;
  Display* display = nullptr;
  Window parent = 0;
};

editortest::XvfbServer* ClapGuiX11Test::server = nullptr;

// The events of one kind and parameter, in order, as "begin 2", "value 2", "end 2".
std::vector<std::string> gestureOf(const std::vector<OutEvent>& events, clap_id id) {
  std::vector<std::string> out;
  for (const OutEvent& event : events) {
    if (event.id != id) continue;
    const char* kind = event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin"
                       : event.type == CLAP_EVENT_PARAM_GESTURE_END ? "end"
                                                                    : "value";
    if (!out.empty() && out.back() == kind) continue;
    out.push_back(kind);
  }
  return out;
}

TEST_F(ClapGuiX11Test, ThePanelEmbedsAndItsGesturesReachTheHost) {
  auto host = makeHost();
  const auto* gui = host->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  ASSERT_NE(gui, nullptr);
  const clap_plugin_t* plugin = &host->instance();
  EXPECT_TRUE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, true));
  EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_WIN32, false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
  EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
  EXPECT_FALSE(floating);

  ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
  std::uint32_t width = 0, height = 0;
  ASSERT_TRUE(gui->get_size(plugin, &width, &height));
  EXPECT_EQ(width, 660u);
  EXPECT_EQ(height, 248u);
  EXPECT_FALSE(gui->can_resize(plugin));
  EXPECT_FALSE(gui->set_size(plugin, 800, 300));
  EXPECT_TRUE(gui->set_size(plugin, 660, 248));
  clap_window_t window{};
  window.api = CLAP_WINDOW_API_X11;
  window.x11 = parent;
  ASSERT_TRUE(gui->set_parent(plugin, &window));
  ASSERT_TRUE(gui->show(plugin));
  EXPECT_EQ(host->timerCount(), 1);
  pump(
      *host, [] { return false; }, 5);
  ASSERT_EQ(children(), 1);

  // Drag Drive up by 100 pixels, with the host's timer running between moves.
  const Change start{0, kDrive, 0.2};
  host->flush({&start, 1});
  pump(
      *host, [] { return false; }, 3);
  host->clearCalls();
  moveTo(207, 198);
  button(true);
  for (int step = 10; step <= 100; step += 10) {
    moveTo(207, 198 - step);
    host->fireTimers();
  }
  button(false);
  pump(
      *host, [&] { return host->value(kDrive) > 0.69; }, 100);
  pump(
      *host, [] { return false; }, 4);
  EXPECT_FLOAT_EQ(static_cast<float>(host->value(kDrive)), 0.7f);
  const std::vector<std::string> calls = host->calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "request_flush"), calls.end());
  std::vector<OutEvent> events = host->flush();
  EXPECT_EQ(gestureOf(events, kDrive), (std::vector<std::string>{"begin", "value", "end"}));
  ASSERT_FALSE(events.empty());
  EXPECT_FLOAT_EQ(static_cast<float>(events[events.size() - 2].value), 0.7f);

  // The Channel switch: its own gesture, and the recalled settings.
  moveTo(125, 205);
  button(true);
  button(false);
  pump(
      *host, [&] { return host->value(kChannel) == 1.0; }, 100);
  events = host->flush();
  EXPECT_EQ(gestureOf(events, kChannel), (std::vector<std::string>{"begin", "value", "end"}));
  EXPECT_EQ(gestureOf(events, kDrive), (std::vector<std::string>{"value"}));
  EXPECT_EQ(host->value(kDrive), 0.5);

  // Hidden, shown again, destroyed: the window goes, and the timer with it.
  EXPECT_TRUE(gui->hide(plugin));
  XSync(display, False);
  EXPECT_EQ(children(), 0);
  EXPECT_TRUE(gui->show(plugin));
  XSync(display, False);
  EXPECT_EQ(children(), 1);
  gui->destroy(plugin);
  XSync(display, False);
  EXPECT_EQ(children(), 0);
  EXPECT_EQ(host->timerCount(), 0);
  EXPECT_EQ(host->wrongThreadCalls(), 0);
}

}  // namespace
}  // namespace claptest
