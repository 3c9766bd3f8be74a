#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release packages as a user gets them (scripts/package.sh makes them):
# - the Debian package: apt would install it with what it needs (a
#   simulation); its files, unpacked into a throwaway root that is removed
#   at the end, work from there: tamzor runs from PATH (info, and a render
#   through the module beside it, which clips nothing); man finds the page;
#   bash completion finds the command, its options and the cabinet names, and
#   what it offers matches the tool's own help. Nothing is installed
#   system-wide but the tools this check uses, which it names;
# - the Windows zip holds each DLL byte for byte as the Windows passes tested
#   it (the build trees' DLLs), the README with Windows line ends and the
#   licence; SHA256SUMS matches both files.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
scripts/package.sh
scripts/lib/install-missing.sh man-db bash-completion python3 unzip

build_dir=build
windows_root=build-windows
. "$build_dir/identity.sh"
package=$(tr 'A-Z ' 'a-z-' <<<"$TAMZOR_PRODUCT_TITLE")
deb=dist/${package}_${TAMZOR_VERSION}_amd64.deb
zip=dist/$(tr ' ' '-' <<<"$TAMZOR_PRODUCT_TITLE")-$TAMZOR_VERSION-windows.zip

failures=0
check() {  # description, then the command
  local description=$1
  shift
  if "$@"; then echo "  ok    $description"; else echo "  FAIL  $description"; failures=$((failures + 1)); fi
}
echo "test-package: SHA256SUMS"
check "both files match their SHA-256" bash -c 'cd dist && sha256sum --quiet -c SHA256SUMS'

echo "test-package: $deb"
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
check "apt would install it, with what it needs" \
  bash -c "apt-get install --simulate --no-install-recommends '$(realpath "$deb")' >'$work/apt.txt' 2>&1"
# Its maintainer scripts (CPack's) run ldconfig and nothing else, so unpacking
# is all that installing it does for the checks below.
dpkg-deb -e "$deb" "$work/control"
unexpected=$(cd "$work/control" && for script in preinst postinst prerm postrm; do
  [ -f "$script" ] && grep -vE '^(#!/bin/sh|set -e|if \[ "\$1" = "[a-z-]+" \]; then|fi|[[:space:]]*ldconfig|)$' "$script"
done || true)
check "its maintainer scripts do nothing but ldconfig${unexpected:+ (also: $unexpected)}" test -z "$unexpected"
dpkg-deb -x "$deb" "$root"
export PATH=$root/usr/bin:$PATH MANPATH=$root/usr/share/man XDG_DATA_DIRS=$root/usr/share:/usr/share

# From PATH, with no build tree named anywhere.
check "tamzor is on PATH in the root's /usr/bin" test "$(command -v tamzor)" = "$root/usr/bin/tamzor"
check "tamzor --version says $TAMZOR_VERSION" bash -c "tamzor --version | grep -qF '$TAMZOR_VERSION'"
env -u TAMZOR_PLUGIN tamzor info >"$work/info.txt" 2>&1 || true
check "tamzor info loads the plug-in from the root's /usr/lib/vst" \
  grep -qxE "Plug-in: +$root/usr/lib/vst/$TAMZOR_MODULE_NAME\.so" "$work/info.txt"
check "tamzor info shows the effect's name" grep -qF "$TAMZOR_EFFECT_NAME_SSE2" "$work/info.txt"
check "the VST 3 bundle is in the root's /usr/lib/vst3 with its moduleinfo.json" \
  test -f "$root/usr/lib/vst3/$TAMZOR_VST3_MODULE_NAME.vst3/Contents/x86_64-linux/$TAMZOR_VST3_MODULE_NAME.so" -a \
  -f "$root/usr/lib/vst3/$TAMZOR_VST3_MODULE_NAME.vst3/Contents/Resources/moduleinfo.json"
# The LV2 bundle where LV2 hosts look, found there by Debian's lilv.
check "the LV2 bundle is in the root's /usr/lib/lv2" test -s "$root/usr/lib/lv2/$TAMZOR_LV2_BUNDLE_NAME.lv2/manifest.ttl"
if command -v lv2info >/dev/null; then
  check "lv2info finds the LV2 plug-in in the root's /usr/lib/lv2" \
    bash -c "LV2_PATH='$root/usr/lib/lv2' lv2info '$TAMZOR_LV2_URI' | grep -qF '$TAMZOR_EFFECT_NAME_SSE2'"
fi
# A DI-like 110 Hz sine at -21 dBFS through the closed 4x12, at the default
# settings and output format: the first render a user makes.
python3 - "$work/in.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(2 * math.pi * 110 * n / 44100)))
                             for n in range(22050)))
EOF
(cd "$work" && env -u TAMZOR_PLUGIN tamzor render in.wav out.wav --cab 4x12-closed -q 2>render.err)
# Stereo 32-bit float, at least as long as the input (the cabinet's tail
# follows).
check "tamzor render writes a stereo 32-bit float WAV through the packaged module" python3 - "$work/out.wav" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
chunks, at = {}, 12
while at + 8 <= len(data):
    name, size = struct.unpack_from("<4sI", data, at)
    chunks[name] = data[at + 8:at + 8 + size]
    at += 8 + size + (size & 1)
