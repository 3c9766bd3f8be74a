# SPDX-License-Identifier: GPL-3.0-or-later
# What the two 32-bit Linux toolchains share: gcc with -m32 and the flags of
# the configuration (TAMZOR_I386_FLAGS, set by the including file), Debian's
# i386 library directories, and qemu-i386 to run the programs, also those
# CTest starts. GoogleTest is built from its sources for the target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "${TAMZOR_I386_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TAMZOR_I386_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 CACHE STRING "")
set(TAMZOR_GTEST_FROM_SOURCES ON CACHE BOOL "")
