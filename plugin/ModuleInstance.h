// SPDX-License-Identifier: GPL-3.0-or-later
// The library's own module, through which the editor finds the images bound
// into it. On Windows this is the instance handle (HINSTANCE) that the
// library's process entry receives; elsewhere the images are compiled into
// the library and there is no handle.
#pragma once

namespace tamzor {

// The module handle stored by the library's process entry. In a program that
// links the plug-in's code directly (no DLL around it), the program's own
// module. Always nullptr where the platform has no module handles.
void* moduleInstance();

}  // namespace tamzor
