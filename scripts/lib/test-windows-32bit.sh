#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the two 32-bit Windows DLLs (x86 with SSE2, x86-nosse2 with x87
# arithmetic) as a 32-bit Windows host would, under Debian's wine32 driven
# through qemu-i386 (scripts/lib/wine32-prepare.sh), in a private X server:
# - the plug-in's ABI tests (the subset that fits: see the presets
#   windows-x86 and windows-x86-nosse2), the ABI transcript and the golden
#   render, which must equal the checked-in ones byte for byte;
# - every entry of the record called with the stack aligned to 4 but not 16
#   bytes, which must give the bits of aligned calls;
# - the x86 DLL's editor end to end with real input, its pixels compared with
#   the Linux rendering of the same values.
# The DLLs are the ones scripts/build-windows.sh puts in dist/windows/, built
# in the trees that build these tests. Wine's rebuilt preloader and its
# prefix are kept in build-windows/wine32, so a second run starts at once.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
scripts/lib/install-missing.sh xvfb xauth

scripts/build-windows.sh
wine32=$(realpath -m build-windows/wine32)
scripts/lib/wine32-prepare.sh "$wine32"
for name in x86 x86-nosse2; do
  cmake --build "build-windows/$name" --target plugin_tests plugin_abi_transcript golden_render \
    plugin_misaligned_stack_tests
done
cmake --build build-windows/x86 --target tamzor_editor_win32_tests

# The reference panels, drawn by the Linux build.
cmake --build build --target tamzor-panel
captures=$(realpath -m build-windows/x86/tests/editor)
scripts/lib/render-panel-references.sh build/editor/tamzor-panel "$captures/panel-references"
export TAMZOR_PANEL_REFERENCES=$captures/panel-references TAMZOR_PANEL_CAPTURES=$captures wine32

# One wine server and the prefix's services for all the programs, inside a
# private X server; stopped at the end.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  set -uo pipefail
  scripts/lib/wine32-run.sh "$wine32" --stop
  scripts/lib/wine32-run.sh "$wine32" --start
  trap "scripts/lib/wine32-run.sh \"\$wine32\" --stop" EXIT
  failed=0
  for name in x86 x86-nosse2; do
    echo "test-windows-32bit: $name under wine32 on qemu-i386"
    ctest --test-dir "build-windows/$name" -j2 --output-on-failure \
      -R "^(plugin_tests|plugin_abi_transcript|golden_render_matches_its_digest|plugin_misaligned_stack_tests)\$" ||
      failed=1
  done
  echo "test-windows-32bit: the x86 editor in a window, with real input"
  scripts/lib/wine32-run.sh "$wine32" build-windows/x86/tests/editor/tamzor_editor_win32_tests.exe \
    --gtest_brief=1 || failed=1
  exit $failed'
echo "test-windows-32bit: the panel as 32-bit Windows draws it: $captures/panel-windows.png"
echo "test-windows-32bit: $((SECONDS - started)) s"
