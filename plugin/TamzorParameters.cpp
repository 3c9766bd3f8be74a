// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters: the core stores them; the editor hears of every change, and
// names, labels and displays come from the core's table.
#include <cmath>
#include <cstring>

#include "plugin/AEffEditor.h"
#include "plugin/Tamzor.h"

void Tamzor::setParameter(VstInt32 index, float value) {
  if (!std::isfinite(value)) return;
  core.setParameter(index, value);
  if (editor != nullptr) editor->setParameter(index, value);
}

float Tamzor::getParameter(VstInt32 index) { return core.parameter(index); }

void Tamzor::getParameterName(VstInt32 index, char* text) {
  const tamzor::core::ParameterInfo* info = tamzor::core::parameterAt(index);
  if (text == nullptr || info == nullptr) return;
  std::memcpy(text, info->name, std::strlen(info->name) + 1);
}

// Parameters without a label leave the host's buffer as it was.
void Tamzor::getParameterLabel(VstInt32 index, char* label) {
  const tamzor::core::ParameterInfo* info = tamzor::core::parameterAt(index);
  if (label == nullptr || info == nullptr || *info->label == '\0') return;
  std::memcpy(label, info->label, std::strlen(info->label) + 1);
}

void Tamzor::getParameterDisplay(VstInt32 index, char* text) {
  if (text == nullptr) return;
  core.display(index, text);
}
