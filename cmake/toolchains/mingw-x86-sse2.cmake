# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit Windows for processors with SSE2: scalar arithmetic in the SSE
# registers. A 32-bit host only guarantees a 4-byte aligned stack, so every
# function that keeps 16-byte aligned data on the stack realigns it itself.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAMZOR_MINGW_TRIPLE i686-w64-mingw32)
set(TAMZOR_MINGW_CODEGEN "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(TAMZOR_SSE2 ON CACHE BOOL "Build the SSE2 configuration of the plug-in")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
