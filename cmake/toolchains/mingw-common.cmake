# SPDX-License-Identifier: GPL-3.0-or-later
# Shared part of the Windows cross toolchains (mingw-w64, POSIX thread model).
# Included by the per-target files, which set TAMZOR_MINGW_TRIPLE and the
# target's code generation flags first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TAMZOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMZOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMZOR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAMZOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_C_FLAGS_INIT "${TAMZOR_MINGW_CODEGEN}")
set(CMAKE_CXX_FLAGS_INIT "${TAMZOR_MINGW_CODEGEN}")

# The C++ runtime, libgcc and the thread library are linked in statically: a
# host loads the DLL (or runs a test program) with nothing but the system's
# own DLLs beside it.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

# 32-bit test programs run under the private wine32 on qemu-i386 that
# scripts/lib/wine32-prepare.sh makes (scripts/test-windows-32bit.sh), kept
# beside the build trees by default so that both 32-bit trees share it.
if(TAMZOR_MINGW_TRIPLE STREQUAL "i686-w64-mingw32" AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(TAMZOR_WINE32_ROOT "${CMAKE_BINARY_DIR}/../wine32" CACHE PATH "The private wine32 on qemu-i386 for 32-bit test programs")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/lib/wine32-run.sh ${TAMZOR_WINE32_ROOT})
endif()
