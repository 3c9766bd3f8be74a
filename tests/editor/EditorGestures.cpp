// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorGestures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace editortest {

using tamzor::host::HostRequest;
using tamzor::host::Plugin;

// Order matters: each step starts from the values the one before left.
const std::vector<GestureStep>& gestureTable() {
  using Requests = std::vector<std::string>;
  const Requests channel{"begin 1", "automate 1", "end 1"}, input{"begin 0", "automate 0", "end 0"},
      drive{"begin 2", "automate 2", "end 2"}, volume{"begin 9", "automate 9", "end 9"}, none{};
  // The first drag starts from Drive's starting value of 0.2, so half the range gives 0.7. The
  // Shift drag gives 0.2 + 1/3, about 0.5333. Dragging down from 0.9 gives 0.4. One wheel notch
  // takes Volume from 0.5 to 0.6, the host's Up arrow to 0.7, and Up with Shift to 0.71.
  static const std::vector<GestureStep> table{
      {"Drive dragged 100 pixels up: half the range",
       {},
       Drag{kDriveKnob, 0, -100},
       {{kDrive, 0.7f, Match::asFloat}},
       drive},
      {"the same with Shift held: 100 pixels are a third of the range",
       {{kDrive, 0.2f}},
       Drag{kDriveKnob, 0, -100, Modifier::shift},
       {{kDrive, 0.2f + 100.0f / 300.0f, Match::within1e6}},
       drive},
      {"a drag that leaves the window keeps going and ends where it is released",
       {{kDrive, 0.9f}},
       Drag{kDriveKnob, 0, 100},  // to row 298, below the panel
       {{kDrive, 0.4f, Match::asFloat}},
       drive},
      {"Ctrl-click: back to the default",
       {},
       Click{kContourKnob, Modifier::control},
       {{kContour, 0.5f, Match::exactly}},
       {"begin 7", "automate 7", "end 7"}},
      {"a switch click",
       {},
       Click{kBoostSwitch},
       {{kBoost, 1.0f, Match::exactly}},
       {"begin 12", "automate 12", "end 12"}},
      {"the Channel switch: only Channel itself is automated",
       {},
       Click{kChannelSwitch},
       {{kChannel, 1.0f, Match::exactly}},
       channel},
      {"back on the first channel, Drive comes back from that channel's memory; only Channel is automated",
       {},
       Click{kChannelSwitch},
       {{kChannel, 0.0f, Match::exactly}, {kDrive, 0.4f, Match::asFloat}},
       channel},
      {"one wheel notch up on Volume", {}, WheelNotchUp{kVolumeKnob}, {{kVolume, 0.6f, Match::asFloat}}, volume},
      // Keys from the host go to the knob touched last; tab moves on.
      {"the host's Up arrow",
       {},
       HostKey{effEditKeyDown, 0, kVirtualUp, 0.0f, 1},
       {{kVolume, 0.7f, Match::asFloat}},
       volume},
      {"the host's Up arrow with Shift: a fine step",
       {},
       HostKey{effEditKeyDown, 0, kVirtualUp, 1.0f, 1},
       {{kVolume, 0.71f, Match::asFloat}},
       volume},
      {"the host's tab after Volume, the last control: not handled",
       {},
       HostKey{effEditKeyDown, 0, kVirtualTab, 0.0f, 0},
       {},
       none},
      {"the host's tab from nothing: Input", {}, HostKey{effEditKeyDown, 0, kVirtualTab, 0.0f, 1}, {}, none},
      {"the host's Up arrow on Input",
       {},
       HostKey{effEditKeyDown, 0, kVirtualUp, 0.0f, 1},
       {{kInput, 0.6f, Match::asFloat}},
       input},
      {"a character key from the host: not handled", {}, HostKey{effEditKeyDown, 'q', 0, 0.0f, 0}, {}, none},
      {"a key released, from the host: not handled", {}, HostKey{effEditKeyUp, 0, kVirtualUp, 0.0f, 0}, {}, none},
      {"the Down arrow typed into the editor's own window while it has the focus",
       {},
       TypedDownArrow{},
       {{kInput, 0.5f, Match::asFloat}},
       input},
  };
  return table;
}

