#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/ and runs each for SECONDS
# (default 60), starting from the seeds in tests/fuzz/corpus/. New inputs go
# to build-fuzz/corpus/, crashes to build-fuzz/findings/; the seeds in the
# repository stay as they are.
#   scripts/fuzz.sh [SECONDS]
# FUZZ_JOBS=N runs N processes per target (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
build_dir=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build "$build_dir" --target chunk_fuzz dispatcher_fuzz

# The editor must find no display: opening it has to fail cleanly.
unset DISPLAY
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
root=$(pwd)
for target in chunk dispatcher; do
  mkdir -p "$build_dir/corpus/$target" "$build_dir/findings/$target"
  echo "fuzz: $target for ${seconds}s"
  rm -f "$build_dir"/fuzz-*.log
  # From the build directory, where parallel jobs write their fuzz-N.log files.
  (cd "$build_dir" && "tests/fuzz/${target}_fuzz" "corpus/$target" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 "${parallel[@]}" \
    -artifact_prefix="findings/$target/" -print_final_stats=1 2>"$target.log") ||
    { tail -60 "$build_dir/$target.log"; echo "fuzz: $target found a fault"; exit 1; }
  # With parallel jobs each one's figures are in its own fuzz-N.log.
  logs=("$build_dir/$target.log")
  if [ "$jobs" -gt 1 ]; then logs=("$build_dir"/fuzz-*.log); fi
  grep -hE "stat::number_of_executed_units|Done [0-9]+ runs" "${logs[@]}" || true
done
