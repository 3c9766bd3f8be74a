#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs the tests.
#   scripts/test.sh           the full matrix (what CI runs)
#   scripts/test.sh --quick   the contributor's loop: the release build's CTest
#                             suite and the code style check
# The full matrix adds, each in its own build tree (CMakePresets.json):
# the two 32-bit Linux configurations under qemu-i386; the configuration
# without SSE2 lanes; the concurrency tests under ThreadSanitizer; the three
# Windows DLLs (cross-built and checked, the x64 one and its editor tested
# under wine64, the two 32-bit ones and the x86 editor under wine32 on
# qemu-i386); every test under AddressSanitizer and
# UndefinedBehaviorSanitizer; a short fuzzing run; and the release packages,
# checked in a throwaway root. It ends with a table of the passes and their
# times.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

# Each pass's name, time and result, listed together at the end, also when a
# pass fails and ends the run.
names=()
times=()
results=()
summary() {
  local status=$? i
  [ ${#names[@]} -gt 0 ] || return 0
  echo
  echo "=== test: summary"
  printf '  %-52s %7s  %s\n' pass time result
  for i in "${!names[@]}"; do
    printf '  %-52s %5d s  %s\n' "${names[$i]}" "${times[$i]}" "${results[$i]}"
  done
  printf '  %-52s %5d s  %s\n' total $((SECONDS - started)) "$([ "$status" = 0 ] && echo passed || echo FAILED)"
  local trees
  trees=$(du -sch build build-* 2>/dev/null | tail -n 1 | cut -f 1) || true
  echo "  build trees: ${trees:-none}"
}
trap summary EXIT

pass() {  # name, command...
  local name=$1 began=$SECONDS
  shift
  echo "=== test: $name"
  local status=0
  "$@" || status=$?
  names+=("$name")
  times+=($((SECONDS - began)))
  if [ "$status" != 0 ]; then
    results+=(FAILED)
    echo "=== test: $name FAILED after $((SECONDS - began)) s"
    exit "$status"
  fi
  results+=(passed)
  echo "=== test: $name passed in $((SECONDS - began)) s"
}

pass "install what is missing, release build" scripts/setup.sh
pass "code style" scripts/format.sh --check
pass "licence lines" scripts/lib/licence-headers.sh --check
pass "release build's tests" ctest --test-dir build --output-on-failure -j2
if [ "$quick" = 1 ]; then
  echo "=== test: quick loop passed in $((SECONDS - started)) s"
  exit 0
fi

pass "32-bit Linux under qemu-i386" scripts/lib/test-32bit.sh
pass "configuration without SSE2 lanes" scripts/lib/test-plain.sh
pass "ThreadSanitizer" scripts/lib/test-tsan.sh
pass "Windows DLLs under wine64" scripts/lib/test-windows.sh
pass "Windows editor under wine64" scripts/lib/test-windows-editor.sh
pass "32-bit Windows DLLs under wine32 on qemu-i386" scripts/lib/test-windows-32bit.sh
pass "AddressSanitizer and UndefinedBehaviorSanitizer" scripts/lib/test-asan.sh
pass "fuzzing" scripts/fuzz.sh 20
pass "release packages" scripts/lib/test-package.sh
echo "=== test: full matrix passed in $((SECONDS - started)) s"
