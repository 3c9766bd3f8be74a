#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the three Windows DLLs (scripts/build-windows.sh) and tests them:
# - every DLL: exports, imports, machine type and version resource; the 32-bit
#   x87 one also has no SSE instruction (scripts/lib/check-windows-dll.sh);
# - x64: the plug-in's ABI tests and ABI transcript, the core's, the host
#   layer's, the model's, the toolkit's and the editor's tests, the
#   concurrency stress test and the golden render, cross-built and run
#   under wine64 in a private wine prefix;
# - the x64 CLAP plug-in: its exports and imports, and its tests (our CLAP
#   test host built for Windows) under wine64;
# - the x64 VST 3 plug-in: its tests (our VST 3 test host built for Windows)
#   under wine64.
# The 32-bit DLLs run under wine32 on qemu-i386 in
# scripts/lib/test-windows-32bit.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS

scripts/lib/install-missing.sh wine64 googletest
scripts/build-windows.sh "$@"

build_root=build-windows
. "$build_root/x64/identity.sh"
module=$TAMZOR_MODULE_NAME.dll
failed=0

echo "test-windows: checking the DLLs"
for target in "x64 x64" "x86 x86" "x86-nosse2 x86 --x87"; do
  read -r name arch x87 <<<"$target"
  echo " $name"
  scripts/lib/check-windows-dll.sh "$build_root/x64/identity.sh" "dist/windows/$name/$module" "$arch" $x87 || failed=1
done

x64=$build_root/x64
echo " x64 CLAP"
scripts/lib/check-windows-dll.sh "$build_root/x64/identity.sh" "dist/windows/x64/$TAMZOR_CLAP_MODULE_NAME.clap" x64 --clap ||
  failed=1
echo " x64 VST 3"
vst3_bundle=dist/windows/x64/$TAMZOR_VST3_MODULE_NAME.vst3
scripts/lib/check-windows-dll.sh "$build_root/x64/identity.sh" \
  "$vst3_bundle/Contents/x86_64-win/$TAMZOR_VST3_MODULE_NAME.vst3" x64 --vst3 || failed=1

cmake --build "$x64" --target core_tests plugin_tests plugin_abi_transcript host_tests dsp_tests threads_tests \
  tamzor_gui_tests tamzor_editor_tests golden_render clap_tests vst3_tests

# The prefix is created once (wine's first start takes a while) and kept
# running for the tests by a persistent wine server, stopped at the end. Its
# background services start here, with their output going nowhere: started
# by a test, they would hold CTest's output pipe open until the server ends.
# The same prefix as the one the build tree's test commands name.
x64_absolute=$(cd "$x64" && pwd)
export WINEPREFIX=$x64_absolute/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wine_dir=/usr/lib/wine
echo "test-windows: starting wine in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wine_dir/wineserver64" -p
trap '"$wine_dir/wineserver64" -k 2>/dev/null || true' EXIT
"$wine_dir/wine64" wineboot -i >/dev/null 2>&1 || true

ctest --test-dir "$x64" --output-on-failure -j2 || failed=1

echo "test-windows: $((SECONDS - started)) s"
exit $failed
