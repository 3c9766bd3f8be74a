# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit Windows (x86-64, SSE2 configuration). Test programs run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAMZOR_MINGW_TRIPLE x86_64-w64-mingw32)
set(TAMZOR_MINGW_CODEGEN "")
set(TAMZOR_SSE2 ON CACHE BOOL "Build the SSE2 configuration of the plug-in")
# A private wine prefix inside the build tree, quiet, without the optional
# .NET and HTML engines (scripts/lib/test-windows.sh creates it before testing).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= /usr/lib/wine/wine64)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
