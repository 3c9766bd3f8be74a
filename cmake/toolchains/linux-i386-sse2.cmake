# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit Linux, SSE2 configuration (-msse2 -mfpmath=sse). The programs run
# under qemu-i386, also those CTest starts.
set(TAMZOR_I386_FLAGS "-m32 -march=i686 -msse2 -mfpmath=sse")
set(TAMZOR_SSE2 ON CACHE BOOL "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-i386-common.cmake)
