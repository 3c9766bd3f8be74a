# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the golden render (under EMULATOR when set) on MODULE into OUTPUT and
# fails unless the SHA-256 of OUTPUT is the one in the file DIGEST.
execute_process(COMMAND ${EMULATOR} ${RENDER} ${MODULE} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "golden_render failed: ${status}")
endif()
file(SHA256 ${OUTPUT} actual)
file(READ ${DIGEST} expected)
string(STRIP "${expected}" expected)
file(SIZE ${OUTPUT} size)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "golden render differs: SHA-256 ${actual} (${size} bytes), expected ${expected}")
endif()
message(STATUS "golden render matches: ${actual} (${size} bytes)")
