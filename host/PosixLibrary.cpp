// SPDX-License-Identifier: GPL-3.0-or-later
// Shared libraries through the dynamic linker.
#include <dlfcn.h>

#include "host/SharedLibrary.h"

namespace tamzor::host {

OpenedLibrary openLibrary(const std::string& path, bool keepMapped) {
  OpenedLibrary opened;
  // Clears any pending error, so that the dlerror after a failed dlopen reports this call's
  // reason.
  dlerror();
  // RTLD_NOW makes an unresolvable symbol fail the load here rather than at a later call.
  // RTLD_LOCAL keeps the library's symbols from resolving other libraries.
  const int mode = RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0);
  opened.handle = dlopen(path.c_str(), mode);
  if (opened.handle == nullptr) {
    const char* reason = dlerror();
    opened.error = std::string("dlopen failed: ") + (reason != nullptr ? reason : "unknown reason");
  }
  return opened;
}

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

}  // namespace tamzor::host
