# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the .clap where CLAP hosts look for it (run by cmake --install;
# tamzor_clap_file and tamzor_clap_dir are set before it):
# - tamzor_clap_dir when the build set TAMZOR_CLAP_INSTALL_DIR;
# - ~/.clap for a user's own install: the prefix is the home directory or
#   ~/.local (or inside it), and no DESTDIR stages a package;
# - <prefix>/lib/clap otherwise (a system install: /usr/local/lib/clap,
#   /usr/lib/clap, and any staging or packaging tree, even one that happens
#   to lie inside the home directory).
if(NOT tamzor_clap_dir)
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
    set(tamzor_clap_dir "$ENV{HOME}/.clap")
  else()
    set(tamzor_clap_dir "${CMAKE_INSTALL_PREFIX}/lib/clap")
  endif()
endif()
file(INSTALL DESTINATION "${tamzor_clap_dir}" TYPE MODULE FILES "${tamzor_clap_file}")
# cmake --install --strip (and packages) strip it, as install(TARGETS) does
# for the other programs.
if(CMAKE_INSTALL_DO_STRIP AND tamzor_strip)
  get_filename_component(tamzor_clap_name "${tamzor_clap_file}" NAME)
  execute_process(COMMAND "${tamzor_strip}" "$ENV{DESTDIR}${tamzor_clap_dir}/${tamzor_clap_name}"
                  RESULT_VARIABLE tamzor_strip_status)
  if(NOT tamzor_strip_status EQUAL 0)
    message(FATAL_ERROR "could not strip ${tamzor_clap_name}")
  endif()
endif()
