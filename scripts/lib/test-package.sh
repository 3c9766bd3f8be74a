#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release packages as a user gets them (scripts/package.sh makes them):
# - the Debian package installs with dpkg -i; tamzor runs from PATH (info, and
#   a render through the installed module); man tamzor shows the page; bash
#   completion finds the command, its options and the cabinet names, and
#   what it offers matches the tool's own help; dpkg -r leaves none of the
#   package's files behind;
# - the Windows zip holds each DLL byte for byte as the Windows passes tested
#   it (the build trees' DLLs), the README with Windows line ends and the
#   licence; SHA256SUMS matches both files.
# Installs the package on this machine and removes it again: for a test
# machine or CI.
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
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "test-package: SHA256SUMS"
check "both files match their SHA-256" bash -c 'cd dist && sha256sum --quiet -c SHA256SUMS'

echo "test-package: $deb"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "test-package: $package is installed already; it is replaced and removed again"
fi
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$')
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
# Whatever happens below, the package does not stay installed (and is purged
# from dpkg's records at the end).
trap 'rm -rf "$work"; "${sudo_cmd[@]}" dpkg -P "$package" >/dev/null 2>&1 || true' EXIT
"${sudo_cmd[@]}" dpkg -i "$deb" >/dev/null

# From PATH, with no build tree named anywhere.
check "tamzor is on PATH in /usr/bin" test "$(command -v tamzor)" = /usr/bin/tamzor
check "tamzor --version says $TAMZOR_VERSION" bash -c "tamzor --version | grep -qF '$TAMZOR_VERSION'"
env -u TAMZOR_PLUGIN tamzor info >"$work/info.txt" 2>&1 || true
check "tamzor info loads the installed plug-in" \
  grep -qxE "Plug-in: +/usr/lib/vst/$TAMZOR_MODULE_NAME\.so" "$work/info.txt"
check "tamzor info shows the effect's name" grep -qF "$TAMZOR_EFFECT_NAME_SSE2" "$work/info.txt"
python3 - "$work/in.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(2 * math.pi * 110 * n / 44100)))
                             for n in range(22050)))
EOF
(cd "$work" && env -u TAMZOR_PLUGIN tamzor render in.wav out.wav --cab 4x12-closed -q)
# Stereo, at least as long as the input (the cabinet's tail follows).
check "tamzor render writes a stereo WAV through the installed module" \
  python3 -c "import wave,sys; w=wave.open('$work/out.wav'); sys.exit(not (w.getnchannels()==2 and w.getnframes()>=22050))"

check "man tamzor finds the page" test "$(man -w tamzor)" = /usr/share/man/man1/tamzor.1.gz
MANWIDTH=80 man -P cat tamzor >"$work/man.txt" 2>"$work/man.err" || true
check "man tamzor shows every command" bash -c "for c in play render info 'preset save' 'preset show' demo help; do grep -qF \"tamzor \$c\" '$work/man.txt' || exit 1; done"
check "the page formats without warnings" test ! -s "$work/man.err"

# Completion, loaded on demand by bash-completion as in an interactive shell.
# In an empty folder, so that file names do not mix with the words offered.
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

check "the desktop entry starts tamzor play with its error window" grep -qx 'Exec=tamzor play --error-window' "/usr/share/applications/$package.desktop"
check "the copyright file is there" test -s "/usr/share/doc/$package/copyright"

"${sudo_cmd[@]}" dpkg -r "$package" >/dev/null
left=$(while IFS= read -r file; do [ -e "$file" ] || [ -L "$file" ] && echo "$file"; done <<<"$files" || true)
check "dpkg -r leaves none of the package's $(wc -l <<<"$files") files${left:+ (left: $left)}" test -z "$left"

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
