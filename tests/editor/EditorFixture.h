// SPDX-License-Identifier: GPL-3.0-or-later
// An effect stand-in with per-channel recall and a recording host, and a
// fixture that opens the real editor over it without a screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TestImages.h"
#include "editor/RIDuvaro.h"
#include "plugin/AudioEffectX.h"

namespace editortest {

// One request as recordingHost saw it; the callback's other arguments are dropped.
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  float opt;
};

// Requests sent to the host, in order.
class HostLog {
public:
  // recordingHost has no per-test object to write to, so every effect shares this one log, and
  // EditorTest's constructor empties it.
  static HostLog& instance() {
    static HostLog log;
    return log;
  }
  void add(const HostCall& call) {
    std::lock_guard lock(mutex);
    calls.push_back(call);
  }
  // Returns the calls and leaves the log empty in one locked step, so calls added at the same
  // moment are not lost.
  std::vector<HostCall> take() {
    std::lock_guard lock(mutex);
    return std::exchange(calls, {});
  }

private:
  std::mutex mutex;
  std::vector<HostCall> calls;
};

// audioMasterVersion is answered with kVstVersion and not logged; every other opcode is logged and
// answered with 0.
inline VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
  if (opcode == audioMasterVersion) return kVstVersion;
  HostLog::instance().add(HostCall{opcode, index, opt});
  return 0;
}

// Parameters 0..12 with Channel (1) recalling the eight per-channel knobs, in
// the order Input, Drive, Low, Mid, High, Contour, Volume, Power Amp, and
// telling the editor at the end of every change.
class ChannelEffect final : public AudioEffectX {
public:
  // The list ends with Volume (9) and then Power Amp (8), so a channel change replays those two in
  // that order.
  static constexpr std::array<VstInt32, 8> kRecalled{0, 2, 4, 5, 6, 7, 9, 8};

  // One program and 13 parameters. Knobs start at 0.5 and the switches 1, 10, 11 and 12 at 0; both
  // channel memories start as copies of those values.
  ChannelEffect() : AudioEffectX(recordingHost, 1, 13) {
    values.fill(0.5f);
    for (int i : {1, 10, 11, 12}) values[static_cast<std::size_t>(i)] = 0.0f;
    for (auto& channel : memory) channel = values;
  }

  void processReplacing(float**, float**, VstInt32) override {}
  float getParameter(VstInt32 index) override {
    std::lock_guard lock(mutex);
    return index >= 0 && index < 13 ? values[static_cast<std::size_t>(index)] : 0.0f;
  }
  void setParameter(VstInt32 index, float value) override {
    if (index < 0 || index >= 13) return;
    bool recall = false;
    int channel = 0;
    {
      std::lock_guard lock(mutex);
      // A value of 0.5 or more selects the second channel, so 0.7 gives 1 and 0.3 gives 0.
      const int before = values[1] >= 0.5f ? 1 : 0;
      values[static_cast<std::size_t>(index)] = value;
      channel = values[1] >= 0.5f ? 1 : 0;
      if (index == 1) {
        // Recall happens only when the value crosses 0.5; moving Channel from 0.2 to 0.3 recalls
        // nothing, and Channel itself is never stored in memory.
        recall = channel != before;
      } else if (isRecalled(index)) {
        memory[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)] = value;
      }
    }
    // Runs after the lock is released because each recursive setParameter locks the non-recursive
    // mutex again. Each recalled knob records its own notification first, so one channel change
    // gives eight knob notifications before Channel's.
    if (recall)
      for (VstInt32 r : kRecalled)
        setParameter(r, memory[static_cast<std::size_t>(channel)][static_cast<std::size_t>(r)]);
    {
      std::lock_guard lock(mutex);
      editorNotifications.push_back(index);
    }
    // The editor is told only after the lock is released.
    if (AEffEditor* panel = getEditor()) panel->setParameter(index, value);
  }
  void masterIdle() override {
    ++hostIdles;
    // The optional hook runs on every host idle, before the base class handles it.
    if (duringHostIdle) duringHostIdle();
    AudioEffectX::masterIdle();
  }
  std::function<void()> duringHostIdle;

  // The other channel's remembered value of a knob.
  void remember(int channel, VstInt32 index, float value) {
    // Writes only the memory, without the lock, and leaves the current values alone.
    memory[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)] = value;
  }
  std::vector<VstInt32> takeNotifications() {
    std::lock_guard lock(mutex);
    return std::exchange(editorNotifications, {});
  }
  int hostIdles = 0;