tag, channels, _, _, _, bits = struct.unpack_from("<HHIIHH", chunks[b"fmt "])
if tag == 0xFFFE:
    tag = struct.unpack_from("<H", chunks[b"fmt "], 24)[0]
sys.exit(not (tag == 3 and channels == 2 and bits == 32 and len(chunks[b"data"]) >= 22050 * 8))
EOF
check "the render clips nothing and says nothing" test ! -s "$work/render.err"

check "man tamzor finds the page" test "$(man -w tamzor)" = "$root/usr/share/man/man1/tamzor.1.gz"
MANWIDTH=80 man -P cat tamzor >"$work/man.txt" 2>"$work/man.err" || true
check "man tamzor shows every command" bash -c "for c in play render info 'preset save' 'preset show' demo help; do grep -qF \"tamzor \$c\" '$work/man.txt' || exit 1; done"
check "the page formats without warnings" test ! -s "$work/man.err"

# Completion, loaded on demand by bash-completion as in an interactive shell
# (which finds it in the root through XDG_DATA_DIRS). In an empty folder, so
# that file names do not mix with the words offered.
mkdir "$work/empty"
complete_line() {  # prints what completion offers for the words given, the last one being completed
  (cd "$work/empty" && bash -c '
    . /usr/share/bash-completion/bash_completion
    _completion_loader tamzor
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _tamzor tamzor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' completion "$@")
}
export -f complete_line
export work
check "completion offers the commands" bash -c '[ "$(complete_line tamzor "" | sort | tr "\n" " ")" = \
  "$(printf "%s\n" --help --version demo help info play preset render | sort | tr "\n" " ")" ]'
check "completion completes a command" bash -c 'complete_line tamzor r | grep -qx render'
check "completion offers render's options" bash -c 'complete_line tamzor render in.wav --ca | sort | tr "\n" " " | grep -qx -- "--cab --cab-raw "'
check "completion offers the built-in cabinets" bash -c 'complete_line tamzor render in.wav --cab 4 | grep -qx 4x12-closed'
# Every option offered is one the tool's help names, and every built-in
# cabinet offered is one render takes.
for command in play render info demo "preset save" "preset show"; do
  # shellcheck disable=SC2086
  if ! help=$(tamzor $command --help 2>/dev/null); then
    echo "  skip  tamzor $command: not in this build"
    continue
  fi
  # shellcheck disable=SC2086
  offered=$(complete_line tamzor $command -)
  unknown=$(for option in $offered; do grep -qE -- "(^|[ ,])$option([ ,=]|$)" <<<"$help" || echo "$option"; done)
  check "completion's options of $command are in its help${unknown:+ (not: $unknown)}" test -z "$unknown"
done
for cabinet in $(complete_line tamzor render in.wav --cab ""); do
  [ "$cabinet" = none ] && continue
  check "render takes the cabinet $cabinet" bash -c "cd '$work' && tamzor render in.wav cab.wav --cab $cabinet -q"
done

check "the desktop entry starts tamzor play with its error window" grep -qx 'Exec=tamzor play --error-window' "$root/usr/share/applications/$package.desktop"
check "the copyright file is there" test -s "$root/usr/share/doc/$package/copyright"

echo "test-package: $zip"
listing=$(unzip -Z1 "$zip")
for name in x64 x86 x86-nosse2; do
  entry=$(grep -E "^[^/]+/$name/$TAMZOR_MODULE_NAME\.dll$" <<<"$listing" || true)
  tested=$windows_root/$name/plugin/$TAMZOR_MODULE_NAME.dll
  check "$name/$TAMZOR_MODULE_NAME.dll is the DLL the Windows pass tested" \
    test -n "$entry" -a "$(unzip -p "$zip" "$entry" | sha256sum)" = "$(sha256sum <"$tested")"
done
clap=$windows_root/x64/formats/clap/$TAMZOR_CLAP_MODULE_NAME.clap
entry=$(grep -E "^[^/]+/x64/$TAMZOR_CLAP_MODULE_NAME\.clap$" <<<"$listing" || true)
check "x64/$TAMZOR_CLAP_MODULE_NAME.clap is the CLAP plug-in the Windows pass tested" \
  test -n "$entry" -a "$(unzip -p "$zip" "$entry" | sha256sum)" = "$(sha256sum <"$clap")"
presets=$build_dir/installed/usr/share/tamzor/presets
if [ -d "$presets" ]; then
  missing=$(for file in "$presets"/*; do
    grep -qE "^[^/]+/presets/$(basename "$file")\$" <<<"$listing" || basename "$file"
  done)
  check "the presets cmake --install installs${missing:+ (missing: $missing)}" test -z "$missing"
fi
readme=$(grep -E '^[^/]+/README\.txt$' <<<"$listing" || true)
check "README.txt with Windows line ends" \
  bash -c "[ -n '$readme' ] && unzip -p '$zip' '$readme' | python3 -c 'import sys; t=sys.stdin.buffer.read(); sys.exit(not (t and t.count(b\"\\n\") == t.count(b\"\\r\\n\")))'"
check "LICENSE.txt" grep -qE '^[^/]+/LICENSE\.txt$' <<<"$listing"

echo "test-package: $((SECONDS - started)) s"
exit $((failures > 0))
