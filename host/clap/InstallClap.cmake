# Installs the .clap where CLAP hosts look for it (run by cmake --install;
# tamzor_clap_file and tamzor_clap_dir are set before it):
# - tamzor_clap_dir when the build set TAMZOR_CLAP_INSTALL_DIR;
# - ~/.clap when the install prefix is the home directory or inside it (a
#   user's own install, such as --prefix ~/.local), unless DESTDIR stages a
#   package;
# - <prefix>/lib/clap otherwise (a system install: /usr/local/lib/clap,
#   /usr/lib/clap).
if(NOT tamzor_clap_dir)
  set(home "$ENV{HOME}")
  set(user_install OFF)
  if(home AND "$ENV{DESTDIR}" STREQUAL "")
    file(REAL_PATH "${home}" home)
    file(REAL_PATH "${CMAKE_INSTALL_PREFIX}" prefix)
    string(LENGTH "${home}/" home_length)
    string(SUBSTRING "${prefix}/" 0 ${home_length} prefix_start)
    if(prefix_start STREQUAL "${home}/" AND NOT home STREQUAL "/")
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
