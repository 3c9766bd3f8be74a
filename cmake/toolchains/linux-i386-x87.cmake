# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit Linux without SSE (-march=i686 -mfpmath=387 -mno-sse): the x87
# arithmetic of the configuration without SSE2. The programs run under
# qemu-i386, also those CTest starts.
set(TAMZOR_I386_FLAGS "-m32 -march=i686 -mfpmath=387 -mno-sse")
set(TAMZOR_SSE2 OFF CACHE BOOL "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-i386-common.cmake)
