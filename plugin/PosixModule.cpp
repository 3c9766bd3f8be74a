// SPDX-License-Identifier: GPL-3.0-or-later
// Module handle where there is none: the editor's images are compiled into
// the library itself.
#include "plugin/ModuleInstance.h"

namespace tamzor {

void* moduleInstance() { return nullptr; }

}  // namespace tamzor
