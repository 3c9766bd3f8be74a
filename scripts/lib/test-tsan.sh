#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The concurrency tests on the ThreadSanitizer build (build-tsan/): the host
# stress test, the editor's synchronisation with parameter changes from other
# threads, and the command-line tool's batch renders (several plug-in
# instances, cabinets and sound files on several threads), and the CLAP
# plug-in's tests (audio on one thread while the main thread loads states and
# formats values).
set -euo pipefail
cd "$(dirname "$0")/../.."
tsan_dir=build-tsan
cmake --preset tsan >/dev/null
cmake --build "$tsan_dir" --target threads_tests tamzor_editor_tests cli_batch_tests clap_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$tsan_dir/tests/threads/threads_tests"
"$tsan_dir/tests/editor/tamzor_editor_tests"
"$tsan_dir/tests/cli/cli_batch_tests"
"$tsan_dir/tests/clap/clap_tests" --gtest_brief=1
