// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/lv2/Lv2Panel.h"

#include "gui/CFrame.h"

namespace tamzor::lv2 {

// Every stored value starts at its parameter's default, the same default the bundle's Turtle gives
// the port, so the panel agrees with a fresh plug-in until the host reports the real values.
Lv2Panel::Lv2Panel(LV2UI_Write_Function write, LV2UI_Controller hostController, const LV2UI_Touch* hostTouch)
    : writePort(write), controller(hostController), touch(hostTouch) {
  // The ports' defaults until the host reports their values.
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i)
    values[i] = core::kParameters[kControlPorts[i].parameter].defaultValue;
}

// Closes the editor's window while this panel, which the editor was built to call back through,
// still exists.
Lv2Panel::~Lv2Panel() { editor.close(); }

bool Lv2Panel::open(void* parent) { return editor.open(parent); }

// Gives 0 when the editor has no frame, for example when open() has not succeeded.
std::uintptr_t Lv2Panel::window() {
  CFrame* frame = editor.getFrame();
  return frame != nullptr ? frame->window().nativeHandle() : 0;
}

// Channel is a shared port, so the channel argument given to portOf does not matter here.
int Lv2Panel::selectedChannel() const {
  return core::switchState(values[portOf(core::kChannel, 0) - kFirstControlPort]);
}

// value() resolves each parameter through the channel selected now, so calling this right after a
// Channel change shows the newly selected pair.
void Lv2Panel::showSelectedPair() {
  for (int parameter : core::kRecallOrder) editor.setParameter(parameter, value(parameter));
}

// Audio ports and indexes past the end give no control and are ignored. A per-channel port is
// shown only when its channel is the selected one. For example, an MCJ port with MCJ selected (1)
// compares true with true. A report for the other channel is only stored, and it appears when
// Channel later switches to it.
void Lv2Panel::portEvent(std::uint32_t port, float newValue) {
  const ControlPort* control = controlPortAt(port);
  if (control == nullptr) return;
  const int before = selectedChannel();
  values[port - kFirstControlPort] = newValue;
  if (control->channel == PortChannel::shared) {
    editor.setParameter(control->parameter, newValue);
    if (control->parameter == core::kChannel && selectedChannel() != before) showSelectedPair();
  } else if ((control->channel == PortChannel::mcj) == (selectedChannel() == 1)) {
    editor.setParameter(control->parameter, newValue);
  }
}

void Lv2Panel::handleEvents() { editor.idle(); }

// portOf gives kNumPorts for an index that is not in the port table, and such an index reads as 0.
float Lv2Panel::value(int index) {
  const std::uint32_t port = portOf(index, selectedChannel());
  return port < kNumPorts ? values[port - kFirstControlPort] : 0.0f;
}

void Lv2Panel::displayText(int index, char* text) { core::displayText(index, value(index), text); }

// The touch gesture is sent only when the host offered ui:touch and the parameter has a port;
// endEdit below closes it the same way.
void Lv2Panel::beginEdit(int index) {
  const std::uint32_t port = portOf(index, selectedChannel());
  if (touch != nullptr && port < kNumPorts) touch->touch(touch->handle, port, true);
}

// The edit is stored before it is written, so selectedChannel() and value() already see it. The
// write uses format 0, one float, which is the form portEvent on the UI side accepts.
void Lv2Panel::performEdit(int index, float newValue) {
  const std::uint32_t port = portOf(index, selectedChannel());
  if (port >= kNumPorts) return;
  const int before = selectedChannel();
  values[port - kFirstControlPort] = newValue;
  writePort(controller, port, sizeof(float), 0, &newValue);
  if (index == core::kChannel && selectedChannel() != before) showSelectedPair();
}

void Lv2Panel::endEdit(int index) {
  const std::uint32_t port = portOf(index, selectedChannel());
  if (touch != nullptr && port < kNumPorts) touch->touch(touch->handle, port, false);
}

}  // namespace tamzor::lv2
