// SPDX-License-Identifier: GPL-3.0-or-later
// The gestures the editor's end-to-end tests make with real input, each with
// what the effect and the host must see after it: one table, played by every
// input back end (XTest in a private X server, SendInput under wine).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/PluginHost.h"

namespace editortest {

constexpr VstInt32 kInput = 0, kChannel = 1, kDrive = 2, kContour = 7, kVolume = 9, kBoost = 12;
constexpr VstInt32 kParameterCount = 13;
constexpr VstIntPtr kVirtualTab = 2, kVirtualUp = 12;
constexpr int kPanelWidth = 660, kPanelHeight = 248;

// A point of the panel, in the editor window's coordinates (and so in the
// parent's, where the editor sits at the origin); it may lie outside the panel.
struct PanelPoint {
  int x, y;
};
constexpr PanelPoint kChannelSwitch{125, 205}, kBoostSwitch{162, 204}, kDriveKnob{207, 198}, kContourKnob{322, 198},
    kVolumeKnob{571, 198};

enum class Modifier { none, shift, control };

// The left button pressed at `from`, moved by (dx, dy) in steps of 10 pixels
// with the host's idle between them, and released there; the modifier is
// held throughout.
struct Drag {
  PanelPoint from;
  int dx, dy;
  Modifier modifier = Modifier::none;

  int steps() const { return std::max(std::abs(dx), std::abs(dy)) / 10; }
  // Where the pointer is after `step` of the steps.
  PanelPoint after(int step) const { return {from.x + dx * step / steps(), from.y + dy * step / steps()}; }
};
// The left button pressed and released at one point, the modifier held.
struct Click {
  PanelPoint at;
  Modifier modifier = Modifier::none;
};
// One notch of the wheel, rolled up with the pointer at the point.
struct WheelNotchUp {
  PanelPoint at;
};
// The Down arrow key pressed and released with the editor's window holding
// the keyboard focus.
struct TypedDownArrow {};
// A key the host passes on: effEditKeyDown or effEditKeyUp with the VstKeyCode
// fields (character, virtual key, modifiers), answered at once.
struct HostKey {
  VstInt32 opcode;
  VstInt32 character;
  VstIntPtr virtualKey;
  float modifiers;
  VstIntPtr answer;
};

using Gesture = std::variant<Drag, Click, WheelNotchUp, TypedDownArrow, HostKey>;

// How an expected parameter value is compared: exactly, as EXPECT_FLOAT_EQ
// does (within 4 units in the last place), or within 1e-6.
enum class Match { exactly, asFloat, within1e6 };

struct Expected {
  VstInt32 parameter;
  float value;
  Match match;
};

struct GestureStep {
  const char* what;
  // Values the host sets (setParameter) before the gesture.
  std::vector<std::pair<VstInt32, float>> hostSets;
  Gesture gesture;
  // The effect's values after the gesture.
  std::vector<Expected> values = {};
  // The host's gesture requests for it, in order ("begin 2", "automate 2",
  // "end 2"; repeated automations counted once). The last value automated
  // for each expected parameter is that parameter's value.
  std::vector<std::string> requests = {};
};

// The gestures in the order they are played; each starts where the one
// before left the effect.
const std::vector<GestureStep>& gestureTable();

// What an input back end does for the table: real input in panel coordinates
// to the open editor, and the host's message loop with effEditIdle.
class InputBackEnd {
public:
  virtual void drag(const Drag& drag) = 0;
  virtual void click(const Click& click) = 0;
  virtual void wheelNotchUp(PanelPoint at) = 0;
  virtual void typeDownArrow() = 0;
  // The left button pressed at a point, and released where the pointer is.
  virtual void press(PanelPoint at) = 0;
  virtual void release() = 0;
  // Runs the host's loop with effEditIdle about 40 times a second until
  // `done` holds or `rounds` have passed.
  virtual void pumpUntil(const std::function<bool()>& done, int rounds) = 0;

protected:
  ~InputBackEnd() = default;
};

// Sets the values the table starts from; the editor is opened after this.
void setStartingValues(tamzor::host::Plugin& plugin);
// Plays the table on the open editor, checking each step's expectations
// (with GoogleTest's EXPECT_*, each failure naming its step).
void playGestureTable(tamzor::host::Plugin& plugin, InputBackEnd& input);

// The host closes the effect (effClose) in the middle of a drag on the open
// editor; the button is released after.
void closeTheEffectMidDrag(tamzor::host::Plugin& plugin, InputBackEnd& input);

}  // namespace editortest
