// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 UI's descriptor: the panel embedded in the host's X11 window
// (ui:parent, required), driven by the host's idle calls (ui:idleInterface),
// at its own fixed size, which it tells the host through ui:resize where
// offered.
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>

#include "formats/lv2/Lv2Identity.h"
#include "formats/lv2/Lv2Panel.h"

namespace tamzor::lv2 {

namespace {

// `features` may itself be null. Otherwise it is a null-terminated array, and the first entry with
// a matching URI wins.
const void* feature(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f)
    if (std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
  return nullptr;
}

// This refuses to start for another plug-in's URI, for a missing write function, for a host
// without ui:parent and for a null widget pointer.
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  void* parent = const_cast<void*>(feature(features, LV2_UI__parent));
  if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0 || write == nullptr || parent == nullptr ||
      widget == nullptr)
    return nullptr;
  const auto* touch = static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch));
  Lv2Panel* panel = nullptr;
  // Neither the constructor nor open() may let an exception out through the C interface. On any
  // failure the half-built panel is deleted and the host gets null.
  try {
    panel = new Lv2Panel(write, controller, touch);
    if (!panel->open(parent)) {
      delete panel;
      return nullptr;
    }
  } catch (...) {
    delete panel;
    return nullptr;
  }
  *widget = reinterpret_cast<LV2UI_Widget>(panel->window());
  // The panel has a fixed size, so it is reported once here and only to a host that offered
  // ui:resize.
  if (const auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize)))
    resize->ui_resize(resize->handle, RIDuvaro::kPanelWidth, RIDuvaro::kPanelHeight);
  return panel;
}

void cleanup(LV2UI_Handle ui) { delete static_cast<Lv2Panel*>(ui); }

void portEvent(LV2UI_Handle ui, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
  // Only format 0, a single float, is understood; other formats and sizes are dropped. memcpy
  // reads the float without assuming the buffer's alignment.
  if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  static_cast<Lv2Panel*>(ui)->portEvent(port, value);
}

int idle(LV2UI_Handle ui) {
  static_cast<Lv2Panel*>(ui)->handleEvents();
  // Returning 0 tells the host the UI is still open; this panel never reports itself closed.
  return 0;
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

// The idle interface is the only extension data offered; any other URI, or null, gets null.
const void* extensionData(const char* uri) {
  return uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

}  // namespace tamzor::lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  return index == 0 ? &tamzor::lv2::kDescriptor : nullptr;
}
