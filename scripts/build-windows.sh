#!/usr/bin/env bash
# Cross-builds the three Windows DLLs of the plug-in with mingw-w64 (installing
# what is missing) and puts each into dist/windows/:
#   x64/        64-bit hosts (and the CLAP plug-in, a DLL named .clap)
#   x86/        32-bit hosts on processors with SSE2
#   x86-nosse2/ 32-bit hosts on processors without SSE2 (x87 arithmetic)
# Build trees go to build-windows/<name> (or $TAMZOR_WINDOWS_BUILD_DIR/<name>).
# Extra arguments are passed to every cmake configuration.
# TAMZOR_WINDOWS_TESTS=ON also configures the x64 tree with its tests (which
# scripts/test-windows.sh builds and runs under wine64).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh cmake ninja-build \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686

build_root=${TAMZOR_WINDOWS_BUILD_DIR:-build-windows}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# name, toolchain file, build the tests
configurations=(
  "x64 mingw-x64 ${TAMZOR_WINDOWS_TESTS:-OFF}"
  "x86 mingw-x86-sse2 OFF"
  "x86-nosse2 mingw-x86-nosse2 OFF"
)

for configuration in "${configurations[@]}"; do
  read -r name toolchain tests <<<"$configuration"
  dir=$build_root/$name
  echo "build-windows: $name"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$toolchain.cmake" \
    -DTAMZOR_EDITOR=ON -DTAMZOR_BUILD_CLI=OFF -DTAMZOR_BUILD_BENCH=OFF \
    -DTAMZOR_BUILD_TESTS="$tests" "${launcher[@]}" "$@" >/dev/null
  # The 64-bit tree also makes the CLAP plug-in (CLAP hosts on Windows are
  # 64-bit).
  targets=(tamzor_plugin)
  if [ "$name" = x64 ]; then targets+=(tamzor_clap); fi
  cmake --build "$dir" --target "${targets[@]}"
  . "$dir/identity.sh"
  module=$TAMZOR_MODULE_NAME.dll
  mkdir -p "dist/windows/$name"
  cp "$dir/plugin/$module" "dist/windows/$name/$module"
  if [ "$name" = x64 ]; then
    cp "$dir/host/clap/$TAMZOR_CLAP_MODULE_NAME.clap" "dist/windows/$name/$TAMZOR_CLAP_MODULE_NAME.clap"
  fi
done
ls -l dist/windows/*/"$module" "dist/windows/x64/$TAMZOR_CLAP_MODULE_NAME.clap"
