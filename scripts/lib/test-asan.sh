#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole project with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (with leak checking) into build-asan/ and runs
# every test there: any invalid access, leak or undefined behaviour fails it.
set -euo pipefail
cd "$(dirname "$0")/../.."
asan_dir=build-asan

cmake --preset asan >/dev/null
cmake --build "$asan_dir"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$asan_dir" --output-on-failure -j2
