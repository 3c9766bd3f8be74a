# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install puts a plug-in where Linux hosts look: ~/.FOLDER for a
# user's own prefix (the home directory or ~/.local), <prefix>/lib/FOLDER for
# any other prefix (also a staging tree inside the home directory) and for a
# package staged with DESTDIR. A bundle (an ENTRY with FILES inside it) is
# installed whole, and loses the files of an earlier install that the new
# one does not have.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DFOLDER=clap|lv2|vst3 -DENTRY=NAME
#         [-DFILES="a;b/c"] -P CheckPluginInstall.cmake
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

function(expect_installed folder)
  set(paths "${folder}/${ENTRY}")
  foreach(file IN LISTS FILES)
    list(APPEND paths "${folder}/${ENTRY}/${file}")
  endforeach()
  foreach(path IN LISTS paths)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "not installed: ${path}")
    endif()
  endforeach()
endfunction()

set(user "${WORK_DIR}/home/.${FOLDER}")
# A user's own prefix, once as ~/.local and once as ~ itself; the second
# install replaces the first.
install_with("${WORK_DIR}/home/.local")
expect_installed("${user}")
if(FILES)
  file(WRITE "${user}/${ENTRY}/stale.file" "")
else()
  file(REMOVE_RECURSE "${user}")
endif()
install_with("${WORK_DIR}/home")
expect_installed("${user}")
if(EXISTS "${user}/${ENTRY}/stale.file")
  message(FATAL_ERROR "a file of an earlier install stayed in the bundle")
endif()
# A system prefix.
install_with("${WORK_DIR}/usr")
expect_installed("${WORK_DIR}/usr/lib/${FOLDER}")
# A staging tree that lies inside the home directory.
install_with("${WORK_DIR}/home/src/stage/usr")
expect_installed("${WORK_DIR}/home/src/stage/usr/lib/${FOLDER}")
# A package staged inside the home directory is still a system install.
install_with("/usr" DESTDIR=${WORK_DIR}/stage)
expect_installed("${WORK_DIR}/stage/usr/lib/${FOLDER}")
file(GLOB_RECURSE stray "${WORK_DIR}/home/.local/lib/${FOLDER}/*")
if(stray)
  message(FATAL_ERROR "a user install also went to the prefix: ${stray}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "${ENTRY} installs to ~/.${FOLDER} for ~ and ~/.local, else to <prefix>/lib/${FOLDER}")
