#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the amp model's and the plug-in's tests and the golden render for
# 32-bit Linux in both configurations, SSE2 (-msse2 -mfpmath=sse) and x87
# (-mfpmath=387 -mno-sse), and runs them under qemu-i386 through CTest. The
# golden render must give the bytes of the x86-64 build in both.
#
# qemu-i386 runs SSE2 code some 20 times slower than native and x87 code
# (emulated in software) some 300 to 500 times slower, so each configuration
# runs a subset (the filters are in CMakePresets.json):
# - SSE2: everything but the frequency-analysis tests of the sound and of the
#   half-band responses (AmpSoundTest, HalfbandFilter.Responses...) and the
#   recovery from enormous samples (HugeSampleTest, seconds of audio at many
#   settings), which take minutes and check nothing that depends on the
#   arithmetic configuration;
# - x87: the golden render (which carries the whole model, subnormal stretch
#   included), the bit digests of the mathematics functions, the model
#   elements' own tests, and the plug-in's tests, but not the long renders of
#   the model-engine, audio and response tests nor the accuracy sweep of the
#   mathematics functions, which the native and SSE2 passes run.
# The render comparisons of the model library built three ways run natively.
set -euo pipefail
cd "$(dirname "$0")/../.."

start=$(date +%s)
for config in sse2 x87; do
  dir=build-i386-${config}
  cmake --preset "i386-${config}" >/dev/null
  cmake --build "$dir" --target dsp_tests plugin_tests plugin_abi_transcript golden_render
  echo "test-32bit: ${config} under qemu-i386"
  ctest --test-dir "$dir" -j2 --output-on-failure -R '^(dsp_tests|plugin_tests|plugin_abi_transcript|golden_render|dsp_.*generator)'
done
echo "test-32bit: both 32-bit configurations passed in $(( $(date +%s) - start )) s"
