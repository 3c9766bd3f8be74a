#!/usr/bin/env bash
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
    exit 0
    ;;
  --stop)
    "$root/lib/wine/wineserver" -k 2>/dev/null
    exit 0
    ;;
esac

log=$(mktemp "$root/logs/run.XXXXXX")
"${wine[@]}" "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit $status
