#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A real CLAP host's view of the plug-in: Qtractor's plug-in scanner, fed
#   CLAP:<path>
# on its standard input, answers one line per plug-in,
#   CLAP|<name>|<audio ins>:<outs>|<midi ins>:<outs>|<params in>:<out>|<flags>|<path>|<index>|<id>
# which must name the effect, with 2:2 audio ports, no MIDI, 13 parameters
# and a GUI.
#   tests/clap/qtractor-scan.sh CLAP_FILE EXPECTED_NAME
# Exits 77 (skipped) when Qtractor is not installed.
clap=$1
name=$2
scanner=$(dpkg -L qtractor 2>/dev/null | grep '/qtractor_plugin_scan$' | head -n 1)
if [ -z "$scanner" ] || [ ! -x "$scanner" ]; then
  echo "qtractor is not installed: no scanner"
  exit 77
fi
line=$(echo "CLAP:$clap" | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|' | head -n 1)
echo "scanner: $line"
old_ifs=$IFS
IFS='|'
# shellcheck disable=SC2086
set -- $line
IFS=$old_ifs
failed=0
expect() {  # what, found, wanted
  if [ "$2" = "$3" ]; then echo "  ok    $1: $2"; else echo "  FAIL  $1: $2 (wanted $3)"; failed=1; fi
}
expect "type" "$1" CLAP
expect "name" "$2" "$name"
expect "audio ports" "$3" 2:2
expect "MIDI ports" "$4" 0:0
expect "parameters" "$5" 13:0
case ",$6," in *,GUI,*) gui=GUI ;; *) gui="no GUI in '$6'" ;; esac
expect "editor" "$gui" GUI
expect "file" "$7" "$clap"
exit $failed
