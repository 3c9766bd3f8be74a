# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest for the tests: the installed package where it fits the target,
# else built here from Debian's googletest sources (/usr/src/googletest), as
# cross builds need (32-bit, Windows), for which no matching library exists.
# Either way the tests link GTest::gtest_main (and GTest::gmock).
option(TAMZOR_GTEST_FROM_SOURCES "Build GoogleTest from its sources instead of using the installed library" OFF)
set(TAMZOR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for TAMZOR_GTEST_FROM_SOURCES")

if(NOT TAMZOR_GTEST_FROM_SOURCES AND NOT CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
endif()

if(NOT GTest_FOUND AND NOT TARGET GTest::gtest_main)
  if(NOT EXISTS ${TAMZOR_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${TAMZOR_GTEST_SOURCE_DIR} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # The library is third-party code: none of the project's warnings for it.
  set(tamzor_saved_compile_options "")
  get_directory_property(tamzor_saved_compile_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(${TAMZOR_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${tamzor_saved_compile_options}")
  foreach(lib gtest gtest_main gmock gmock_main)
    if(TARGET ${lib} AND NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()