namespace {

// The values the effect has when the editor opens, before the gestures.
const std::vector<std::pair<VstInt32, float>>& startingValues() {
  // Drive's 0.2 is where the first drag of the table starts.
  static const std::vector<std::pair<VstInt32, float>> values{{kDrive, 0.2f}, {kVolume, 0.5f}, {kContour, 0.9f}};
  return values;
}

// The gesture requests the host has received since they were last cleared,
// as in GestureStep::requests; clears them.
std::vector<std::string> takeGestureRequests(Plugin& plugin) {
  // An automate is dropped only when the entry just before it is the same automate, so 2, 2, 2
  // becomes one "automate 2", while 2, 9, 2 keeps all three.
  std::vector<std::string> out;
  for (const HostRequest& r : plugin.requests()) {
    const std::string index = std::to_string(r.index);
    if (r.opcode == audioMasterBeginEdit) out.push_back("begin " + index);
    if (r.opcode == audioMasterEndEdit) out.push_back("end " + index);
    if (r.opcode == audioMasterAutomate && (out.empty() || out.back() != "automate " + index))
      out.push_back("automate " + index);
  }
  // Clearing means the next step sees only its own requests.
  plugin.clearRequests();
  return out;
}

void expectValue(float actual, const Expected& expected, const char* what) {
  switch (expected.match) {
    case Match::exactly:
      EXPECT_EQ(actual, expected.value) << what << ", parameter " << expected.parameter;
      break;
    case Match::asFloat:
      EXPECT_FLOAT_EQ(actual, expected.value) << what << ", parameter " << expected.parameter;
      break;
    case Match::within1e6:
      EXPECT_NEAR(actual, expected.value, 1e-6f) << what << ", parameter " << expected.parameter;
      break;
  }
}

// The value last automated for the parameter since the requests were cleared.
std::optional<float> lastAutomated(Plugin& plugin, VstInt32 parameter) {
  std::optional<float> value;
  for (const HostRequest& r : plugin.requests())
    if (r.opcode == audioMasterAutomate && r.index == parameter) value = r.opt;
  return value;
}

bool allReached(Plugin& plugin, const std::vector<Expected>& values) {
  for (const Expected& expected : values)
    if (std::fabs(plugin.getParameter(expected.parameter) - expected.value) > 1e-5f) return false;
  return true;
}

void play(const Gesture& gesture, Plugin& plugin, InputBackEnd& input, const char* what) {
  // Host keys are dispatched at once and must return the step's answer; any other gesture goes to
  // the input back end.
  if (const auto* key = std::get_if<HostKey>(&gesture)) {
    EXPECT_EQ(plugin.dispatch(key->opcode, key->character, key->virtualKey, nullptr, key->modifiers), key->answer)
        << what;
    return;
  }
  if (const auto* drag = std::get_if<Drag>(&gesture)) input.drag(*drag);
  if (const auto* click = std::get_if<Click>(&gesture)) input.click(*click);
  if (const auto* wheel = std::get_if<WheelNotchUp>(&gesture)) input.wheelNotchUp(wheel->at);
  if (std::holds_alternative<TypedDownArrow>(gesture)) input.typeDownArrow();
}

}  // namespace

void setStartingValues(Plugin& plugin) {
  for (const auto& [parameter, value] : startingValues()) plugin.setParameter(parameter, value);
}

void playGestureTable(Plugin& plugin, InputBackEnd& input) {
  // The predicate never holds, so settling always runs all eight idle rounds.
  const auto settle = [&] { input.pumpUntil([] { return false; }, 8); };
  plugin.clearRequests();  // those of opening the editor
  for (const GestureStep& step : gestureTable()) {
    for (const auto& [parameter, value] : step.hostSets) plugin.setParameter(parameter, value);
    // Settles only when the host changed something, so the editor has caught up before the
    // gesture.
    if (!step.hostSets.empty()) settle();
    play(step.gesture, plugin, input, step.what);
    // Real input takes effect as the host's loop runs; host keys at once.
    if (!std::holds_alternative<HostKey>(step.gesture)) {
      // Waits up to 100 rounds for the values to arrive, then settles so late requests are also
      // collected.
      input.pumpUntil([&] { return allReached(plugin, step.values); }, 100);
      settle();
    }
    for (const Expected& expected : step.values)
      expectValue(plugin.getParameter(expected.parameter), expected, step.what);
    for (const Expected& expected : step.values) {
      const std::string automated = "automate " + std::to_string(expected.parameter);
      // The automated value is checked only for parameters the step expects to be automated; after
      // the second Channel click, Drive's 0.4 is checked only through getParameter.
      if (std::find(step.requests.begin(), step.requests.end(), automated) == step.requests.end()) continue;
      const std::optional<float> heard = lastAutomated(plugin, expected.parameter);
      EXPECT_TRUE(heard) << step.what << ": parameter " << expected.parameter << " never automated";
      if (heard) expectValue(*heard, expected, step.what);
    }
    // This also clears the requests for the next step.
    EXPECT_EQ(takeGestureRequests(plugin), step.requests) << step.what;
  }
}

void closeTheEffectMidDrag(Plugin& plugin, InputBackEnd& input) {
  input.press(kDriveKnob);
  // Three idle rounds let the press register as a drag before the host closes the effect; the
  // release comes after the close.
  input.pumpUntil([] { return false; }, 3);
  plugin.close();
  input.release();
}

}  // namespace editortest
