#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a Windows DLL of the plug-in carries the editor's images as
# resources, read from its resource directory with binutils' objdump:
#   scripts/lib/check-windows-resources.sh DLL x64|x86
# type "PNG" numbers 1 to 6 and bitmap (type 2) number 128, each in US English
# (language 0x409). Prints one line and exits non-zero when any is missing.
set -uo pipefail

dll=$1
case $2 in
  x64) objdump=x86_64-w64-mingw32-objdump ;;
  x86) objdump=i686-w64-mingw32-objdump ;;
  *) echo "unknown architecture $2" >&2; exit 2 ;;
esac

# The directory is printed as nested tables (type, name, language), their
# level shown by the indentation; numbers are hexadecimal (bitmap 128 is 80).
found=$("$objdump" -p "$dll" | sed -n '/The .rsrc Resource Directory section/,/^$/p' | awk '
  /Entry:/ {
    match($0, /^[0-9a-f]+/); offset = RLENGTH;
    match($0, /^[0-9a-f]+ +/); indent = RLENGTH - offset;
    if ($0 ~ /name: \[/) { split($0, parts, "]: "); split(parts[2], word, ","); key = "\"" word[1] "\"" }
    else { match($0, /ID: 0x0*[0-9a-f]+/); key = substr($0, RSTART + 4, RLENGTH - 4); sub(/^0x0*/, "", key) }
    if (indent == 3) type = key; else if (indent == 5) name = key; else if (indent == 7) print type "/" name "/" key
  }' | sort | tr '\n' ' ')
expected='"PNG"/1/409 "PNG"/2/409 "PNG"/3/409 "PNG"/4/409 "PNG"/5/409 "PNG"/6/409 2/80/409 '
missing=""
for entry in $expected; do
  case " $found " in *" $entry "*) ;; *) missing+="$entry " ;; esac
done
if [ -z "$missing" ]; then
  echo "  ok    images as resources: PNG 1-6 and bitmap 128, language 0x409"
else
  echo "  FAIL  images as resources: missing ${missing}(found: $found)"
  exit 1
fi
