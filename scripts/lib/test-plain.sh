#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The configuration without the SSE2 lanes (build-plain/): the plug-in's, the
# model's and the concurrency tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
plain_dir=build-plain
cmake --preset plain >/dev/null
cmake --build "$plain_dir" --target plugin_tests dsp_tests threads_tests
"$plain_dir/tests/plugin/plugin_tests" --gtest_brief=1
"$plain_dir/tests/dsp/dsp_tests" --gtest_brief=1
"$plain_dir/tests/threads/threads_tests" --gtest_brief=1
