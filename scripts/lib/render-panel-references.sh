#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the reference panels for the editor's pixel comparisons with the
# Linux build's panel renderer:
#   scripts/lib/render-panel-references.sh TAMZOR_PANEL OUTPUT_DIR
# One PNG per line of tests/editor/PanelSettings.txt, and the settings beside
# them as settings.txt.
set -euo pipefail
panel=$(realpath "$1")
out=$2
cd "$(dirname "$0")/../.."
mkdir -p "$out"
cp tests/editor/PanelSettings.txt "$out/settings.txt"
grep -v '^#' tests/editor/PanelSettings.txt | while read -r name settings; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  "$panel" "$out/$name.png" $settings
done
