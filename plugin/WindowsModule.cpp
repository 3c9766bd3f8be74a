// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows library's process entry: it keeps the module instance handle
// for the editor's resources and does nothing else.
#include "plugin/ModuleInstance.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<HINSTANCE> storedInstance{nullptr};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  storedInstance.store(instance, std::memory_order_release);
  return TRUE;
}

namespace tamzor {

void* moduleInstance() {
  const HINSTANCE instance = storedInstance.load(std::memory_order_acquire);
  return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

}  // namespace tamzor
