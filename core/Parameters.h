// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter table: the thirteen parameters of the amp, with everything a
// plug-in format, a host program, a test or a benchmark needs to know about
// them. Every other place reads them from here.
#pragma once

#include <cstddef>
#include <string_view>

namespace tamzor::core {

// Parameter indices, as every format numbers them.
enum ParameterIndex : int {
  kInput = 0,
  kChannel,
  kDrive,
  kMixPls,
  kLow,
  kMid,
  kHigh,
  kContour,
  kPowerAmp,
  kVolume,
  kMonoStereo,
  kLowHighQ,
  kMcjBoost,
  kNumParameters
};

enum class ParameterKind {
  continuous,  // any value, nominally 0 to 1
  toggle,      // a switch: on from 0.5
  stepped,     // two steps, on from 0.5, and selecting one changes others (Channel)
};

// How a value is shown.
enum class DisplayKind {
  number,    // the value itself (float2string)
  decibels,  // 20 log10 of the value, "-oo" at 0 (dB2string)
};

struct ParameterInfo {
  int index;
  const char* name;
  const char* label;  // "" when the parameter has none
  ParameterKind kind;
  float defaultValue;
  bool perChannel;  // remembered by each preamp channel
  DisplayKind display;
};

inline constexpr ParameterInfo kParameters[kNumParameters] = {
    {kInput, "Input", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kChannel, "Channel", "", ParameterKind::stepped, 0.0f, false, DisplayKind::number},
    {kDrive, "Drive", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kMixPls, "Mix PLS", "", ParameterKind::continuous, 0.5f, false, DisplayKind::number},
    {kLow, "Low", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kMid, "Mid", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kHigh, "High", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kContour, "Contour", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kPowerAmp, "Power Amp", "", ParameterKind::continuous, 0.5f, true, DisplayKind::number},
    {kVolume, "Volume", "dB", ParameterKind::continuous, 0.5f, true, DisplayKind::decibels},
    {kMonoStereo, "Mono/Stereo", "", ParameterKind::toggle, 0.0f, false, DisplayKind::number},
    {kLowHighQ, "LowQ/HighQ", "", ParameterKind::toggle, 0.0f, false, DisplayKind::number},
    {kMcjBoost, "MCJ Boost", "", ParameterKind::toggle, 0.0f, false, DisplayKind::number},
};

// The eight per-channel parameters in the order a Channel change recalls them.
inline constexpr int kRecallOrder[] = {kInput, kDrive, kLow, kMid, kHigh, kContour, kVolume, kPowerAmp};

// Characters of a display text, without the terminator.
inline constexpr int kDisplayLength = 8;

// The entry of `index`; nullptr outside 0 to 12.
const ParameterInfo* parameterAt(int index);
// The entry named exactly `name`; nullptr for no parameter.
const ParameterInfo* parameterNamed(std::string_view name);

// True for the two-state parameters (switches and Channel).
inline bool isTwoState(const ParameterInfo& info) { return info.kind != ParameterKind::continuous; }
// A two-state value as the effect reads it: on from 0.5.
inline int switchState(float value) { return value >= 0.5f ? 1 : 0; }

// The display of `value` for parameter `index`, as the VST 2.4 effect shows
// it, into `text` of kDisplayLength + 1 bytes; nothing for a bad index.
void displayText(int index, float value, char* text);
// The value that text shows: the display's number, optionally followed by
// the label. An exact inverse where the display is a formula (numbers, dB);
// two-state parameters take 0 or 1 only. False, with `value` untouched, for
// text that is no value of the parameter or one outside 0 to 1.
bool valueOfText(int index, std::string_view text, double& value);

// The Drive gain for a drive within 0..1 (the model's range), in 64-bit
// arithmetic in this order.
inline double driveCurve(double d) { return (d * 0.9841) * d - d * 0.0732 + 0.089125; }
// The same for a Drive value, widened from 32 bits.
inline double driveCurveOf(float drive) { return driveCurve(drive); }
// A control value as the model takes it: within 0..1.
inline float unitControl(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace tamzor::core
