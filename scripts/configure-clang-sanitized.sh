#!/usr/bin/env bash
# Configures a build tree compiled by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (through ccache where it is installed), as the
# sanitizer pass and the fuzz targets use it.
#   scripts/configure-clang-sanitized.sh BUILD_DIR [CMAKE_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DTAMZOR_SANITIZE=address,undefined -DTAMZOR_BUILD_BENCH=OFF "$@" >/dev/null
