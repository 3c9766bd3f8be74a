# SPDX-License-Identifier: GPL-3.0-or-later
# tamzor_user_install(OUT): whether cmake --install is a user's own install,
# for the plug-in formats whose hosts look in a folder of the home directory
# (~/.lv2, ~/.clap) for a user's plug-ins and under the prefix (lib/lv2,
# lib/clap) for the system's. It is when the prefix is the home directory or
# ~/.local (or inside it) and no DESTDIR stages a package; any staging or
# packaging tree is a system install, even one inside the home directory.
# Run at install time (install(SCRIPT)).
function(tamzor_user_install out)
  set(home "$ENV{HOME}")
  set(user_install OFF)
  if(home AND "$ENV{DESTDIR}" STREQUAL "")
    file(REAL_PATH "${home}" home)
    file(REAL_PATH "${CMAKE_INSTALL_PREFIX}" prefix)
    string(FIND "${prefix}/" "${home}/.local/" in_local)
    if(NOT home STREQUAL "/" AND (prefix STREQUAL home OR in_local EQUAL 0))
      set(user_install ON)
    endif()
  endif()
  set(${out} ${user_install} PARENT_SCOPE)
endfunction()
