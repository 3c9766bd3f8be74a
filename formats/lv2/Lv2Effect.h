// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in instance: the effect's core behind the LV2 ports.
//
// Each run takes the control ports as the host left them and hands the core
// what changed since the last run, in this order: Channel first (the core
// then recalls its own memory of that channel), then the selected channel's
// eight values, all of them after a Channel change, so they override what
// the core recalled, then the shared values. The output is therefore what
// the VST 2.4 effect gives with Channel, the shared values and the selected
// channel's eight values set, and the other channel's ports are inaudible.
// LowQ/HighQ reconfigures the model when it is set, so a value that did not
// change is not set again.
#pragma once

#include <cstdint>

#include "core/EffectCore.h"
#include "formats/lv2/Lv2Ports.h"

namespace tamzor::lv2 {

class Lv2Effect {
public:
  // False, and nothing changed, for a rate the model cannot run at.
  bool setSampleRate(double rate);
  // Port `port` at `data` (nullptr: not connected; a control port that is
  // not connected keeps its default).
  void connectPort(std::uint32_t port, void* data);
  // Applies the control ports and processes `frames` frames of the audio
  // ports (nothing when one of them is not connected).
  void run(std::uint32_t frames);

  const core::EffectCore& effect() const { return core; }

private:
  // The value of a control port now: its default when not connected.
  float controlValue(std::uint32_t port) const;
  // Sets `parameter` when `force` or the port's value changed since it was
  // last applied.
  void applyPort(std::uint32_t port, bool force);
  void applyControls();

  core::EffectCore core;
  const float* audioIn[2] = {nullptr, nullptr};
  float* audioOut[2] = {nullptr, nullptr};
  const float* controls[kNumControlPorts] = {};
  // The value last applied from each port; compared bit for bit.
  std::uint32_t applied[kNumControlPorts] = {};
  bool anyApplied = false;
};

}  // namespace tamzor::lv2
