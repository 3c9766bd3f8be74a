#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a 32-bit Windows program under the private wine32 on qemu-i386 that
# scripts/lib/wine32-prepare.sh made in ROOT:
#   scripts/lib/wine32-run.sh ROOT PROGRAM [ARGUMENT...]
#   scripts/lib/wine32-run.sh ROOT --start   starts a persistent wine server
#                                            and the prefix's services
#   scripts/lib/wine32-run.sh ROOT --stop    stops them
# The program's output goes to a file, printed when it ends: wine's
# background processes keep the pipes they inherit open, so a caller reading
# a pipe (CTest) would wait for them. The device, plug-and-play and
# menu-builder services crash under qemu and only slow each start; they are
# disabled. explorer.exe stays: it makes the desktop window any window needs.
set -uo pipefail
root=$(realpath -m "${1:?usage: wine32-run.sh ROOT PROGRAM [ARGUMENT...]}")
shift
export WINEPREFIX=$root/prefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml=;winedevice.exe,plugplay.exe,winemenubuilder.exe=d'
wine=("$root/lib/wine/wine-preloader" "$root/lib/wine/wine")
mkdir -p "$root/logs"

# The desktop window, which every window needs, is explorer.exe's. Made by
# the first program that opens a window, it may not be ready within the ten
# seconds wine waits for it under emulation; and under qemu-i386,
# explorer.exe's RPC server thread faults soon after the desktop is made
# (qemu gives wine no trap number for the fault, so wine cannot handle it)
# and, sooner or later, takes the desktop with it. So the desktop is made
# here, before the programs start; for a program that found none, the wine
# server starts afresh (a new explorer.exe would take the remains of the old
# desktop for a desktop that is there, and end) and the desktop is made again.
# An explorer.exe that ends without having made the desktop is started again,
# at most three times in all; if none makes it, the programs' own windows
# start it again.
make_desktop() {
  local attempt explorer ready
  for attempt in 1 2 3; do
    WINEDEBUG=+explorer "${wine[@]}" explorer.exe /desktop >"$root/logs/explorer.log" 2>&1 </dev/null &
    explorer=$!
    ready=
    for _ in $(seq 120); do
      kill -0 $explorer 2>/dev/null || break
      if [ -z "$ready" ] && grep -q initialize_display_settings "$root/logs/explorer.log"; then ready=$SECONDS; fi
      if [ -n "$ready" ] && [ $((SECONDS - ready)) -ge 15 ]; then break; fi
      sleep 1
    done
    if [ -n "$ready" ] || grep -q initialize_display_settings "$root/logs/explorer.log"; then return 0; fi
    echo "wine32-run: explorer.exe ended without making the desktop (attempt $attempt of 3)" >&2
  done
}

case ${1:-} in
  --start)
    mkdir -p "$WINEPREFIX"
    "$root/lib/wine/wineserver" -p
    "${wine[@]}" wineboot -i >"$root/logs/wineboot.log" 2>&1 </dev/null
    make_desktop
    exit 0
    ;;
  --stop)
    "$root/lib/wine/wineserver" -k 2>/dev/null
    exit 0
    ;;
esac

# A program that dies inside wine does not always say so in its exit status
# under emulation: its crash report, a broken connection to the wine server,
# or a GoogleTest program that did not report all its tests passed, is a
# failure whatever the status. Under qemu-i386, wine itself now and then
# loses its connection to the wine server or crashes in its own code ("wine
# client error", an unhandled exception, glibc's stack check), and a window
# may find no desktop (the test programs say "[ desktop  ] no window"): a
# program that failed that way, and only that way, is started again (after
# the desktop is made afresh for the second), up to three times in all. A test
# that fails for any other reason, or a program that ends with an error of its
# own, is never run again. The third run is told to skip, rather than fail, a
# test that finds no desktop even then (TAMZOR_SKIP_WITHOUT_DESKTOP): three
# wine servers without one is the emulation's fault, not the program's, and
# the same windows are tested under wine64; it is said loudly all the same.
died_inside_wine() {
  grep -qE '^wine: Unhandled|wine client error|^\*\*\* stack smashing detected|^qemu: uncaught target signal' "$1"
}
found_no_desktop() {
  grep -q '^\[ desktop  \] no desktop' "$1"
}
log=$(mktemp "$root/logs/run.XXXXXX")
for attempt in 1 2 3; do
  if [ $attempt -eq 3 ]; then export TAMZOR_SKIP_WITHOUT_DESKTOP=1; fi
  "${wine[@]}" "$@" >"$log" 2>&1 </dev/null
  status=$?
  cat "$log"
  if died_inside_wine "$log"; then
    echo "wine32-run: the program died inside wine (attempt $attempt of 3)" >&2
    status=1
    [ $attempt -lt 3 ] && continue
    break
  fi
  if found_no_desktop "$log"; then
    echo "wine32-run: the program found no desktop (attempt $attempt of 3); explorer.exe said at last:" >&2
    grep -v desktop_wnd_proc "$root/logs/explorer.log" | tail -n 8 >&2
    if [ $attempt -lt 3 ]; then
      status=1
      "$root/lib/wine/wineserver" -k 2>/dev/null
      "$root/lib/wine/wineserver" -w
      "$root/lib/wine/wineserver" -p </dev/null >/dev/null 2>&1
      make_desktop
      continue
    fi
    echo "wine32-run: WARNING: no desktop in three fresh wine servers; the tests that needed a window were skipped" >&2
    grep -q '^\[  SKIPPED \]' "$log" || status=1
  fi
  if [ $status -eq 0 ] && grep -q '^Running main() from .*gtest_main' "$log" &&
    { ! grep -q '^\[  PASSED  \]' "$log" || grep -q '^\[  FAILED  \]' "$log"; }; then
    echo "wine32-run: the test program did not report all its tests passed" >&2
    status=1
  fi
  break
done
rm -f "$log"
exit $status
