// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's view: the effect's panel embedded in the host's window (an
// X11 window id on Linux, an HWND on Windows) at the panel's fixed size. On
// Linux the panel handles its window's events when idle, which the host's
// run loop calls through a timer, as a VST 2.4 host's idle would.
#pragma once

#include <atomic>

#include "formats/vst3/Vst3Interface.h"

class AEffEditor;

namespace tamzor::vst3 {

class Vst3View final : public IPlugView, public ITimerHandler {
public:
  // A view of `editor`, keeping `owner` (the effect) alive while it lives.
  Vst3View(FUnknown& owner, AEffEditor& editor);
  Vst3View(const Vst3View&) = delete;
  Vst3View& operator=(const Vst3View&) = delete;

  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override;
  uint32 TAMZOR_VST3_API addRef() override;
  uint32 TAMZOR_VST3_API release() override;

  tresult TAMZOR_VST3_API isPlatformTypeSupported(FIDString type) override;
  tresult TAMZOR_VST3_API attached(void* parent, FIDString type) override;
  tresult TAMZOR_VST3_API removed() override;
  tresult TAMZOR_VST3_API onWheel(float distance) override;
  tresult TAMZOR_VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
  tresult TAMZOR_VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
  tresult TAMZOR_VST3_API getSize(ViewRect* size) override;
  tresult TAMZOR_VST3_API onSize(ViewRect* newSize) override;
  tresult TAMZOR_VST3_API onFocus(TBool state) override;
  tresult TAMZOR_VST3_API setFrame(IPlugFrame* frame) override;
  tresult TAMZOR_VST3_API canResize() override;
  tresult TAMZOR_VST3_API checkSizeConstraint(ViewRect* rect) override;

  void TAMZOR_VST3_API onTimer() override;

private:
  ~Vst3View();
  bool panelSize(ViewRect& rect) const;
  void stopTimer();

  std::atomic<uint32> references{1};
  FUnknown& owner;
  AEffEditor& editor;
  IPlugFrame* frame = nullptr;
  IRunLoop* runLoop = nullptr;
  bool open = false;
};

}  // namespace tamzor::vst3
