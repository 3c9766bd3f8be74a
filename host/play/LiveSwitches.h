// SPDX-License-Identifier: GPL-3.0-or-later
// What play adds around the amp, as the player switches it: the tuner (and
// its reference A4), the noise gate before the amp with its threshold, and
// the mute. Kept with play's saved state; the plug-in knows nothing of it.
#pragma once

namespace tamzor::play {

struct LiveSwitches {
  bool tuner = false;
  bool gate = false;
  double gateThresholdDb = -55.0;
  bool mute = false;
  double referenceA4 = 440.0;

  friend bool operator==(const LiveSwitches&, const LiveSwitches&) = default;
};

// The gate threshold's range (the --gate option, the saved state) and the
// range a MIDI controller sweeps, 0 to 127.
inline constexpr double lowestGateThreshold = -100.0;
inline constexpr double highestGateThreshold = 0.0;
inline constexpr double controllerGateLow = -90.0;
inline constexpr double controllerGateHigh = -20.0;

}  // namespace tamzor::play
