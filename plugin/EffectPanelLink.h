// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's link to a VST 2.4 effect: values from getParameter, edits as
// setParameterAutomated bracketed by beginEdit and endEdit towards the host,
// and the host's idle while the panel tracks the mouse.
#pragma once

#include "core/PanelLink.h"

class AudioEffect;

class EffectPanelLink final : public tamzor::core::PanelLink {
public:
  explicit EffectPanelLink(AudioEffect* owner) : effect(owner) {}

  float value(int index) override;
  void displayText(int index, char* text) override;
  void beginEdit(int index) override;
  void performEdit(int index, float value) override;
  void endEdit(int index) override;
  void idle() override;

private:
  AudioEffect* effect;
};
