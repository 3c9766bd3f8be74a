#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs (only those missing), then
# configures and builds the release configuration into build/.
#   scripts/setup.sh [extra cmake arguments]
#       everything: the plug-ins, the editor, the tool, the tests and the
#       benchmarks, with what the tests need (what scripts/test.sh runs)
#   scripts/setup.sh --tool [extra cmake arguments]
#       only what building and running the tamzor tool needs, and only the
#       tool and the plug-in module it loads (what scripts/demo.sh runs); a
#       new build tree is configured without tests and benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

tool_only=0
if [ "${1:-}" = --tool ]; then
  tool_only=1
  shift
fi

# Building and running the tool and the plug-ins.
tool_packages=(
  build-essential cmake ninja-build pkg-config
  # the plug-in's editor: X11, cairo and its PNG artwork
  libx11-dev libcairo2-dev libpng-dev zlib1g-dev
  # the command-line tool: sound files, the cabinet stage and spectrum pictures
  libsndfile1-dev libfftw3-dev libsamplerate0-dev
  # tamzor play: the JACK client library and the live cabinet's convolution
  libjack-jackd2-dev libzita-convolver-dev
  # the LV2 plug-in's headers
  lv2-dev
)

# What the tests and benchmarks add.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  xvfb xauth
  # the JACK server for play's live tests (and for users without PipeWire)
  jackd2
  # the code style check
  clang-format
  # a real CLAP host: its plug-in scanner lists the CLAP build in the tests
  qtractor
  # a real VST 3 host: Ardour's scanner lists the VST 3 build, and a headless
  # session (ardour7-lua, ardour7-export) records and renders through it
  ardour
  # Debian's LV2 tools that the tests run the bundle in (sordi,
  # lv2_validate, lv2info, lv2apply); Ardour above is a real LV2 host as well
  sordi lilv-utils
  # clang with its sanitizer and libFuzzer runtimes (and llvm-symbolizer for
  # readable reports): the AddressSanitizer pass and the fuzz targets
  clang libclang-rt-14-dev llvm
  # 32-bit builds run under emulation; GoogleTest built from its sources there
  gcc-multilib g++-multilib qemu-user googletest
)

if [ "$tool_only" = 1 ]; then
  scripts/lib/install-missing.sh "${tool_packages[@]}"
  # A tree that already has the tests keeps them (their packages are there).
  tree_options=()
  if [ ! -f build/CMakeCache.txt ]; then tree_options=(-DTAMZOR_BUILD_TESTS=OFF -DTAMZOR_BUILD_BENCH=OFF); fi
  cmake --preset release "${tree_options[@]}" "$@" >/dev/null
  cmake --build build --target tamzor
else
  scripts/lib/install-missing.sh "${tool_packages[@]}" "${test_packages[@]}"
  cmake --preset release -DTAMZOR_BUILD_TESTS=ON -DTAMZOR_BUILD_BENCH=ON "$@" >/dev/null
  cmake --build build
fi
