#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs (only those missing), then
# configures and builds the release configuration into build/.
#   scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxtst-dev libcairo2-dev libpng-dev zlib1g-dev
  libsndfile1-dev
  # the command-line tool's cabinet stage and spectrum pictures (cairo above)
  libfftw3-dev libsamplerate0-dev
  xvfb xauth
  # tamzor play: JACK (the server for the tests and for users without
  # PipeWire, and the client library) and the live cabinet's convolution
  jackd2 libjack-jackd2-dev libzita-convolver-dev
  # the code style check
  clang-format
  # a real CLAP host: its plug-in scanner lists the CLAP build in the tests
  qtractor
  # the LV2 build's headers, and Debian's LV2 tools that the tests run the
  # bundle in (sordi, lv2_validate, lv2info, lv2apply), and Ardour, a real
  # LV2 host the tests run headless
  lv2-dev sordi lilv-utils ardour
  # clang with its sanitizer and libFuzzer runtimes (and llvm-symbolizer for
  # readable reports): the AddressSanitizer pass and the fuzz targets
  clang libclang-rt-14-dev llvm
  # 32-bit builds run under emulation; GoogleTest built from its sources there
  gcc-multilib g++-multilib qemu-user googletest
)

scripts/lib/install-missing.sh "${packages[@]}"

cmake --preset release "$@" >/dev/null
cmake --build build
