# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the .vst3 bundle where VST 3 hosts look for it (run by cmake
# --install; tamzor_vst3_bundle, tamzor_vst3_module, tamzor_vst3_dir and
# tamzor_strip are set before it):
# - tamzor_vst3_dir when the build set TAMZOR_VST3_INSTALL_DIR;
# - ~/.vst3 for a user's own install (see cmake/PluginInstallFolder.cmake);
# - <prefix>/lib/vst3 otherwise (a system install: /usr/local/lib/vst3,
#   /usr/lib/vst3 in the Debian package, and any staging tree).
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PluginInstallFolder.cmake")
if(NOT tamzor_vst3_dir)
  tamzor_plugin_folder(tamzor_vst3_dir .vst3 lib/vst3)
endif()
get_filename_component(tamzor_vst3_name "${tamzor_vst3_bundle}" NAME)
# A bundle installed before is replaced whole.
file(REMOVE_RECURSE "$ENV{DESTDIR}${tamzor_vst3_dir}/${tamzor_vst3_name}")
file(INSTALL DESTINATION "${tamzor_vst3_dir}" TYPE DIRECTORY FILES "${tamzor_vst3_bundle}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# cmake --install --strip (and packages) strip the module, as install(TARGETS)
# does for the other programs.
file(RELATIVE_PATH tamzor_vst3_inside "${tamzor_vst3_bundle}" "${tamzor_vst3_module}")
set(tamzor_vst3_installed "$ENV{DESTDIR}${tamzor_vst3_dir}/${tamzor_vst3_name}/${tamzor_vst3_inside}")
if(CMAKE_INSTALL_DO_STRIP AND tamzor_strip)
  execute_process(COMMAND "${tamzor_strip}" "${tamzor_vst3_installed}" RESULT_VARIABLE tamzor_strip_status)
  if(NOT tamzor_strip_status EQUAL 0)
    message(FATAL_ERROR "could not strip ${tamzor_vst3_installed}")
  endif()
endif()
