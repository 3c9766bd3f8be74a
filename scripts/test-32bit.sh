#!/usr/bin/env bash
# Builds the amp model's and the plug-in's tests and the golden render for
# 32-bit Linux in both configurations, SSE2 (-msse2 -mfpmath=sse) and x87
# (-mfpmath=387 -mno-sse), and runs them under qemu-i386 through CTest. The
# golden render must give the bytes of the x86-64 build in both.
#
# Left to the native build: the frequency-analysis tests of the sound and of
# the half-band responses (AmpSoundTest, HalfbandFilter.Responses...), which
# take minutes under emulation and check nothing that depends on the
# arithmetic configuration; and the render comparisons of the model library
# built three ways, which the native build runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TAMZOR_BUILD_DIR:-build}
excluded='^(AmpSoundTest\.|HalfbandFilter\.ResponsesMeetPassbandCornerAndStopband|dsp_optimised_build|dsp_both_configurations)'
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
start=$(date +%s)
for config in sse2 x87; do
  dir=${build_dir}-i386-${config}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386-${config}.cmake \
    -DTAMZOR_EDITOR=OFF -DTAMZOR_BUILD_CLI=OFF -DTAMZOR_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$dir" --target dsp_tests plugin_tests golden_render
  echo "test-32bit: ${config} under qemu-i386"
  ctest --test-dir "$dir" -j2 --output-on-failure -E "$excluded"
done
echo "test-32bit: both 32-bit configurations passed in $(( $(date +%s) - start )) s"
