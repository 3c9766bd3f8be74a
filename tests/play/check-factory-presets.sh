#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The factory presets in presets/ are exactly what scripts/make-presets.sh
# makes with the built tool, and each one loads into the plug-in.
#   check-factory-presets.sh TOOL SOURCE_DIR SCRATCH_DIR
set -euo pipefail
tool=$1 source=$2 scratch=$3
rm -rf "$scratch"
TAMZOR_TOOL=$tool "$source/scripts/make-presets.sh" "$scratch" >/dev/null
diff -r "$source/presets" "$scratch"
count=0
for preset in "$source"/presets/*.fxp; do
  "$tool" preset show "$preset" >/dev/null
  count=$((count + 1))
done
[ "$count" -ge 8 ] || { echo "only $count factory presets" >&2; exit 1; }
rm -rf "$scratch"
