#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a private wine for 32-bit Windows programs that runs under qemu-i386:
#   scripts/lib/wine32-prepare.sh ROOT
# The kernel here does not execute 32-bit programs, but qemu-i386 does, and
# Debian's i386 wine loader runs under it. ROOT gets:
#   lib/wine/wine                 link to Debian's i386 loader
#   lib/wine/wine-preloader       a script: qemu-i386 on the preloader below
#   lib/wine/wine-preloader.elf   the preloader, rebuilt as one load segment
#   lib/wine/wineserver           link to Debian's 64-bit wine server
#   lib/i386-linux-gnu/wine, share/wine   links to Debian's libraries and data
#   prefix/                       a 32-bit wine prefix
# Wine starts every process as <its directory>/wine-preloader <its
# directory>/wine ..., and finds its libraries and data relative to the
# directory of the running program (under qemu, the preloader), so every
# process goes through qemu and finds Debian's files through the links.
#
# Debian's own preloader has two load segments, at 0x08048000 and 0x7d400000;
# qemu reserves the whole span between them, which covers the address ntdll
# wants, so the preloader is rebuilt from Debian's wine source package as one
# segment at 0x7d400000. The source comes through apt-get source, with a
# private apt configuration of one source entry of its own: deb-src of the
# archive and suite the installed wine32 came from. The system's apt sources
# are neither read nor changed.
#
# Everything is kept in ROOT, so a second run only starts wine in the prefix.
set -euo pipefail
root=$(realpath -m "${1:?usage: wine32-prepare.sh ROOT}")
cd "$(dirname "$0")/../.."

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "wine32-prepare: adding the i386 architecture to dpkg"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
# wine32 without its recommends (the i386 wine front end); the server is the
# 64-bit one from wine64; gcc-multilib builds the preloader.
scripts/lib/install-missing.sh wine32:i386 wine64 qemu-user gcc-multilib xz-utils

wine_version=$(dpkg-query -W -f='${Version}' wine32:i386)
wine_source=$(dpkg-query -W -f='${source:Package}' wine32:i386)
mkdir -p "$root/lib/wine" "$root/lib/i386-linux-gnu" "$root/share"
preloader=$root/lib/wine/wine-preloader.elf

if [ "$(cat "$preloader.version" 2>/dev/null)" != "$wine_version" ]; then
  echo "wine32-prepare: rebuilding wine's preloader from $wine_source $wine_version"
  work=$root/preloader-source
  rm -rf "$work"
  mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/include"
  # The archive the installed version came from, as apt-cache madison shows
  # it: " wine32 | VERSION | URI SUITE/COMPONENT i386 Packages".
  origin=$(apt-cache madison wine32:i386 |
    awk -F' [|] ' -v version="$wine_version" '{gsub(/ /, "", $2)} $2 == version {split($3, f, " "); print f[1], f[2]; exit}')
  if [ -z "$origin" ]; then
    echo "wine32-prepare: no archive offers wine32 $wine_version, so its source cannot be fetched" >&2
    exit 1
  fi
  read -r uri suite_component <<<"$origin"
  echo "deb-src $uri ${suite_component%%/*} ${suite_component#*/}" >"$work/apt/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_options[@]}" update -qq
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "$wine_source=$wine_version")
  # Only the preloader and the two headers it includes are needed; Debian's
  # patches do not touch them.
  upstream=$(ls "$work"/"${wine_source}"_*.orig.tar.* | head -1)
  tar -xf "$upstream" -C "$work" --strip-components=1 --wildcards \
    '*/loader/preloader.c' '*/loader/main.h' '*/include/wine/asm.h'
  printf '#define HAVE_SYS_SYSCALL_H 1\n#define HAVE_ELF_H 1\n#define HAVE_LINK_H 1\n' >"$work/include/config.h"
  gcc -m32 -O2 -fno-builtin -fno-stack-protector -I"$work/include" \
    -static -nostartfiles -nodefaultlibs -no-pie \
    -Wl,-Ttext-segment=0x7d400000 -Wl,-z,noseparate-code \
    -o "$preloader" "$work/loader/preloader.c"
  segments=$(readelf -lW "$preloader" | grep -c ' LOAD ')
  first=$(readelf -lW "$preloader" | awk '$1 == "LOAD" {print $3; exit}')
  if [ "$first" != 0x7d400000 ]; then
    echo "wine32-prepare: the rebuilt preloader starts at $first, not 0x7d400000" >&2
    exit 1
  fi
  echo "wine32-prepare: preloader rebuilt ($segments load segments from $first)"
  echo "$wine_version" >"$preloader.version"
  rm -rf "$work"
fi

ln -sfn /usr/lib/wine/wine "$root/lib/wine/wine"
ln -sfn /usr/lib/wine/wineserver64 "$root/lib/wine/wineserver"
ln -sfn /usr/lib/i386-linux-gnu/wine "$root/lib/i386-linux-gnu/wine"
ln -sfn /usr/share/wine "$root/share/wine"
cat >"$root/lib/wine/wine-preloader" <<'EOF'
#!/bin/sh
# Every wine process starts here: the rebuilt preloader under qemu-i386.
WINELOADERNOEXEC=1 exec qemu-i386 "$(dirname "$0")/wine-preloader.elf" "$@"
EOF
chmod +x "$root/lib/wine/wine-preloader"
echo "wine32-prepare: wine32 under qemu-i386 in $root"
