# 32-bit Linux without SSE (-march=i686 -mfpmath=387 -mno-sse): the x87
# arithmetic of the configuration without SSE2. The programs run under
# qemu-i386, also those CTest starts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(TAMZOR_I386_FLAGS "-m32 -march=i686 -mfpmath=387 -mno-sse")
set(CMAKE_C_FLAGS_INIT "${TAMZOR_I386_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TAMZOR_I386_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 CACHE STRING "")
set(TAMZOR_SSE2 OFF CACHE BOOL "")
set(TAMZOR_GTEST_FROM_SOURCES ON CACHE BOOL "")
