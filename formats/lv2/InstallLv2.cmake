# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the LV2 bundle where LV2 hosts look for it (run by cmake --install;
# tamzor_lv2_bundle, tamzor_lv2_dir and tamzor_strip are set before it):
# - tamzor_lv2_dir when the build set TAMZOR_LV2_INSTALL_DIR;
# - ~/.lv2 for a user's own install (see cmake/PluginInstallFolder.cmake);
# - <prefix>/lib/lv2 otherwise (/usr/local/lib/lv2, /usr/lib/lv2 in the
#   Debian package).
# The bundle replaces one installed before (cmake/PluginBundleInstall.cmake);
# its libraries are the modules.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PluginInstallFolder.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PluginBundleInstall.cmake")
if(NOT tamzor_lv2_dir)
  tamzor_plugin_folder(tamzor_lv2_dir .lv2 lib/lv2)
endif()
file(GLOB tamzor_lv2_libraries RELATIVE "${tamzor_lv2_bundle}" "${tamzor_lv2_bundle}/*.so")
tamzor_install_bundle("${tamzor_lv2_bundle}" "${tamzor_lv2_dir}" ${tamzor_lv2_libraries})
