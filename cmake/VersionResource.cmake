# SPDX-License-Identifier: GPL-3.0-or-later
# tamzor_version_resource(TARGET FILE_NAME DESCRIPTION): gives a Windows
# module the version resource of cmake/VersionInfo.rc.in, naming the product
# of this configuration (the effect's name), its vendor and version, the
# module's file name and what it is.
function(tamzor_version_resource target file_name description)
  if(TAMZOR_SSE2)
    set(TAMZOR_PRODUCT_NAME ${TAMZOR_EFFECT_NAME_SSE2})
  else()
    set(TAMZOR_PRODUCT_NAME ${TAMZOR_EFFECT_NAME_PLAIN})
  endif()
  set(TAMZOR_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  set(TAMZOR_FILE_NAME ${file_name})
  set(TAMZOR_FILE_DESCRIPTION "${TAMZOR_PRODUCT_NAME} (${description})")
  get_filename_component(TAMZOR_INTERNAL_NAME ${file_name} NAME_WE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}VersionInfo.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
