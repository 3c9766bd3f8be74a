// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the toolkit and the operating system: a millisecond clock,
// sleeping, and the window in which a frame lives. The frame composes its
// picture itself; a window only shows the finished picture and delivers
// input. The frame talks only to this interface, so it runs the same in an
// X11 child window, a Win32 child window and offscreen.
#pragma once

#include <cstdint>
#include <memory>

#include "CGeometry.h"
#include "CInput.h"
#include "PixelImage.h"

namespace gui {

// Milliseconds of a monotonic clock, wrapping at 2^32.
std::uint32_t tickCount();
void sleepMilliseconds(std::uint32_t milliseconds);

// Per-thread window-system services that the editor keeps for its lifetime
// (OLE on Windows, nothing elsewhere). Each successful begin is matched by
// one end on the same thread.
bool beginThreadServices();
void endThreadServices();

// Replaces the clock and the sleep (both, or neither with nullptr), so that
// timing-dependent code can be tested deterministically.
using TickCountFunction = std::uint32_t (*)();
using SleepFunction = void (*)(std::uint32_t);
void overrideClock(TickCountFunction tick, SleepFunction sleep);

// What a window reports to the frame inside it.
class WindowEvents {
public:
  virtual void mouseDown(CPoint where, long buttons) = 0;
  virtual void mouseMoved(CPoint where, long buttons) = 0;
  virtual void mouseUp(CPoint where, long buttons) = 0;
  virtual void wheel(CPoint where, float distance, long buttons) = 0;
  virtual void keyDown(const CKeyCode& key) = 0;
  virtual void exposed(const CRect& area) = 0;

protected:
  ~WindowEvents() = default;
};

class PlatformWindow {
public:
  virtual ~PlatformWindow() = default;

  // Where a window whose system hands it input and paint requests directly
  // (Win32) delivers them; nullptr stops the delivery. Windows that queue
  // their events until pumpEvents ignore it.
  virtual void attach(WindowEvents*) {}

  // Shows the given area of the frame's picture (premultiplied ARGB32, the
  // window's size).
  virtual void present(const PixelImage& picture, const CRect& area) = 0;
  // Hands every pending input and expose event to `events`.
  virtual void pumpEvents(WindowEvents& events) = 0;
  // Hands at most one pending expose event to `events`; true when there was one.
  virtual bool dispatchPendingPaint(WindowEvents& events) = 0;
  // The pointer position relative to the window and the buttons and
  // modifiers held; false when unknown.
  virtual bool cursorPosition(CPoint& where, long& buttons) = 0;
  // The native window (an X11 window id or a Win32 window handle, both
  // pointer-sized here); 0 when there is none.
  virtual std::uintptr_t nativeHandle() const = 0;
};

// Creates the window of a frame as a child of the host's window `parent`
// (an X11 window id or a Win32 window handle). Without a parent, without a
// display or when the parent does not exist, the frame gets an offscreen
// window (native handle 0).
std::unique_ptr<PlatformWindow> createChildWindow(void* parent, int width, int height);

// Lets tests decide which window frames get (nullptr restores the default).
using WindowFactory = std::unique_ptr<PlatformWindow> (*)(void* parent, int width, int height);
void overrideWindowFactory(WindowFactory factory);

}  // namespace gui
