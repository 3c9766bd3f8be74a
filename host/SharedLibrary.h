// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a shared library and finding its symbols, the one platform
// dependent step of the host layer: dlopen on POSIX systems, LoadLibrary on
// Windows (PosixLibrary.cpp, WindowsLibrary.cpp).
#pragma once

#include <string>

namespace tamzor::host {

struct OpenedLibrary {
  void* handle = nullptr;  // nullptr when opening failed
  std::string error;       // e.g. "dlopen failed: ..." or "LoadLibrary failed: ..."
};

// Opens the library at path (UTF-8) with all its symbols resolved now. With
// keepMapped, the library stays in the process after its last close.
OpenedLibrary openLibrary(const std::string& path, bool keepMapped);

// The exported function or data named name; nullptr when there is none.
void* findSymbol(void* library, const char* name);

void closeLibrary(void* library);

}  // namespace tamzor::host
