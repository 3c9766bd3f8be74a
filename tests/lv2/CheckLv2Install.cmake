# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install puts the LV2 bundle where Linux hosts look: ~/.lv2 for a
# user's own prefix (the home directory or ~/.local), <prefix>/lib/lv2 for
# any other prefix and for a package staged with DESTDIR; a bundle of an
# earlier install loses the files the new one does not have.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DBUNDLE=NAME.lv2 -DFILES="a;b" -P CheckLv2Install.cmake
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
  foreach(file IN LISTS FILES)
    if(NOT EXISTS "${folder}/${BUNDLE}/${file}")
      message(FATAL_ERROR "not installed: ${folder}/${BUNDLE}/${file}")
    endif()
  endforeach()
endfunction()

install_with("${WORK_DIR}/home/.local")
expect_bundle("${WORK_DIR}/home/.lv2")
file(WRITE "${WORK_DIR}/home/.lv2/${BUNDLE}/stale.ttl" "")
install_with("${WORK_DIR}/home")
expect_bundle("${WORK_DIR}/home/.lv2")
if(EXISTS "${WORK_DIR}/home/.lv2/${BUNDLE}/stale.ttl")
  message(FATAL_ERROR "a file of an earlier install stayed in the bundle")
endif()
install_with("${WORK_DIR}/usr")
expect_bundle("${WORK_DIR}/usr/lib/lv2")
install_with("/usr" DESTDIR=${WORK_DIR}/stage)
expect_bundle("${WORK_DIR}/stage/usr/lib/lv2")
file(GLOB_RECURSE stray "${WORK_DIR}/home/.local/lib/lv2/*")
if(stray)
  message(FATAL_ERROR "a user install also went to the prefix: ${stray}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "the LV2 bundle installs to ~/.lv2 for ~ and ~/.local, else to <prefix>/lib/lv2")
