// SPDX-License-Identifier: GPL-3.0-or-later
// The panel through IPlugView in a private X server: embedded in a window of
// the host's, driven by the timer it registers with the host frame's run
// loop, with real input through XTest; the host hears each gesture as
// beginEdit, performEdit and endEdit through its component handler.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Vst3Fixture.h"
#include "tests/support/X11HostWindow.h"
#include "tests/support/XvfbServer.h"

namespace vst3test {
namespace {

constexpr ParamID kChannel = 1, kDrive = 2;

// The host's window frame with its run loop: timers run when the test says.
class HostFrame final : public IPlugFrame, public IRunLoop {
public:
  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override {
    if (sameUid(iid, kIPlugFrameIid) || sameUid(iid, kFUnknownIid))
      *object = static_cast<IPlugFrame*>(this);
    else if (sameUid(iid, kIRunLoopIid))
      *object = static_cast<IRunLoop*>(this);
    else
      *object = nullptr;
    return *object != nullptr ? kResultOk : kNoInterface;
  }
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }
  tresult TAMZOR_VST3_API resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }
  tresult TAMZOR_VST3_API registerEventHandler(IEventHandler*, FileDescriptor) override { return kResultOk; }
  tresult TAMZOR_VST3_API unregisterEventHandler(IEventHandler*) override { return kResultOk; }
  tresult TAMZOR_VST3_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override {
    timers.push_back(handler);
    periods.push_back(milliseconds);
    return kResultOk;
  }
  tresult TAMZOR_VST3_API unregisterTimer(ITimerHandler* handler) override {
    for (std::size_t i = timers.size(); i-- > 0;) {
      if (timers[i] != handler) continue;
      timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
      periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return kResultOk;
  }
  void fireTimers() {
    for (ITimerHandler* timer : std::vector<ITimerHandler*>(timers)) timer->onTimer();
  }

  std::vector<ITimerHandler*> timers;
  std::vector<TimerInterval> periods;
};

class Vst3GuiX11Test : public Vst3Fixture {
protected:
  static void SetUpTestSuite() {
    Vst3Fixture::SetUpTestSuite();
    server = new editortest::XvfbServer();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    Vst3Fixture::SetUp();
    if (!server->running()) GTEST_SKIP() << "no X server for the test: " << server->problem();
    ASSERT_TRUE(hostWindow.open(*server));
  }

  // The host's timers, about 40 times a second, until `done` or `rounds`.
  void pump(const std::function<bool()>& done, int rounds) {
    hostWindow.pump([&] { frame.fireTimers(); }, done, rounds);
  }

  static editortest::XvfbServer* server;
  testsupport::X11HostWindow hostWindow;
  HostFrame frame;
};

editortest::XvfbServer* Vst3GuiX11Test::server = nullptr;

// The component handler's calls for one parameter, repeats folded:
// "beginEdit", "performEdit", "endEdit".
std::vector<std::string> gestureOf(const std::vector<HandlerCall>& calls, ParamID id) {
  std::vector<std::string> out;
  for (const HandlerCall& call : calls) {
    if (call.name == "restartComponent" || call.id != id) continue;
    if (!out.empty() && out.back() == call.name) continue;
    out.push_back(call.name);
  }
  return out;
}

TEST_F(Vst3GuiX11Test, ThePanelEmbedsAndItsGesturesReachTheHost) {
  auto host = makeHost();
  EXPECT_EQ(host->edit().createView("no such view"), nullptr);
  IPlugView* view = host->edit().createView(kEditorViewType);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_NE(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right - size.left, 660);
  EXPECT_EQ(size.bottom - size.top, 248);
  EXPECT_NE(view->canResize(), kResultTrue);
  ViewRect larger{0, 0, 800, 300};
  EXPECT_NE(view->onSize(&larger), kResultOk);
  ASSERT_EQ(view->checkSizeConstraint(&larger), kResultOk);
  EXPECT_EQ(larger.right, 660);
  EXPECT_EQ(larger.bottom, 248);

  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(hostWindow.window()), kPlatformTypeX11EmbedWindowID), kResultOk);
  ASSERT_EQ(frame.timers.size(), 1u);
  EXPECT_LE(frame.periods[0], 50u);
  pump([] { return false; }, 5);
  ASSERT_EQ(hostWindow.children(), 1);

  // Drag Drive up by 100 pixels, with the host's timer running between moves.
  ASSERT_EQ(host->edit().setParamNormalized(kDrive, 0.2), kResultOk);
  pump([] { return false; }, 3);
  host->calls.clear();
  hostWindow.moveTo(207, 198);
  hostWindow.button(true);
  for (int step = 10; step <= 100; step += 10) {
    hostWindow.moveTo(207, 198 - step);
    frame.fireTimers();
  }
  hostWindow.button(false);
  pump([&] { return host->edit().getParamNormalized(kDrive) > 0.69; }, 100);
  pump([] { return false; }, 4);
  EXPECT_FLOAT_EQ(static_cast<float>(host->edit().getParamNormalized(kDrive)), 0.7f);
  EXPECT_EQ(gestureOf(host->calls, kDrive), (std::vector<std::string>{"beginEdit", "performEdit", "endEdit"}));
  ASSERT_GE(host->calls.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(host->calls[host->calls.size() - 2].value), 0.7f);

  // The Channel switch: its own gesture, and the host reads the recalled
  // values again.
  host->calls.clear();
  hostWindow.moveTo(125, 205);
  hostWindow.button(true);
  hostWindow.button(false);
  pump([&] { return host->edit().getParamNormalized(kChannel) == 1.0; }, 100);
  EXPECT_EQ(gestureOf(host->calls, kChannel), (std::vector<std::string>{"beginEdit", "performEdit", "endEdit"}));
  EXPECT_NE(std::find_if(host->calls.begin(), host->calls.end(),
                         [](const HandlerCall& call) { return call.name == "restartComponent"; }),
            host->calls.end());
  EXPECT_EQ(host->edit().getParamNormalized(kDrive), 0.5);

  // Removed, the window goes, and the timer with it.
  EXPECT_EQ(view->removed(), kResultOk);
  XSync(hostWindow.display(), False);
  EXPECT_EQ(hostWindow.children(), 0);
  EXPECT_TRUE(frame.timers.empty());
  view->setFrame(nullptr);
  view->release();
}

}  // namespace
}  // namespace vst3test
