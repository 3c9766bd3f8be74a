# SPDX-License-Identifier: GPL-3.0-or-later
# How the plug-in modules (the VST 2.4 module, the CLAP plug-in) are linked.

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

# tamzor_module_linkage(TARGET FILE_NAME DESCRIPTION): a plug-in module that
# exports only its entry points, listed in exports.def (Windows: undecorated
# names on 32-bit too) or exports.map (elsewhere) beside the target's
# CMakeLists.txt, with every symbol it needs resolved by its own libraries.
# On Windows it is stripped and carries the version resource above.
function(tamzor_module_linkage target file_name description)
  if(WIN32)
    tamzor_version_resource(${target} ${file_name} "${description}")
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/exports.def)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -s)
  else()
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
    # Not in sanitizer builds: clang links its sanitizer runtime only into
    # executables, so a sanitized module leaves the runtime's symbols to the
    # host process that loads it (our sanitized test programs).
    if(NOT TAMZOR_SANITIZE)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
endfunction()
