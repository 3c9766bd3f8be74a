#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the three Windows DLLs of the plug-in with mingw-w64 (installing
# what is missing) and puts each into dist/windows/:
#   x64/        64-bit hosts (and the CLAP plug-in, a DLL named .clap)
#   x86/        32-bit hosts on processors with SSE2
#   x86-nosse2/ 32-bit hosts on processors without SSE2 (x87 arithmetic)
# Build trees go to build-windows/<name> (the presets windows-<name>); the x64
# tree is configured with its tests, which scripts/lib/test-windows.sh builds
# and runs under wine64. Extra arguments are passed to every configuration.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/lib/install-missing.sh cmake ninja-build googletest \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686

for name in x64 x86 x86-nosse2; do
  dir=build-windows/$name
  echo "build-windows: $name"
  cmake --preset "windows-$name" "$@" >/dev/null
  # The 64-bit tree also makes the CLAP plug-in (CLAP hosts on Windows are
  # 64-bit).
  targets=(tamzor_plugin)
  if [ "$name" = x64 ]; then targets+=(tamzor_clap); fi
  cmake --build "$dir" --target "${targets[@]}"
  . "$dir/identity.sh"
  mkdir -p "dist/windows/$name"
  cp "$dir/plugin/$TAMZOR_MODULE_NAME.dll" "dist/windows/$name/"
  if [ "$name" = x64 ]; then cp "$dir/formats/clap/$TAMZOR_CLAP_MODULE_NAME.clap" "dist/windows/$name/"; fi
done
ls -l dist/windows/*/"$TAMZOR_MODULE_NAME.dll" "dist/windows/x64/$TAMZOR_CLAP_MODULE_NAME.clap"
