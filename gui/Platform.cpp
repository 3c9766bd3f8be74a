// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include <atomic>

#include "NativePlatform.h"
#include "OffscreenWindow.h"

namespace gui {
namespace {

// nullptr means the native implementation. Loads use acquire and stores use release, so a function
// stored on one thread can be called from another.
std::atomic<TickCountFunction> tickOverride{nullptr};
std::atomic<SleepFunction> sleepOverride{nullptr};
std::atomic<WindowFactory> windowFactoryOverride{nullptr};

}  // namespace

std::uint32_t tickCount() {
  if (auto tick = tickOverride.load(std::memory_order_acquire)) return tick();
  return nativeTickCount();
}

void sleepMilliseconds(std::uint32_t milliseconds) {
  if (auto sleep = sleepOverride.load(std::memory_order_acquire)) {
    sleep(milliseconds);
    return;
  }
  nativeSleep(milliseconds);
}

// Both forward to the native implementation unchanged, with no override.
bool beginThreadServices() { return nativeBeginThreadServices(); }
void endThreadServices() { nativeEndThreadServices(); }

void overrideClock(TickCountFunction tick, SleepFunction sleep) {
  tickOverride.store(tick, std::memory_order_release);
  sleepOverride.store(sleep, std::memory_order_release);
}

std::unique_ptr<PlatformWindow> createChildWindow(void* parent, int width, int height) {
  // An installed factory decides alone, even for a nullptr parent, and its answer is returned as
  // it is.
  if (auto factory = windowFactoryOverride.load(std::memory_order_acquire)) return factory(parent, width, height);
  if (parent != nullptr) {
    // A native window is tried only with a parent. When it cannot be made, the frame still gets an
    // offscreen window.
    if (auto window = createNativeChildWindow(parent, width, height)) return window;
  }
  return std::make_unique<OffscreenWindow>();
}

void overrideWindowFactory(WindowFactory factory) { windowFactoryOverride.store(factory, std::memory_order_release); }

}  // namespace gui
