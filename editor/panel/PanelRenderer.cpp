// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/panel/PanelRenderer.h"

#include "gui/CFrame.h"
#include "gui/PngEncoding.h"
#include "editor/RIDuvaro.h"
#include "plugin/AudioEffectX.h"

namespace tamzor {
namespace {

// An effect that only holds parameter values, enough for the editor.
class StillEffect final : public AudioEffectX {
public:
  // The base gets no host callback, one program and 13 parameters, the same count as PanelValues
  // holds.
  explicit StillEffect(const PanelValues& initial) : AudioEffectX(nullptr, 1, 13), values(initial) {}

  void processReplacing(float**, float**, VstInt32) override {}
  float getParameter(VstInt32 index) override {
    // Indices outside 0 to 12 read as 0 instead of reaching past the array.
    return index >= 0 && index < 13 ? values[static_cast<std::size_t>(index)] : 0.0f;
  }
  void setParameter(VstInt32 index, float value) override {
    if (index < 0 || index >= 13) return;
    values[static_cast<std::size_t>(index)] = value;
    // The stored value also goes to the attached editor, if any, so its control shows the new
    // value.
    if (AEffEditor* panel = getEditor()) panel->setParameter(index, value);
  }

private:
  PanelValues values;
};

}  // namespace

// Nine entries start at 0.5, and the four at indices 1, 10, 11 and 12 start at 0.
PanelValues defaultPanelValues() {
  PanelValues values{};
  values.fill(0.5f);
  values[1] = 0.0f;
  values[10] = 0.0f;
  values[11] = 0.0f;
  values[12] = 0.0f;
  return values;
}

bool renderPanel(const PanelValues& values, const std::string& path, std::string& error) {
  StillEffect effect(values);
  auto* editor = new RIDuvaro(&effect);  // owned by the effect from here on
  if (!editor->open(nullptr) || editor->getFrame() == nullptr) {
    error = "the editor could not open";
    return false;
  }
  editor->getFrame()->redraw();
  const bool written = gui::writePngFile(editor->getFrame()->picture(), path);
  // The editor closes while the effect, a local of this function, still exists.
  editor->close();
  if (!written) error = "cannot write " + path;
  return written;
}

}  // namespace tamzor
