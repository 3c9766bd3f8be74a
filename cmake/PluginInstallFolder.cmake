# SPDX-License-Identifier: GPL-3.0-or-later
# tamzor_plugin_folder(OUT HOME_FOLDER PREFIX_FOLDER): where cmake --install
# puts a plug-in whose hosts look in a folder of the home directory for a
# user's plug-ins (~/.lv2, ~/.clap) and under the prefix for the system's
# (lib/lv2, lib/clap): ~/HOME_FOLDER for a user's own install, when the
# prefix is the home directory or ~/.local (or inside it) and no DESTDIR
# stages a package; <prefix>/PREFIX_FOLDER otherwise, for any staging or
# packaging tree too, even one inside the home directory.
# Run at install time (install(SCRIPT)).
function(tamzor_plugin_folder out home_folder prefix_folder)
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
  if(user_install)
    set(${out} "$ENV{HOME}/${home_folder}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${prefix_folder}" PARENT_SCOPE)
  endif()
endfunction()
