// SPDX-License-Identifier: GPL-3.0-or-later
// What each operating system provides behind Platform.h; one implementation
// per system is built.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform.h"

namespace gui {

std::uint32_t nativeTickCount();
void nativeSleep(std::uint32_t milliseconds);
// A child window of `parent`, or nullptr when none can be made.
std::unique_ptr<PlatformWindow> createNativeChildWindow(void* parent, int width, int height);
bool nativeBeginThreadServices();
void nativeEndThreadServices();

}  // namespace gui
