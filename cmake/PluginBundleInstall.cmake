# SPDX-License-Identifier: GPL-3.0-or-later
# tamzor_install_bundle(BUNDLE FOLDER [MODULE...]): installs the plug-in
# bundle BUNDLE (a folder of the build) into FOLDER, as cmake --install runs
# it (install(SCRIPT)). A bundle installed there before is replaced whole, so
# no file of an earlier version stays. Each MODULE (a path inside the bundle)
# is readable and executable, as install(TARGETS) makes modules, and
# stripped by cmake --install --strip (and so in packages) with tamzor_strip,
# as install(TARGETS) strips the other programs.
function(tamzor_install_bundle bundle folder)
  get_filename_component(name "${bundle}" NAME)
  set(installed "$ENV{DESTDIR}${folder}/${name}")
  file(REMOVE_RECURSE "${installed}")
  file(INSTALL DESTINATION "${folder}" TYPE DIRECTORY FILES "${bundle}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  foreach(module IN LISTS ARGN)
    file(CHMOD "${installed}/${module}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
    if(CMAKE_INSTALL_DO_STRIP AND tamzor_strip)
      execute_process(COMMAND "${tamzor_strip}" "${installed}/${module}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not strip ${installed}/${module}")
      endif()
    endif()
  endforeach()
endfunction()
