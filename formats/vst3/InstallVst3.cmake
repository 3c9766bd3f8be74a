# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the .vst3 bundle where VST 3 hosts look for it (run by cmake
# --install; tamzor_vst3_bundle, tamzor_vst3_module, tamzor_vst3_dir and
# tamzor_strip are set before it):
# - tamzor_vst3_dir when the build set TAMZOR_VST3_INSTALL_DIR;
# - ~/.vst3 for a user's own install (see cmake/PluginInstallFolder.cmake);
# - <prefix>/lib/vst3 otherwise (a system install: /usr/local/lib/vst3,
#   /usr/lib/vst3 in the Debian package, and any staging tree).
# The bundle replaces one installed before (cmake/PluginBundleInstall.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PluginInstallFolder.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PluginBundleInstall.cmake")
if(NOT tamzor_vst3_dir)
  tamzor_plugin_folder(tamzor_vst3_dir .vst3 lib/vst3)
endif()
file(RELATIVE_PATH tamzor_vst3_inside "${tamzor_vst3_bundle}" "${tamzor_vst3_module}")
tamzor_install_bundle("${tamzor_vst3_bundle}" "${tamzor_vst3_dir}" "${tamzor_vst3_inside}")
