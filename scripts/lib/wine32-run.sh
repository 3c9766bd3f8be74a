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

case ${1:-} in
  --start)
    mkdir -p "$WINEPREFIX"
    "$root/lib/wine/wineserver" -p
    "${wine[@]}" wineboot -i >"$root/logs/wineboot.log" 2>&1 </dev/null
    # The desktop window, which every window needs, is explorer.exe's. Made
    # by the first program that opens a window, it may not be ready within
    # the ten seconds wine waits for it under emulation, and explorer.exe
    # ends soon after it has made it (a service it asks for is disabled), so
    # it is made here, and the programs start once explorer.exe has ended or
    # had its time.
    # An explorer.exe that ends without having made the desktop is started
    # again, at most three times in all (it may have crashed under emulation,
    # or found a desktop that wineboot's processes had made); if none makes
    # it, the programs' own windows start it again.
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
      if [ -n "$ready" ] || grep -q initialize_display_settings "$root/logs/explorer.log"; then break; fi
      echo "wine32-run: explorer.exe ended without making the desktop (attempt $attempt of 3)" >&2
    done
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
# client error", an unhandled exception, glibc's stack check): a program
# that died that way, and only that way, is started again, up to three
# times in all. A test that fails, or a program that ends with an error of
# its own, is never run again.
died_inside_wine() {
  grep -qE '^wine: Unhandled|wine client error|^\*\*\* stack smashing detected|^qemu: uncaught target signal' "$1"
}
log=$(mktemp "$root/logs/run.XXXXXX")
for attempt in 1 2 3; do
  "${wine[@]}" "$@" >"$log" 2>&1 </dev/null
  status=$?
  cat "$log"
  if died_inside_wine "$log"; then
    echo "wine32-run: the program died inside wine (attempt $attempt of 3)" >&2
    status=1
    [ $attempt -lt 3 ] && continue
  elif [ $status -eq 0 ] && grep -q '^Running main() from .*gtest_main' "$log" &&
    { ! grep -q '^\[  PASSED  \]' "$log" || grep -q '^\[  FAILED  \]' "$log"; }; then
    echo "wine32-run: the test program did not report all its tests passed" >&2
    status=1
  fi
  break
done
rm -f "$log"
exit $status
