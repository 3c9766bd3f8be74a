# SPDX-License-Identifier: GPL-3.0-or-later
# Whether cmake --install is a user's own install (run by the install scripts
# of the plug-in formats, which put plug-ins where the user's hosts look):
# the prefix is the home directory or ~/.local (or inside it), and no
# DESTDIR stages a package. Sets tamzor_user_install to ON or OFF.
set(tamzor_user_install OFF)
set(tamzor_home "$ENV{HOME}")
if(tamzor_home AND "$ENV{DESTDIR}" STREQUAL "")
  file(REAL_PATH "${tamzor_home}" tamzor_home)
  file(REAL_PATH "${CMAKE_INSTALL_PREFIX}" tamzor_prefix)
  string(FIND "${tamzor_prefix}/" "${tamzor_home}/.local/" tamzor_in_local)
  if(NOT tamzor_home STREQUAL "/" AND (tamzor_prefix STREQUAL tamzor_home OR tamzor_in_local EQUAL 0))
    set(tamzor_user_install ON)
  endif()
endif()
