# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install puts the .clap where Linux hosts look: ~/.clap for a
# user's own prefix (the home directory or ~/.local), <prefix>/lib/clap for
# any other prefix (also a staging tree inside the home directory) and for a
# package staged with DESTDIR.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCLAP_NAME=... -P CheckClapInstall.cmake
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

function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

# A user's own prefix.
install_with("${WORK_DIR}/home/.local")
expect_file("${WORK_DIR}/home/.clap/${CLAP_NAME}")
file(REMOVE_RECURSE "${WORK_DIR}/home/.clap")
install_with("${WORK_DIR}/home")
expect_file("${WORK_DIR}/home/.clap/${CLAP_NAME}")
# A system prefix.
install_with("${WORK_DIR}/usr")
expect_file("${WORK_DIR}/usr/lib/clap/${CLAP_NAME}")
# A staging tree that lies inside the home directory.
install_with("${WORK_DIR}/home/src/stage/usr")
expect_file("${WORK_DIR}/home/src/stage/usr/lib/clap/${CLAP_NAME}")
# A package staged inside the home directory is still a system install.
install_with("/usr" DESTDIR=${WORK_DIR}/stage)
expect_file("${WORK_DIR}/stage/usr/lib/clap/${CLAP_NAME}")
file(GLOB_RECURSE stray "${WORK_DIR}/home/.local/lib/clap/*")
if(stray)
  message(FATAL_ERROR "a user install also went to the prefix: ${stray}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "the .clap installs to ~/.clap for ~ and ~/.local, else to <prefix>/lib/clap")
