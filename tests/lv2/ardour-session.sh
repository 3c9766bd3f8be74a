#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's Ardour 7, headless (ardour7-lua on its dummy backend), as an LV2
# host: a stereo track records the backend's test sine; then, with the
# backend silent, the plug-in is inserted on it by its URI and its controls
# set (Channel MCJ, MCJ's Drive, MCJ Boost, Stereo); the session is saved,
# exported (ardour7-export) and loaded again:
# - the saved session holds the 21 control ports, and loading brings the
#   values back;
# - the export equals the VST 2.4 module's render of the same recording with
#   the same settings (tamzor render), once the start has passed: before the
#   exported range Ardour already ran the plug-in on silence, so the first
#   quarter second differs, and Ardour cuts blocks its own way.
#   ardour-session.sh BUNDLE URI EFFECT_NAME WORK_DIR TAMZOR TEST_WAV
# Exits 77 (skipped) when Ardour is not installed.
set -u
bundle=$1 uri=$2 name=$3 work=$4 tamzor=$5 testwav=$6
if ! command -v ardour7-lua >/dev/null 2>&1 || ! command -v ardour7-export >/dev/null 2>&1; then
  echo "SKIP: ardour7-lua is not installed (Debian: ardour; scripts/setup.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/lv2" "$work/home"
ln -s "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2:/usr/lib/lv2" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
session=$work/session

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cat >"$work/record.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
assert(create_session("$session", "lv2", 48000), "no session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "Amp", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
for _ = 1, 50 do
  if track:input():audio(0):connected() and track:input():audio(1):connected() then break end
  ARDOUR.LuaAPI.usleep(100000)
end
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(2500000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000)
Session:disable_record(false, false)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
Session:save_state("", false, false, false, false, false)
track = nil; tracks = nil
collectgarbage()
close_session()
LUA
# The N-th control input: 2 is drive_pls, 3 drive_mcj, 16 channel,
# 17 mcj_boost, 20 stereo. The recording alone is kept as the snapshot "dry".
cat >"$work/insert.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Silence")
assert(load_session("$session", "lv2"), "cannot load the session")
Session:save_state("dry", false, false, false, false, false)
local track = Session:route_by_name("Amp")
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "$uri", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find $uri")
assert(track:add_processor_by_index(plugin, 0, nil, true), "cannot insert the plug-in")
local insert = plugin:to_insert()
print("inserted: " .. insert:plugin(0):name())
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 16, 1)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 3, 0.75)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 17, 1)
ARDOUR.LuaAPI.set_plugin_insert_param(insert, 20, 1)
Session:save_state("", false, false, false, false, false)
plugin = nil; insert = nil; track = nil
collectgarbage()
close_session()
LUA
cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Silence")
assert(load_session("$session", "lv2"), "cannot load the session")
local insert = Session:route_by_name("Amp"):nth_plugin(0):to_insert()
for _, n in ipairs({16, 3, 2, 17, 20}) do
  print(string.format("control %d = %g", n, ARDOUR.LuaAPI.get_plugin_insert_param(insert, n, false)))
end
insert = nil
collectgarbage()
close_session()
LUA

timeout 180 ardour7-lua "$work/record.lua" >"$work/record.log" 2>&1
timeout 180 ardour7-lua "$work/insert.lua" >"$work/insert.log" 2>&1
grep -qxF "inserted: $name" "$work/insert.log" || fail "Ardour did not insert the plug-in: $(tail -5 "$work/insert.log")"
saved=$session/lv2.ardour
[ "$(grep -c '<Port symbol=' "$saved")" -eq 21 ] || fail "the session does not keep the 21 control ports"
grep -q '<Port symbol="drive_mcj" value="0.75"' "$saved" || fail "drive_mcj not saved as 0.75"
grep -q '<Port symbol="channel" value="1"' "$saved" || fail "channel not saved as 1"

timeout 180 ardour7-lua "$work/reload.lua" >"$work/reload.log" 2>&1
for expected in "control 16 = 1" "control 3 = 0.75" "control 2 = 0.5" "control 17 = 1" "control 20 = 1"; do
  grep -qxF "$expected" "$work/reload.log" || fail "after reloading, not '$expected': $(grep control "$work/reload.log")"
done

# ardour7-export now and then hangs or fails at teardown on a busy machine,
# and once wrote numbers of the order of 1e11 into one channel of a
# recording whose files held a clean sine. So each export must hold sound
# (every sample a number within -1..1), and the exports and the comparison
# are tried up to three times; the comparison's last word stands.
export_snapshot() { # SNAPSHOT OUT
  rm -f "$2"
  timeout 120 ardour7-export -b float -o "$2" "$session" "$1" >"$work/export.log" 2>&1
  [ -s "$2" ] && "$testwav" sound "$2"
}
compared=
for try in 1 2 3; do
  if ! export_snapshot dry "$work/dry.wav" || ! export_snapshot lv2 "$work/wet.wav"; then
    echo "export try $try gave no sound: $(tail -3 "$work/export.log")"
    continue
  fi
  "$tamzor" render "$work/dry.wav" "$work/vst.wav" --block 1024 --bits float -q \
    --set Channel=1 --set Drive=0.75 --set "MCJ Boost=1" --set Mono/Stereo=1 || fail "tamzor render"
  if "$testwav" close "$work/wet.wav" "$work/vst.wav" 24000 1e-5; then
    compared=yes
    break
  fi
  compared=no
done
[ -n "$compared" ] || fail "ardour7-export gave no sound in three tries"
[ "$compared" = yes ] || fail "Ardour's export differs from the VST 2.4 module's render"
echo "Ardour inserted $name, saved its 21 controls and brought them back; its export is the VST 2.4 module's render"
rm -rf "$work"
