#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a Windows DLL of the plug-in as a host's loader sees it:
#   scripts/lib/check-windows-dll.sh IDENTITY DLL x64|x86 [--x87|--clap|--vst3]
# IDENTITY is the identity.sh of a configured build tree.
# - it exports exactly VSTPluginMain and main (with --clap, the CLAP plug-in:
#   exactly clap_entry; with --vst3, the VST 3 module: exactly
#   GetPluginFactory, InitDll and ExitDll);
# - it imports only system DLLs (its C++ runtime is linked in statically);
# - its machine type is x86-64 or i386;
# - it asks for address space randomisation (64-bit wide on x64) and no
#   execution from data pages;
# - its version resource names the product (the effect name of its
#   configuration) and the vendor;
# - with --x87: no SSE or SSE2 instruction anywhere in its code.
# Prints one line per check and exits non-zero when any fails.
set -uo pipefail

. "$1"
dll=$2
arch=$3
x87=${4:-}
case $arch in
  x64) objdump=x86_64-w64-mingw32-objdump; format=pei-x86-64 ;;
  x86) objdump=i686-w64-mingw32-objdump; format=pei-i386 ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac

failures=0
check() {  # name, then the condition's exit status
  if [ "$2" -eq 0 ]; then echo "  ok    $1"; else echo "  FAIL  $1"; failures=$((failures + 1)); fi
}

headers=$("$objdump" -p "$dll")

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{table=1; next} table && /^\t\[/{print $NF; next} table{exit}' \
  <<<"$headers" | sort | tr '\n' ' ')
if [ "$x87" = --clap ]; then
  [ "$exports" = "clap_entry " ]
  check "exports exactly clap_entry (found: $exports)" $?
elif [ "$x87" = --vst3 ]; then
  [ "$exports" = "ExitDll GetPluginFactory InitDll " ]
  check "exports exactly GetPluginFactory, InitDll and ExitDll (found: $exports)" $?
else
  [ "$exports" = "VSTPluginMain main " ]
  check "exports exactly VSTPluginMain and main (found: $exports)" $?
fi

# System DLLs a plug-in may import; a toolchain runtime DLL (libstdc++-6,
# libgcc_s_*, libwinpthread-1 ...) would have to be shipped beside it.
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|imm32|uxtheme|dwmapi|shlwapi|version|winmm|gdiplus|windowscodecs|msimg32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
imports=$(awk '/DLL Name:/{print $3}' <<<"$headers" | tr '\n' ' ')
foreign=$(awk '/DLL Name:/{print tolower($3)}' <<<"$headers" | grep -Ev "$system_dlls" | tr '\n' ' ' || true)
[ -n "$imports" ] && [ -z "$foreign" ]
check "imports only system DLLs ($imports)${foreign:+; not system: $foreign}" $?

file_format=$("$objdump" -f "$dll" | awk '/file format/{print $NF}')
[ "$file_format" = "$format" ]
check "machine type $format (found: $file_format)" $?

# Loaded at a random address and never run from data pages
# (cmake/Hardening.cmake), with the 64-bit address space on x64.
wanted_flags="DYNAMIC_BASE NX_COMPAT"
if [ "$arch" = x64 ]; then wanted_flags="HIGH_ENTROPY_VA $wanted_flags"; fi
characteristics=$(awk '/^DllCharacteristics/{found=1; next} found && /^\t\t/{print $1; next} found{exit}' <<<"$headers" |
  tr '\n' ' ')
missing_flags=$(for flag in $wanted_flags; do grep -qw "$flag" <<<"$characteristics" || echo "$flag"; done)
[ -z "$missing_flags" ]
check "DLL characteristics $wanted_flags${missing_flags:+ (missing: $(tr '\n' ' ' <<<"$missing_flags"))}" $?

# The resource's texts are UTF-16; each value follows its key.
product=$TAMZOR_EFFECT_NAME_SSE2
if [ "$x87" = --x87 ]; then product=$TAMZOR_EFFECT_NAME_PLAIN; fi
version_texts=$(strings -el "$dll")
value_of() { awk -v key="$1" 'found{print; exit} $0==key{found=1}' <<<"$version_texts"; }
found_product=$(value_of ProductName)
found_vendor=$(value_of CompanyName)
[ "$found_product" = "$product" ] && [ "$found_vendor" = "$TAMZOR_VENDOR_NAME" ]
check "version resource: product $product, vendor $TAMZOR_VENDOR_NAME (found: $found_product, $found_vendor)" $?

if [ "$x87" = --x87 ]; then
  # SSE and SSE2 instructions either name an xmm register (or an mm register
  # for their integer forms) or are one of the few without operands of that
  # kind: MXCSR access, fences, prefetches, non-temporal stores, clflush.
  sse=$("$objdump" -d --no-show-raw-insn "$dll" |
    grep -Ei '%[xyz]?mm[0-9]|\s(ldmxcsr|stmxcsr|[lsm]fence|prefetch[a-z0-9]*|movnti|movntq|maskmovq|clflush)\b' |
    head -5 || true)
  [ -z "$sse" ]
  check "no SSE or SSE2 instruction${sse:+; found:
$sse}" $?
fi

exit $((failures > 0))
