#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A real VST 3 host's view of the plug-in: Ardour's scanner loads the bundle
# and writes its cache, whose entry must name the effect with its class id,
# vendor, sub-categories and version, two inputs and two outputs, no
# auxiliary buses and no MIDI.
#   tests/vst3/ardour-scan.sh BUNDLE EXPECTED_NAME CLASS_ID VERSION
# Exits 77 (skipped) when Ardour is not installed.
bundle=$1
name=$2
uid=$3
version=$4
libs=/usr/lib/ardour7
scanner=$libs/ardour-vst3-scanner
if [ ! -x "$scanner" ]; then
  echo "ardour is not installed: no $scanner"
  exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The cache goes under the home directory given here.
HOME=$home XDG_CACHE_HOME=$home/.cache LD_LIBRARY_PATH=$libs timeout 60 "$scanner" -f "$bundle" >"$home/log" 2>&1
status=$?
cache=$(find "$home/.cache" -name '*.v3i' 2>/dev/null | head -n 1)
if [ $status -ne 0 ] || [ -z "$cache" ]; then
  echo "the scanner failed ($status) or wrote no cache:"
  cat "$home/log"
  exit 1
fi
entry=$(grep '<VST3Info ' "$cache")
echo "cache: $entry"
failed=0
expect() {  # attribute, wanted
  if printf '%s' "$entry" | grep -qF " $1=\"$2\""; then
    echo "  ok    $1: $2"
  else
    echo "  FAIL  $1: wanted $2"
    failed=1
  fi
}
expect uid "$uid"
expect name "$name"
expect vendor "Quenn Plugins"
expect category "Fx|Distortion"
expect version "$version"
expect n_inputs 2
expect n_outputs 2
expect n_aux_inputs 0
expect n_aux_outputs 0
expect n_midi_inputs 0
expect n_midi_outputs 0
if [ "$(grep -c '<VST3Info ' "$cache")" != 1 ]; then
  echo "  FAIL  the cache lists more than one class"
  failed=1
fi
exit $failed
