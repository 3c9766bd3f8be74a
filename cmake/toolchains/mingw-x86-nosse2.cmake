# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit Windows for processors without SSE2: x87 arithmetic only; no SSE or
# SSE2 instruction may appear anywhere in the DLL.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAMZOR_MINGW_TRIPLE i686-w64-mingw32)
set(TAMZOR_MINGW_CODEGEN "-march=i686 -mfpmath=387 -mno-sse -mno-sse2")
set(TAMZOR_SSE2 OFF CACHE BOOL "Build the SSE2 configuration of the plug-in")
set(TAMZOR_TARGET_HAS_SSE2 OFF)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
