#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the factory presets (.fxp programs) into presets/, or into DIR, from
# the settings below through `tamzor preset save`: the same settings always
# give the same bytes. Channel comes first in each list, since switching
# channels recalls the channel's own settings.
#   scripts/make-presets.sh [DIR]        (needs a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-presets}
tool=${TAMZOR_TOOL:-build/host/tamzor}
mkdir -p "$out"

# preset FILE "NAME" NAME=VALUE...
preset() {
  local file=$1 name=$2
  shift 2
  local settings=()
  for setting in "$@"; do settings+=(--set "$setting"); done
  "$tool" preset save "$out/$file.fxp" --name "$name" "${settings[@]}" >/dev/null
}

# PLS, the cleaner channel (Mix PLS blends its normal and treble inputs).
preset 01-clean "Clean" Channel=0 Input=0.4 Drive=0.2 "Mix PLS=0.3" \
  Low=0.5 Mid=0.55 High=0.6 Contour=0.4 "Power Amp=0.3" Volume=0.67 LowQ/HighQ=0
preset 02-edge-of-break-up "Edge of Break-up" Channel=0 Input=0.55 Drive=0.45 "Mix PLS=0.5" \
  Low=0.5 Mid=0.6 High=0.55 Contour=0.45 "Power Amp=0.5" Volume=0.45 LowQ/HighQ=0
preset 03-crunch "Crunch" Channel=0 Input=0.6 Drive=0.7 "Mix PLS=0.7" \
  Low=0.55 Mid=0.6 High=0.55 Contour=0.5 "Power Amp=0.6" Volume=0.32 LowQ/HighQ=0
preset 04-blues-lead "Blues Lead" Channel=0 Input=0.65 Drive=0.8 "Mix PLS=0.6" \
  Low=0.5 Mid=0.7 High=0.5 Contour=0.4 "Power Amp=0.65" Volume=0.3 LowQ/HighQ=1
# MCJ, the high-gain channel, with its boost switch.
preset 05-rhythm "Rhythm" Channel=1 Input=0.5 Drive=0.55 \
  Low=0.6 Mid=0.45 High=0.55 Contour=0.6 "Power Amp=0.5" Volume=0.45 "MCJ Boost=0" LowQ/HighQ=1
preset 06-tight-rhythm "Tight Rhythm" Channel=1 Input=0.6 Drive=0.6 \
  Low=0.55 Mid=0.4 High=0.6 Contour=0.75 "Power Amp=0.45" Volume=0.42 "MCJ Boost=1" LowQ/HighQ=1
preset 07-lead "Lead" Channel=1 Input=0.6 Drive=0.75 \
  Low=0.55 Mid=0.6 High=0.55 Contour=0.5 "Power Amp=0.55" Volume=0.43 "MCJ Boost=0" LowQ/HighQ=1
preset 08-boosted-lead "Boosted Lead" Channel=1 Input=0.6 Drive=0.8 \
  Low=0.6 Mid=0.55 High=0.6 Contour=0.55 "Power Amp=0.5" Volume=0.4 "MCJ Boost=1" LowQ/HighQ=1
preset 09-stereo-clean "Stereo Clean" Channel=0 Input=0.45 Drive=0.25 "Mix PLS=0.4" \
  Low=0.5 Mid=0.5 High=0.6 Contour=0.45 "Power Amp=0.35" Volume=0.6 Mono/Stereo=1 LowQ/HighQ=1
preset 10-stereo-crunch "Stereo Crunch" Channel=1 Input=0.5 Drive=0.6 \
  Low=0.55 Mid=0.5 High=0.55 Contour=0.55 "Power Amp=0.5" Volume=0.46 "MCJ Boost=0" Mono/Stereo=1 LowQ/HighQ=1

echo "wrote $(ls "$out"/*.fxp | wc -l) presets into $out/"
