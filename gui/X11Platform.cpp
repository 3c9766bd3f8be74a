// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system services on Linux: a monotonic clock, sleeping and
// X11 child windows.
#include <chrono>
#include <cstdint>
#include <thread>

#include "NativePlatform.h"
#include "X11Window.h"

namespace gui {

std::uint32_t nativeTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void nativeSleep(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::unique_ptr<PlatformWindow> createNativeChildWindow(void* parent, int width, int height) {
  // An X11 window id travels in the pointer the host passes.
  return X11Window::create(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent)), width, height);
}

// There are no per-thread window-system services (like a drag-and-drop
// target) to set up here.
bool nativeBeginThreadServices() { return true; }
void nativeEndThreadServices() {}

}  // namespace gui
