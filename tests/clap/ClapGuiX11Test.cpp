// SPDX-License-Identifier: GPL-3.0-or-later
// The panel through the gui extension in a private X server: embedded in a
// window of the host's, driven by the host's timer, with real input through
// XTest; the host hears each gesture as begin, values and end.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "ClapFixture.h"
#include "tests/support/X11HostWindow.h"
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
    ASSERT_TRUE(hostWindow.open(*server));
  }

  // The host's timers, about 40 times a second, until `done` or `rounds`.
  void pump(ClapTestHost& host, const std::function<bool()>& done, int rounds) {
    hostWindow.pump([&] { host.fireTimers(); }, done, rounds);
  }

  static editortest::XvfbServer* server;
  testsupport::X11HostWindow hostWindow;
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
  window.x11 = hostWindow.window();
  ASSERT_TRUE(gui->set_parent(plugin, &window));
  ASSERT_TRUE(gui->show(plugin));
  EXPECT_EQ(host->timerCount(), 1);
  pump(
      *host, [] { return false; }, 5);
  ASSERT_EQ(hostWindow.children(), 1);

  // Drag Drive up by 100 pixels, with the host's timer running between moves.
  const Change start{0, kDrive, 0.2};
  host->flush({&start, 1});
  pump(
      *host, [] { return false; }, 3);
  host->clearCalls();
  hostWindow.moveTo(207, 198);
  hostWindow.button(true);
  for (int step = 10; step <= 100; step += 10) {
    hostWindow.moveTo(207, 198 - step);
    host->fireTimers();
  }
  hostWindow.button(false);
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
  hostWindow.moveTo(125, 205);
  hostWindow.button(true);
  hostWindow.button(false);
  pump(
      *host, [&] { return host->value(kChannel) == 1.0; }, 100);
  events = host->flush();
  EXPECT_EQ(gestureOf(events, kChannel), (std::vector<std::string>{"begin", "value", "end"}));
  EXPECT_EQ(gestureOf(events, kDrive), (std::vector<std::string>{"value"}));
  EXPECT_EQ(host->value(kDrive), 0.5);

  // Hidden, shown again, destroyed: the window goes, and the timer with it.
  EXPECT_TRUE(gui->hide(plugin));
  XSync(hostWindow.display(), False);
  EXPECT_EQ(hostWindow.children(), 0);
  EXPECT_TRUE(gui->show(plugin));
  XSync(hostWindow.display(), False);
  EXPECT_EQ(hostWindow.children(), 1);
  gui->destroy(plugin);
  XSync(hostWindow.display(), False);
  EXPECT_EQ(hostWindow.children(), 0);
  EXPECT_EQ(host->timerCount(), 0);
  EXPECT_EQ(host->wrongThreadCalls(), 0);
}

}  // namespace
}  // namespace claptest
