#!/usr/bin/env bash
# Runs the two 32-bit Windows DLLs (x86 with SSE2, x86-nosse2 with x87
# arithmetic) as a 32-bit Windows host would, under Debian's wine32 driven
# through qemu-i386 (scripts/lib/wine32-prepare.sh), in a private X server:
# - the plug-in's ABI tests (a subset, as under qemu-i386 on Linux: see
#   scripts/test-32bit.sh), the ABI transcript and the golden render, which
#   must equal the checked-in ones byte for byte;
# - every entry of the record called with the stack aligned to 4 but not 16
#   bytes, which must give the bits of aligned calls;
# - the x86 DLL's editor end to end with real input, its pixels compared with
#   the Linux rendering of the same values.
# The DLLs are the ones in dist/windows/ (scripts/build-windows.sh), built in
# the trees that build these tests. Wine's preloader and prefix are kept in
# build-windows/wine32, so a second run starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
scripts/install-missing.sh xvfb xauth

build_dir=${TAMZOR_BUILD_DIR:-build}
build_root=${TAMZOR_WINDOWS_BUILD_DIR:-build-windows}
TAMZOR_WINDOWS_TESTS=ON scripts/build-windows.sh
wine32=$(realpath -m "$build_root/wine32")
scripts/lib/wine32-prepare.sh "$wine32"

# Test cases left out under emulation: the long renders, as in
# scripts/test-32bit.sh, and for the x87 DLL (whose arithmetic qemu emulates
# in software) the rest of the audio tests too.
filter_x86='-AudioTest.*:HugeSampleTest.*'
filter_x86_nosse2="${filter_x86}:EffectTest.*Process*"
tests='^(plugin_tests|plugin_abi_transcript|golden_render_matches_its_digest|plugin_misaligned_stack_tests)$'
for name in x86 x86-nosse2; do
  filter_var=filter_${name//-/_}
  cmake -S . -B "$build_root/$name" "-DTAMZOR_EMULATED_GTEST_FILTER=${!filter_var}" >/dev/null
  cmake --build "$build_root/$name" --target plugin_tests plugin_abi_transcript golden_render \
    plugin_misaligned_stack_tests
done
cmake --build "$build_root/x86" --target tamzor_editor_win32_tests

# The reference panels, drawn by the Linux build.
cmake --build "$build_dir" --target tamzor-panel
references=$(realpath -m "$build_root/x86/tests/editor/panel-references")
scripts/lib/render-panel-references.sh "$build_dir/editor/tamzor-panel" "$references"

export TAMZOR_PANEL_REFERENCES=$references
export TAMZOR_PANEL_CAPTURES
TAMZOR_PANEL_CAPTURES=$(realpath -m "$build_root/x86/tests/editor")
export wine32 tests build_root
# One wine server and the prefix's services for all the programs, inside a
# private X server; stopped at the end.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  set -euo pipefail
  scripts/lib/wine32-run.sh "$wine32" --stop
  scripts/lib/wine32-run.sh "$wine32" --start
  trap "scripts/lib/wine32-run.sh \"\$wine32\" --stop" EXIT
  failed=0
  for name in x86 x86-nosse2; do
    echo "test-windows-32bit: $name under wine32 on qemu-i386"
    ctest --test-dir "$build_root/$name" -j2 --output-on-failure -R "$tests" || failed=1
  done
  echo "test-windows-32bit: the x86 editor in a window, with real input"
  scripts/lib/wine32-run.sh "$wine32" "$build_root/x86/tests/editor/tamzor_editor_win32_tests.exe" \
    --gtest_brief=1 || failed=1
  exit $failed'
echo "test-windows-32bit: the panel as 32-bit Windows draws it: $TAMZOR_PANEL_CAPTURES/panel-windows.png"
echo "test-windows-32bit: $((SECONDS - started)) s"
