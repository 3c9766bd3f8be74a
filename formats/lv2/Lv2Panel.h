// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's panel as an LV2 UI. It talks to the plug-in only through
// ports: it keeps the value of every control port as the host reports it,
// shows the shared values and the selected channel's pair, and writes the
// user's edits to the port that carries them (the selected channel's, for
// the eight per-channel knobs), bracketed by the host's touch where the host
// offers it. A Channel edit on the panel shows the other pair at once, as the
// VST 2.4 panel shows the values the effect recalls.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>

#include "core/PanelLink.h"
#include "editor/RIDuvaro.h"
#include "formats/lv2/Lv2Ports.h"

namespace tamzor::lv2 {

class Lv2Panel final : public core::PanelLink {
public:
  // `touch` may be nullptr (a host without it).
  Lv2Panel(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);
  ~Lv2Panel() override;
  Lv2Panel(const Lv2Panel&) = delete;
  Lv2Panel& operator=(const Lv2Panel&) = delete;

  // Opens the panel in `parent` (an X11 window); false when it cannot.
  bool open(void* parent);
  // The panel's own X11 window.
  std::uintptr_t window();
  // The host's report of a port's value.
  void portEvent(std::uint32_t port, float value);
  // Handles the window's events and draws (the host's idle call).
  void handleEvents();

  // PanelLink
  float value(int index) override;
  void displayText(int index, char* text) override;
  void beginEdit(int index) override;
  void performEdit(int index, float value) override;
  void endEdit(int index) override;
  // While the panel tracks the mouse the host's own loop waits; there is
  // nothing of the host's to run from here.
  void idle() override {}

private:
  int selectedChannel() const;
  // Tells the panel the values of the selected pair.
  void showSelectedPair();

  LV2UI_Write_Function writePort;
  LV2UI_Controller controller;
  const LV2UI_Touch* touch;
  float values[kNumControlPorts];
  RIDuvaro editor{*this};
};

}  // namespace tamzor::lv2
