#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows editor end to end, after scripts/lib/test-windows.sh has built the
# DLLs and the x64 tree: checks that every DLL carries the images, renders the reference panels with the Linux build's tamzor-panel,
# then runs the Windows host test under wine64 in a private X server. It opens
# the x64 DLL's editor in a window of its own, drives it with real input,
# compares the window's pixels with the references and saves the panel as
# Windows draws it (panel-windows.png in the x64 tree's tests/editor).
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
scripts/lib/install-missing.sh wine64 xvfb xauth

build_dir=build
x64=$(realpath -m build-windows/x64)
. "$x64/identity.sh"

echo "test-windows-editor: the images bound into each DLL"
for target in "x64 x64" "x86 x86" "x86-nosse2 x86"; do
  read -r name arch <<<"$target"
  echo " $name"
  scripts/lib/check-windows-resources.sh "dist/windows/$name/$TAMZOR_MODULE_NAME.dll" "$arch"
done

cmake --build "$build_dir" --target tamzor-panel
cmake --build "$x64" --target tamzor_editor_win32_tests

references=$x64/tests/editor/panel-references
scripts/lib/render-panel-references.sh "$build_dir/editor/tamzor-panel" "$references"

export WINEPREFIX=$x64/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export TAMZOR_PANEL_REFERENCES=$references TAMZOR_PANEL_CAPTURES=$x64/tests/editor
wine_dir=/usr/lib/wine
mkdir -p "$WINEPREFIX"
# A private X server for wine's windows; wine's server is started inside it
# and stopped again at the end.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  "'"$wine_dir"'/wineserver64" -k 2>/dev/null || true
  "'"$wine_dir"'/wineserver64" -p
  trap "\"'"$wine_dir"'/wineserver64\" -k 2>/dev/null || true" EXIT
  "'"$wine_dir"'/wine64" wineboot -i >/dev/null 2>&1 || true
  "'"$wine_dir"'/wine64" "'"$x64"'/tests/editor/tamzor_editor_win32_tests.exe" --gtest_brief=1'
echo "test-windows-editor: the panel as Windows draws it: $x64/tests/editor/panel-windows.png"
echo "test-windows-editor: $((SECONDS - started)) s"
