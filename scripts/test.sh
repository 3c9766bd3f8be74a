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
# installed and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

pass() {  # name, command...
  local name=$1 began=$SECONDS
  shift
  echo "=== test: $name"
  "$@"
  echo "=== test: $name passed in $((SECONDS - began)) s"
}

scripts/setup.sh
pass "code style" scripts/format.sh --check
pass "licence lines" scripts/lib/licence-headers.sh --check
pass "release build" ctest --test-dir build --output-on-failure -j2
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
pass "fuzzing" scripts/fuzz.sh 25
pass "release packages" scripts/lib/test-package.sh
echo "=== test: full matrix passed in $((SECONDS - started)) s"
