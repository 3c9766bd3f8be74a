#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The LV2 bundle in Debian's own LV2 tools: its Turtle parses (sordi) and
# validates against the LV2 schemas (lv2_validate); lv2info lists the plug-in
# with its name, maintainer, presets and 4 audio and 21 control ports with
# names, ranges and defaults; lv2apply renders through it the same samples
# as the VST 2.4 module through `tamzor render` with the corresponding
# settings. Skips (77) where the tools are not installed.
# A factory preset's ports in the bundle sound as its .fxp file in the tool.
#   lv2-tools.sh BUNDLE URI EFFECT_NAME VENDOR TAMZOR TEST_WAV WORK_DIR PRESETS_DIR
set -eu
bundle=$1 uri=$2 name=$3 vendor=$4 tamzor=$5 testwav=$6 work=$7 presets=$8

for tool in sordi lv2_validate lv2info lv2apply; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian: lv2-dev, sordi, lilv-utils; scripts/setup.sh installs them)"
    exit 77
  fi
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/lv2"
# Hosts find bundles in the folders of LV2_PATH; the system's holds the LV2
# specifications themselves (classes, units).
ln -s "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2:/usr/lib/lv2"

for ttl in "$bundle"/*.ttl; do
  sordi "$ttl" >/dev/null 2>"$work/sordi.err" || fail "sordi rejects $ttl: $(cat "$work/sordi.err")"
  [ ! -s "$work/sordi.err" ] || fail "sordi on $ttl: $(cat "$work/sordi.err")"
done
lv2_validate "$bundle"/*.ttl >"$work/validate.out" 2>&1 || fail "lv2_validate: $(cat "$work/validate.out")"
grep -q "Found 0 errors" "$work/validate.out" || fail "lv2_validate: $(cat "$work/validate.out")"
if grep -q "^warning" "$work/validate.out"; then fail "lv2_validate warns: $(grep -A3 '^warning' "$work/validate.out")"; fi

lv2info "$uri" >"$work/info.txt" 2>"$work/info.err" || fail "lv2info: $(cat "$work/info.err")"
has() { grep -qF -- "$1" "$work/info.txt" || fail "lv2info lacks '$1'"; }
has "Name:              $name"
has "Author:            $vendor"
has "Class:             Amplifier Plugin"
# A release: hosts take an odd minor or micro version, or minor version 0,
# for a development build.
version_of() {
  sordi "$bundle"/*.ttl 2>/dev/null | awk -v property="<http://lv2plug.in/ns/lv2core#$1>" \
    -v plugin="<$uri>" '$1 == plugin && $2 == property {gsub(/"/, "", $3); sub(/\^\^.*/, "", $3); print $3}'
}
minor=$(version_of minorVersion)
micro=$(version_of microVersion)
[ -n "$minor" ] && [ -n "$micro" ] && [ "$minor" -gt 0 ] && [ $((minor % 2)) -eq 0 ] && [ $((micro % 2)) -eq 0 ] ||
  fail "version $minor.$micro is not a release's (an even minor version above 0, an even micro version)"
audio=$(grep -c "lv2core#AudioPort" "$work/info.txt")
control=$(grep -c "lv2core#ControlPort" "$work/info.txt")
[ "$audio" -eq 4 ] || fail "$audio audio ports, not 4"
[ "$control" -eq 21 ] || fail "$control control ports, not 21"
for symbol in in_1 in_2 out_1 out_2 input_pls input_mcj drive_pls drive_mcj low_pls low_mcj mid_pls mid_mcj \
  high_pls high_mcj contour_pls contour_mcj volume_pls volume_mcj power_amp_pls power_amp_mcj \
  channel mcj_boost mix_pls quality stereo; do
  has "Symbol:      $symbol"
done
for port in "Drive (PLS)" "Drive (MCJ)" "Power Amp (MCJ)" "Mix PLS" "MCJ Boost" "Channel"; do
  has "Name:        $port"
done
[ "$(grep -c "Minimum:     0.000000" "$work/info.txt")" -eq 21 ] || fail "not every control port starts at 0"
[ "$(grep -c "Maximum:     1.000000" "$work/info.txt")" -eq 21 ] || fail "not every control port ends at 1"
[ "$(grep -c "Default:     0.500000" "$work/info.txt")" -eq 17 ] || fail "not 17 ports defaulting to 0.5"
[ "$(grep -c "Default:     0.000000" "$work/info.txt")" -eq 4 ] || fail "not 4 ports defaulting to 0"
has '1.0 = "MCJ"'
has '1.0 = "HighQ"'
has '1.0 = "Stereo"'
has "lv2core#toggled"
for preset in "Clean" "Boosted Lead" "Stereo Crunch"; do has "$preset"; done

# lv2apply runs one frame at a time: the VST 2.4 module renders in blocks
# of 1 frame too.
"$testwav" signal "$work/in.wav" 44100 || fail "cannot write the test signal"
render() { # NAME "LV2 PORT SETTINGS" VST SETTINGS...
  label=$1 ports=$2
  shift 2
  # shellcheck disable=SC2086 # the port settings are words
  lv2apply -i "$work/in.wav" -o "$work/$label-lv2.wav" $ports "$uri" >"$work/$label.log" 2>&1 ||
    fail "lv2apply $label: $(cat "$work/$label.log")"
  "$tamzor" render "$work/in.wav" "$work/$label-vst.wav" --block 1 --bits float -q "$@" ||
    fail "tamzor render $label"
  "$testwav" same "$work/$label-lv2.wav" "$work/$label-vst.wav" || fail "$label: lv2apply and the VST 2.4 module differ"
  echo "same samples: $label"
}
render defaults ""
render pls-highq "-c drive_pls 0.8 -c drive_mcj 0.1 -c mix_pls 0.3 -c quality 1 -c low_pls 0.7" \
  --set Drive=0.8 --set "Mix PLS=0.3" --set LowQ/HighQ=1 --set Low=0.7
render mcj-boost-stereo "-c channel 1 -c drive_mcj 0.7 -c volume_mcj 0.4 -c mcj_boost 1 -c stereo 1 -c drive_pls 0.2" \
  --set Channel=1 --set Drive=0.7 --set Volume=0.4 --set "MCJ Boost=1" --set Mono/Stereo=1

# Two factory presets, one per channel: the ports presets.ttl gives them
# against the .fxp through the tool.
for preset in 04-blues-lead 08-boosted-lead; do
  ports=$(awk -v uri="<$uri:preset:$preset>" '
    $0 == uri { inside = 1 }
    inside && /lv2:symbol/ { gsub(/[";]/, "", $2); symbol = $2 }
    inside && /pset:value/ { printf "-c %s %s ", symbol, $2 }
    inside && / \.$/ { exit }' "$bundle/presets.ttl")
  [ "$(echo "$ports" | grep -o -- "-c " | wc -l)" -eq 21 ] || fail "presets.ttl: $preset has not 21 ports: $ports"
  render "preset-$preset" "$ports" --preset "$presets/$preset.fxp"
done
