// SPDX-License-Identifier: GPL-3.0-or-later
// DLLs through the Windows loader.
#include <windows.h>

#include <string>

#include "host/SharedLibrary.h"

namespace tamzor::host {

namespace {

// The first call measures the UTF-16 length and the second fills the string; a length of 0 yields
// an empty string.
std::wstring widened(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The system's text for an error code, without its line break.
std::string describe(DWORD code) {
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates text, which is why it is released
  // with LocalFree.
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string("unknown reason");
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  // The numeric code is appended after the system's text, as in "... (error N)".
  return message + " (error " + std::to_string(code) + ")";
}

}  // namespace

OpenedLibrary openLibrary(const std::string& path, bool keepMapped) {
  OpenedLibrary opened;
  // No error dialog box for a missing or broken DLL (the caller reports it),
  // set for this thread only.
  DWORD previousMode = 0;
  const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode) != 0;
  HMODULE module = LoadLibraryW(widened(path).c_str());
  // The error code is read straight after LoadLibraryW, before restoring the error mode can
  // overwrite it.
  const DWORD code = GetLastError();
  // The previous mode is restored only if setting the quiet mode succeeded.
  if (quiet) SetThreadErrorMode(previousMode, nullptr);
  if (module == nullptr) {
    opened.error = "LoadLibrary failed: " + path + ": " + describe(code);
    return opened;
  }
  if (keepMapped) {
    HMODULE pinned = nullptr;
    // With FROM_ADDRESS the module handle serves as an address inside the module, and PIN keeps
    // that module loaded until the process ends, whatever FreeLibrary calls follow. The result is
    // ignored, so a failed pin leaves an ordinary load.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(module), &pinned);
  }
  opened.handle = module;
  return opened;
}

void* findSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

// Drops the reference taken by LoadLibraryW; a pinned module stays mapped.
void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace tamzor::host
