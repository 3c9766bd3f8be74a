# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the LV2 bundle where LV2 hosts look for it (run by cmake --install;
# tamzor_lv2_bundle, tamzor_lv2_dir and tamzor_strip are set before it):
# - tamzor_lv2_dir when the build set TAMZOR_LV2_INSTALL_DIR;
# - ~/.lv2 for a user's own install (see cmake/PluginInstallFolder.cmake);
# - <prefix>/lib/lv2 otherwise (/usr/local/lib/lv2, /usr/lib/lv2 in the
#   Debian package).
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PluginInstallFolder.cmake")
if(NOT tamzor_lv2_dir)
  tamzor_plugin_folder(tamzor_lv2_dir .lv2 lib/lv2)
endif()
get_filename_component(tamzor_lv2_name "${tamzor_lv2_bundle}" NAME)
# A bundle left by an earlier version goes first, so no stale file stays.
file(REMOVE_RECURSE "$ENV{DESTDIR}${tamzor_lv2_dir}/${tamzor_lv2_name}")
file(INSTALL DESTINATION "${tamzor_lv2_dir}" TYPE DIRECTORY FILES "${tamzor_lv2_bundle}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries are modules: readable and executable.
file(GLOB tamzor_lv2_libraries "$ENV{DESTDIR}${tamzor_lv2_dir}/${tamzor_lv2_name}/*.so")
foreach(library IN LISTS tamzor_lv2_libraries)
  file(CHMOD "${library}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
       WORLD_EXECUTE)
  # cmake --install --strip (and packages) strip them, as install(TARGETS)
  # does for the other programs.
  if(CMAKE_INSTALL_DO_STRIP AND tamzor_strip)
    execute_process(COMMAND "${tamzor_strip}" "${library}" RESULT_VARIABLE tamzor_strip_status)
    if(NOT tamzor_strip_status EQUAL 0)
      message(FATAL_ERROR "could not strip ${library}")
    endif()
  endif()
endforeach()
