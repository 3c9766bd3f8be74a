// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/EffectPanelLink.h"

#include "plugin/AudioEffectX.h"

namespace {

// Gesture brackets need the extended effect; while the effect is being
// destroyed it is no longer one, and they are skipped.
AudioEffectX* extendedEffect(AudioEffect* effect) { return dynamic_cast<AudioEffectX*>(effect); }

}  // namespace

float EffectPanelLink::value(int index) { return effect != nullptr ? effect->getParameter(index) : 0.0f; }

void EffectPanelLink::displayText(int index, char* text) {
  if (effect != nullptr) effect->getParameterDisplay(index, text);
}

void EffectPanelLink::beginEdit(int index) {
  if (AudioEffectX* host = extendedEffect(effect)) host->beginEdit(index);
}

void EffectPanelLink::performEdit(int index, float value) {
  if (effect != nullptr) effect->setParameterAutomated(index, value);
}

void EffectPanelLink::endEdit(int index) {
  if (AudioEffectX* host = extendedEffect(effect)) host->endEdit(index);
}

void EffectPanelLink::idle() {
  if (effect != nullptr) effect->masterIdle();
}
