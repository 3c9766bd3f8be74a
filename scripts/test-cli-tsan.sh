#!/usr/bin/env bash
# The command-line tool's batch renders (several plug-in instances, cabinets
# and sound files on several threads) on the ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TAMZOR_BUILD_DIR:-build}
tsan_dir=${build_dir}-tsan
cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMZOR_SANITIZE=thread \
  -DTAMZOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan_dir" --target cli_batch_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$tsan_dir/tests/cli/cli_batch_tests"
