# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install puts the .vst3 bundle where Linux hosts look: ~/.vst3 for a
# user's own prefix (the home directory or ~/.local), <prefix>/lib/vst3 for
# any other prefix and for a package staged with DESTDIR; the bundle whole,
# with its module and moduleinfo.json.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DBUNDLE=... -DMODULE=... -P CheckVst3Install.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")

function(install_with prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK_DIR}/home ${ARGN}
                          ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} failed")
  endif()
endfunction()

function(expect_bundle folder)
  foreach(file "${MODULE}" Contents/Resources/moduleinfo.json)
    if(NOT EXISTS "${folder}/${BUNDLE}/${file}")
      message(FATAL_ERROR "not installed: ${folder}/${BUNDLE}/${file}")
    endif()
  endforeach()
endfunction()

install_with("${WORK_DIR}/home/.local")
expect_bundle("${WORK_DIR}/home/.vst3")
file(GLOB_RECURSE stray "${WORK_DIR}/home/.local/lib/vst3/*")
if(stray)
  message(FATAL_ERROR "a user install also went to the prefix: ${stray}")
endif()
install_with("${WORK_DIR}/usr")
expect_bundle("${WORK_DIR}/usr/lib/vst3")
install_with("/usr" DESTDIR=${WORK_DIR}/stage)
expect_bundle("${WORK_DIR}/stage/usr/lib/vst3")
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "the .vst3 bundle installs to ~/.vst3 for ~ and ~/.local, else to <prefix>/lib/vst3")
