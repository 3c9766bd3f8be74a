// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system services on Windows: the millisecond tick count,
// Sleep, OLE for the editor's thread, and Win32 child windows.
#include <windows.h>
#include <ole2.h>

#include <cstdint>

#include "NativePlatform.h"
#include "Win32Window.h"

namespace gui {

std::uint32_t nativeTickCount() { return static_cast<std::uint32_t>(GetTickCount()); }

void nativeSleep(std::uint32_t milliseconds) { Sleep(milliseconds); }

std::unique_ptr<PlatformWindow> createNativeChildWindow(void* parent, int width, int height) {
  return Win32Window::create(static_cast<HWND>(parent), width, height);
}

// Already initialised on this thread (S_FALSE) counts too and is ended as
// well; a thread set up for another apartment model is left alone.
bool nativeBeginThreadServices() { return SUCCEEDED(OleInitialize(nullptr)); }

void nativeEndThreadServices() { OleUninitialize(); }

}  // namespace gui
