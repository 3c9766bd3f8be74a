#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's Ardour 7, headless (ardour7-lua on its dummy backend), as an LV2
# host: it inserts the plug-in by its URI on a stereo track, sets controls
# (MCJ's Drive, Channel, MCJ Boost), saves the session with every control
# port's value, and the session loaded again brings the values back.
#   ardour-session.sh BUNDLE URI EFFECT_NAME WORK_DIR
# Exits 77 (skipped) when Ardour is not installed.
set -u
bundle=$1 uri=$2 name=$3 work=$4
if ! command -v ardour7-lua >/dev/null 2>&1; then
  echo "SKIP: ardour7-lua is not installed (Debian: ardour; scripts/setup.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/lv2" "$work/home"
ln -s "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2:/usr/lib/lv2" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
session=$work/session

start_engine='AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Silence")'
# The N-th control input: 3 is drive_mcj, 16 channel, 17 mcj_boost, 2 drive_pls.
cat >"$work/create.lua" <<LUA
$start_engine
assert(create_session("$session", "lv2", 48000), "no session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "Amp", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "$uri", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find $uri")
assert(track:add_processor_by_index(plugin, 0, nil, true), "cannot insert the plug-in")
local insert = plugin:to_insert()
print("inserted: " .. insert:plugin(0):name())
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 16, 1)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 3, 0.75)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 17, 1)
Session:save_state("", false, false, false, false, false)
plugin = nil; insert = nil; track = nil; tracks = nil
collectgarbage()
close_session()
LUA
cat >"$work/reload.lua" <<LUA
$start_engine
assert(load_session("$session", "lv2"), "cannot load the session")
local insert = Session:route_by_name("Amp"):nth_plugin(0):to_insert()
for _, n in ipairs({16, 3, 2, 17}) do
  print(string.format("control %d = %g", n, ARDOUR.LuaAPI.get_plugin_insert_param(insert, n, false)))
end
insert = nil
collectgarbage()
close_session()
LUA

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
timeout 180 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1
grep -qxF "inserted: $name" "$work/create.log" || fail "Ardour did not insert the plug-in: $(tail -5 "$work/create.log")"
saved=$session/lv2.ardour
[ -f "$saved" ] || fail "no saved session"
[ "$(grep -c '<Port symbol=' "$saved")" -eq 21 ] || fail "the session does not keep the 21 control ports"
grep -q '<Port symbol="drive_mcj" value="0.75"' "$saved" || fail "drive_mcj not saved as 0.75"
grep -q '<Port symbol="channel" value="1"' "$saved" || fail "channel not saved as 1"
timeout 180 ardour7-lua "$work/reload.lua" >"$work/reload.log" 2>&1
for expected in "control 16 = 1" "control 3 = 0.75" "control 2 = 0.5" "control 17 = 1"; do
  grep -qxF "$expected" "$work/reload.log" || fail "after reloading, not '$expected': $(grep control "$work/reload.log")"
done
echo "Ardour inserted $name, saved its 21 controls and brought them back"
rm -rf "$work"
