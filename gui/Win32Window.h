// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's window on Windows: a child of the host's window that shows the
// frame's finished picture on WM_PAINT (and whenever the frame redraws) and
// hands mouse, wheel and key input straight to the frame. A left-button drag
// captures the mouse, so a drag that leaves the window keeps going. A parent
// destroyed before the editor closes takes this window with it; from then on
// the window does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform.h"

struct HWND__;

namespace gui {

class Win32Window final : public PlatformWindow {
public:
  // A visible child of `parent` at (0, 0) with the given size; nullptr when
  // `parent` is not a window or the child cannot be made.
  static std::unique_ptr<Win32Window> create(HWND__* parent, int width, int height);
  ~Win32Window() override;

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void attach(WindowEvents* events) override { sink = events; }
  void present(const PixelImage& picture, const CRect& area) override;
  // The host's message loop delivers the input; nothing is queued here.
  void pumpEvents(WindowEvents&) override {}
  bool dispatchPendingPaint(WindowEvents& events) override;
  bool cursorPosition(CPoint& where, long& buttons) override;
  std::uintptr_t nativeHandle() const override { return reinterpret_cast<std::uintptr_t>(window); }

  // The message handler's work for this window; answers whether it took the message.
  bool handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

private:
  Win32Window() = default;
  void paint();

  HWND__* window = nullptr;
  WindowEvents* sink = nullptr;
  // The device context of the WM_PAINT being handled, else nullptr.
  void* paintContext = nullptr;
  bool leftDragging = false;
  CPoint lastMouse;
};

}  // namespace gui
