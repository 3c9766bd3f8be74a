# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian gives its own packages (dpkg-buildflags with
# hardening=+all), for every program and module a build makes: on Linux
# fortified C library calls where the build optimises, strong stack
# protection, format string checks, and a read-only relocation table bound
# at load (-z relro, -z now; executables are position-independent by the
# compiler's default); on Windows address space randomisation (64-bit wide
# on x64) and no execution from data pages, all of which cost the model's
# arithmetic nothing. The sanitizer and fuzzing builds go without: their
# own checks replace the fortified calls, which would hide accesses from
# them.
option(TAMZOR_HARDEN "Build with the hardening flags of Debian's own packages" ON)

if(TAMZOR_HARDEN AND NOT TAMZOR_SANITIZE AND NOT TAMZOR_FUZZ)
  if(WIN32)
    add_link_options(-Wl,--dynamicbase -Wl,--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      add_link_options(-Wl,--high-entropy-va)
    endif()
  else()
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortification needs the optimiser's view of object sizes.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
endif()