private:
  static bool isRecalled(VstInt32 index) {
    for (VstInt32 r : kRecalled)
      if (r == index) return true;
    return false;
  }
  std::mutex mutex;
  std::array<float, 13> values{};
  std::array<std::array<float, 13>, 2> memory{};
  std::vector<VstInt32> editorNotifications;
};

class EditorTest : public ::testing::Test {
protected:
  // The panel images are registered before the editor is built. Members are destroyed in reverse
  // order, so the effect, and with it the editor, goes down while the images and the offscreen
  // windows still exist.
  EditorTest() {
    testimages::addPanelImages(images);
    HostLog::instance().take();
    effect = std::make_unique<ChannelEffect>();
    editor = new RIDuvaro(effect.get());  // owned by the effect
  }

  void openEditor() {
    ASSERT_TRUE(editor->open(nullptr));
    // The window is taken from the last offscreen window created, which the open call just made;
    // the idle then draws the first picture.
    window = guitest::lastOffscreenWindow;
    editor->idle();
  }

  // The tag must name an existing control, because centreOf dereferences the result.
  CControl* control(long tag) const { return editor->getFrame()->findControl(tag); }
  CPoint centreOf(long tag) const {
    const CRect& r = control(tag)->getViewSize();
    // Integer midpoint: the Drive rectangle {185, 176, 230, 221} gives (207, 198).
    return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Delivers window events and lets the host's idle pump them.
  void press(CPoint where, long buttons) {
    // Events are only queued; click calls idle to deliver them, and after press or move alone a
    // later idle is needed.
    window->queueEvent([=](gui::WindowEvents& e) { e.mouseDown(where, buttons); });
  }
  void move(CPoint where, long buttons) {
    window->queueEvent([=](gui::WindowEvents& e) { e.mouseMoved(where, buttons); });
  }
  void release(CPoint where) {
    window->queueEvent([=](gui::WindowEvents& e) { e.mouseUp(where, 0); });
  }
  void click(CPoint where, long buttons = kLButton) {
    press(where, buttons);
    release(where);
    editor->idle();
  }
  std::uint32_t pixel(int x, int y) const { return testimages::pixelAt(editor->getFrame()->picture(), x, y); }

  // The host requests apart from idle, as "begin 2", "automate 2 0.7", "end 2".
  static std::vector<std::string> gestures() {
    std::vector<std::string> out;
    for (const HostCall& call : HostLog::instance().take()) {
      if (call.opcode == audioMasterBeginEdit) out.push_back("begin " + std::to_string(call.index));
      if (call.opcode == audioMasterEndEdit) out.push_back("end " + std::to_string(call.index));
      if (call.opcode == audioMasterAutomate) {
        char text[64];
        // %.4g prints 0.7f as "0.7", giving the "automate 2 0.7" form.
        std::snprintf(text, sizeof text, "automate %d %.4g", call.index, static_cast<double>(call.opt));
        out.emplace_back(text);
      }
    }
    return out;
  }

  guitest::OffscreenWindows windows;
  testimages::ResourceTable images;
  std::unique_ptr<ChannelEffect> effect;
  RIDuvaro* editor = nullptr;
  gui::OffscreenWindow* window = nullptr;
};

}  // namespace editortest
