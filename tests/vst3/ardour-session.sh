#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The plug-in in a real VST 3 host: a headless Ardour session (ardour7-lua on
# the dummy backend) puts it on a stereo track as a VST 3 plug-in, sets the
# second channel, Drive and Volume, records the backend's test tone through
# it and saves. A new process loads the session and must find the settings
# again; ardour7-export renders the session in another, and the export must
# equal the VST 2.4 module's render of the recorded tone with the same
# settings (ardour_export_check).
#   tests/vst3/ardour-session.sh BUNDLE EFFECT_NAME VST2_MODULE CHECKER
# Exits 77 (skipped) when Ardour is not installed.
bundle=$1
name=$2
vst2=$3
checker=$4
libs=/usr/lib/ardour7
for tool in ardour7-lua ardour7-export; do
  if ! command -v $tool >/dev/null; then
    echo "ardour is not installed: no $tool"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ardour finds VST 3 bundles in ~/.vst3, and takes them from the scanner's
# cache there, which it only trusts for the absolute path it was made for.
export HOME=$work/home
export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME/.vst3"
# The cache holds only for a module older than itself.
cp -Rp "$bundle" "$HOME/.vst3/"
find "$HOME/.vst3" -type f -exec touch -d "1 hour ago" {} +
installed=$HOME/.vst3/$(basename "$bundle")
if ! LD_LIBRARY_PATH=$libs timeout 60 "$libs/ardour-vst3-scanner" -q -f "$installed"; then
  echo "the scanner failed"
  exit 1
fi
session=$work/session

cat >"$work/record.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
assert(create_session("$session", "amp", 48000), "no session")
local track = Session:new_audio_track(2, 2, nil, 1, "amp", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "$name", ARDOUR.PluginType.VST3, "")
assert(not plugin:isnil(), "no VST 3 plug-in named $name")
assert(track:to_route():add_processor_by_index(plugin, 0, nil, true) == 0, "not inserted")
local insert = plugin:to_insert()
-- The second channel first: it recalls its own Drive and Volume.
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 1, 1)
ARDOUR.LuaAPI.usleep(300000)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 2, 0.8)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 9, 0.3)
-- The track reaches the master bus from a background thread.
local master = Session:master_out():input()
for i = 1, 250 do
  if track:output():audio(0):connected_to(master:audio(0):name()) then break end
  ARDOUR.LuaAPI.usleep(20000)
end
for c = 0, 1 do
  if not track:output():audio(c):connected_to(master:audio(c):name()) then
    track:output():audio(c):connect(master:audio(c):name())
  end
end
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1500000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
for i = 1, 250 do
  if not Session:transport_rolling() then break end
  ARDOUR.LuaAPI.usleep(20000)
end
ARDOUR.LuaAPI.usleep(500000)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
Session:save_state("", false, false, false, false, false)
track = nil plugin = nil insert = nil master = nil
collectgarbage()
close_session()
print("recorded")
LUA

cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Silence")
assert(load_session("$session", "amp"), "session not loaded")
local route = Session:route_by_name("amp")
local insert = route:nth_plugin(0):to_insert()
assert(insert:plugin(0):name() == "$name", "another plug-in on the track")
for _, n in ipairs({1, 2, 9}) do
  print(string.format("setting %d %.6f", n, ARDOUR.LuaAPI.get_plugin_insert_param(insert, n, false)))
end
route = nil insert = nil
collectgarbage()
close_session()
LUA

cd "$work" || exit 1
ardour7-lua record.lua >record.log 2>&1
if ! grep -q '^recorded' record.log; then
  echo "the recording session failed:"
  cat record.log
  exit 1
fi
ardour7-lua reload.lua >reload.log 2>&1
failed=0
for expected in "setting 1 1.000000" "setting 2 0.800000" "setting 9 0.300000"; do
  if grep -qx "$expected" reload.log; then
    echo "  ok    reloaded $expected"
  else
    echo "  FAIL  reloaded: wanted $expected"
    failed=1
  fi
done
[ $failed -eq 0 ] || cat reload.log

# ardour7-export hangs now and then on a loaded machine: tries, each under a
# timeout, judged by the file.
for try in 1 2 3; do
  rm -f export.wav
  timeout 120 ardour7-export -b float -o "$work/export.wav" "$session" amp >export.log 2>&1
  [ -s export.wav ] && [ "$(wc -c <export.wav)" -gt 100000 ] && break
  echo "export try $try gave no file"
done
left=$(ls "$session"/interchange/*/audiofiles/*%L.wav 2>/dev/null | head -n 1)
right=$(ls "$session"/interchange/*/audiofiles/*%R.wav 2>/dev/null | head -n 1)
if [ ! -s export.wav ] || [ -z "$left" ] || [ -z "$right" ]; then
  echo "no export or no recording"
  cat export.log
  exit 1
fi
"$checker" "$vst2" "$left" "$right" export.wav 1=1 2=0.8 9=0.3 || failed=1
exit $failed
