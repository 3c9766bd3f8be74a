#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release packages in dist/:
#   <package>_<version>_amd64.deb      the Debian package (CPack): everything
#                                       `cmake --install` installs, under /usr
#   <Title>-<version>-windows.zip       the three Windows DLLs (x64/, x86/,
#                                       x86-nosse2/), the CLAP plug-in and the
#                                       presets where the builds make them, a
#                                       README.txt and the licence
#   SHA256SUMS                          both files' SHA-256
# The names and the version are the project's (build/identity.sh). Builds the
# release configuration (scripts/setup.sh) and the Windows DLLs
# (scripts/build-windows.sh), and checks the Debian package with lintian,
# which must report no error and no hardening tag.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

scripts/lib/install-missing.sh cmake ninja-build dpkg-dev file lintian zip gzip

build_dir=build
windows_root=build-windows
mkdir -p dist
# The release's time: SOURCE_DATE_EPOCH, else the last commit's. It dates the
# Debian changelog and every file in the zip.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH=$epoch

# --- The Debian package ---------------------------------------------------
scripts/setup.sh
. "$build_dir/identity.sh"
package=$(tr 'A-Z ' 'a-z-' <<<"$TAMZOR_PRODUCT_TITLE")
deb=${package}_${TAMZOR_VERSION}_amd64.deb
rm -rf "$build_dir/packages"
(cd "$build_dir" && cpack -G DEB >/dev/null)
cp "$build_dir/packages/$deb" "dist/$deb"
echo "package: dist/$deb"
dpkg-deb --info "dist/$deb" | sed -n 's/^ \(Package\|Version\|Depends\|Installed-Size\):/  \1:/p'

echo "package: lintian dist/$deb"
report=$(lintian --fail-on error --display-info "dist/$deb") || {
  sed 's/^/  /' <<<"$report"
  echo "package: lintian reports errors" >&2
  exit 1
}
[ -z "$report" ] || sed 's/^/  /' <<<"$report"
# Built with the hardening of Debian's own packages (cmake/Hardening.cmake).
if grep -q 'hardening-' <<<"$report"; then
  echo "package: lintian finds a program or library built without hardening" >&2
  exit 1
fi

# --- The Windows zip --------------------------------------------------------
scripts/build-windows.sh >/dev/null
title=$(tr ' ' '-' <<<"$TAMZOR_PRODUCT_TITLE")
zip_name=$title-$TAMZOR_VERSION-windows.zip
staging=$build_dir/windows-zip
top=$staging/$title-$TAMZOR_VERSION
rm -rf "$staging"
mkdir -p "$top"
for name in x64 x86 x86-nosse2; do
  mkdir -p "$top/$name"
  cp "$windows_root/$name/plugin/$TAMZOR_MODULE_NAME.dll" "$top/$name/"
done
# The CLAP plug-in, which the x64 build makes.
clap=$windows_root/x64/formats/clap/$TAMZOR_CLAP_MODULE_NAME.clap
if [ -f "$clap" ]; then cp "$clap" "$top/x64/"; else clap=; fi
# The VST 3 bundle, which the x64 build makes too.
vst3=$windows_root/x64/vst3/$TAMZOR_VST3_MODULE_NAME.vst3
if [ -d "$vst3" ]; then mkdir -p "$top/VST3" && cp -R "$vst3" "$top/VST3/"; else vst3=; fi
# The presets, as `cmake --install` installs them for Linux.
installed=$build_dir/installed
rm -rf "$installed"
DESTDIR=$PWD/$installed cmake --install "$build_dir" --prefix /usr >/dev/null
if [ -d "$installed/usr/share/tamzor/presets" ]; then
  mkdir -p "$top/presets"
  cp "$installed/usr/share/tamzor/presets/"* "$top/presets/"
fi

# The README: the CLAP and presets sections only where the zip has them.
clap_section=
if [ -n "$clap" ]; then
  clap_section="CLAP
----
x64\\ also holds $(basename "$clap"), the same amp as a CLAP plug-in for
64-bit hosts that load CLAP plug-ins. Copy it into
  C:\\Program Files\\Common Files\\CLAP\\
where CLAP hosts look.

"
fi
vst3_section=
if [ -n "$vst3" ]; then
  vst3_section="VST 3
-----
The VST3 folder holds $(basename "$vst3"), the same amp as a VST 3 plug-in
for 64-bit hosts. Copy the whole $(basename "$vst3") folder into
  C:\\Program Files\\Common Files\\VST3\\
where VST 3 hosts look, and let the host rescan.

"
fi
presets_section=
if [ -d "$top/presets" ]; then
  presets_section="Presets
-------
The presets folder holds factory presets (.fxp). Load one through your
host's preset menu for the plug-in (\"Load preset\", \"Import\", or similar).

"
fi
underline=$(sed 's/./=/g' <<<"$TAMZOR_PRODUCT_TITLE $TAMZOR_VERSION for Windows")
# The README and the licence with Windows line ends, for Notepad.
while IFS= read -r line; do
  case $line in
    @TAMZOR_CLAP_SECTION@) printf '%s' "$clap_section"; continue ;;
    @TAMZOR_VST3_SECTION@) printf '%s' "$vst3_section"; continue ;;
    @TAMZOR_PRESETS_SECTION@) printf '%s' "$presets_section"; continue ;;
  esac
  line=${line//@TAMZOR_PRODUCT_TITLE@/$TAMZOR_PRODUCT_TITLE}
  line=${line//@PROJECT_VERSION@/$TAMZOR_VERSION}
  line=${line//@TAMZOR_PRODUCT_TITLE_UNDERLINE@/$underline}
  line=${line//@TAMZOR_MODULE_NAME@/$TAMZOR_MODULE_NAME}
  line=${line//@TAMZOR_EFFECT_NAME_SSE2@/$TAMZOR_EFFECT_NAME_SSE2}
  line=${line//@TAMZOR_VENDOR_NAME@/$TAMZOR_VENDOR_NAME}
  printf '%s\n' "$line"
done <packaging/windows-readme.txt.in | sed 's/$/\r/' >"$top/README.txt"
sed 's/$/\r/' LICENSE >"$top/LICENSE.txt"

# Reproducible: fixed times, no extra attributes, entries in a fixed order.
find "$top" -exec touch -h -d "@$epoch" {} +
rm -f "dist/$zip_name"
(cd "$staging" && find "$(basename "$top")" | LC_ALL=C sort | TZ=UTC zip -X -q -9 "$OLDPWD/dist/$zip_name" -@)
echo "package: dist/$zip_name"
unzip -l "dist/$zip_name" | sed 's/^/  /'

(cd dist && sha256sum "$deb" "$zip_name" >SHA256SUMS)
echo "package: dist/SHA256SUMS"
sed 's/^/  /' dist/SHA256SUMS
echo "package: $((SECONDS - started)) s"
