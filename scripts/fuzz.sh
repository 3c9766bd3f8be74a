#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/ and runs each for SECONDS
# (default 60), starting from the seeds in tests/fuzz/corpus/:
#   chunk        program and bank chunks through effSetChunk
#   dispatcher   any sequence of the effect record's calls
#   preset       .fxp and .fxb files as the tool loads them
#   cabinet      impulse response files as the cabinet stage reads them
#   clap_state   any bytes through the CLAP plug-in's state load
#   vst3_state   any bytes through the VST 3 effect's setState
#   vst3_process hostile parameter queues in the VST 3 effect's process
#   lv2_ports    any floats on the LV2 plug-in's control ports, at any rate
#   play_state   the state play reads back at its start
#   midi_map     MIDI map files as play reads them (--midi-map)
#   play_midi    MIDI messages into play's engine, between cycles of audio
# New inputs go to build-fuzz/corpus/, crashes to build-fuzz/findings/; the
# seeds in the repository stay as they are. Every target runs; a crash, a
# leak, a hang or a failed check fails the script and leaves the input that
# caused it in build-fuzz/findings/TARGET/.
#   scripts/fuzz.sh [SECONDS] [TARGET]
# FUZZ_JOBS=N runs N processes per target (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
all=(chunk dispatcher preset cabinet
  clap_state vst3_state vst3_process lv2_ports
  play_state midi_map play_midi)
targets=("${all[@]}")
if [ $# -ge 2 ]; then
  case " ${all[*]} " in
    *" $2 "*) targets=("$2") ;;
    *) (IFS='|'; echo "usage: scripts/fuzz.sh [SECONDS] [${all[*]}]") >&2; exit 2 ;;
  esac
fi
jobs=${FUZZ_JOBS:-1}
build_dir=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build "$build_dir" --target "${targets[@]/%/_fuzz}"

# The editor must find no display: opening it has to fail cleanly.
unset DISPLAY
root=$(pwd)
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi

# What each target reads at most, and the words worth trying in it.
options_of() {
  case $1 in
    preset) echo "-max_len=4096 -dict=$root/tests/fuzz/preset.dict" ;;
    cabinet) echo "-max_len=2048" ;;
    clap_state | vst3_state) echo "-max_len=4096 -dict=$root/tests/fuzz/state.dict" ;;
    vst3_process | lv2_ports) echo "-max_len=1024" ;;
    play_state) echo "-max_len=4096 -dict=$root/tests/fuzz/play-state.dict" ;;
    midi_map) echo "-max_len=4096 -dict=$root/tests/fuzz/midi-map.dict" ;;
    play_midi) echo "-max_len=4096 -dict=$root/tests/fuzz/play-midi.dict" ;;
    *) echo "-max_len=4096" ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$build_dir/corpus/$target" "$build_dir/findings/$target"
  echo "fuzz: $target for ${seconds}s"
  rm -f "$build_dir"/fuzz-*.log
  # From the build directory, where parallel jobs write their fuzz-N.log files.
  # shellcheck disable=SC2046
  if ! (cd "$build_dir" && "tests/fuzz/${target}_fuzz" "corpus/$target" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 $(options_of "$target") "${parallel[@]}" \
    -artifact_prefix="findings/$target/" -print_final_stats=1 2>"$target.log"); then
    tail -60 "$build_dir/$target.log"
    echo "fuzz: $target found a fault; the input is in $build_dir/findings/$target/:"
    ls -t "$build_dir/findings/$target/" | head -3 | sed 's/^/  /'
    failed+=("$target")
    continue
  fi
  # With parallel jobs each one's figures are in its own fuzz-N.log.
  logs=("$build_dir/$target.log")
  if [ "$jobs" -gt 1 ]; then logs=("$build_dir"/fuzz-*.log); fi
  grep -hE "stat::number_of_executed_units|stat::average_exec_per_sec|Done [0-9]+ runs" "${logs[@]}" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by ${failed[*]}"
  exit 1
fi
