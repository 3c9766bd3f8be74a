// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's own panel in a top-level X11 window of play's: titled with
// the product's name, the editor's width (660) and its height (248) with
// play's strip under it (tuner, gate, mute and meters, 48 pixels), not
// resizable, with an icon. The editor is opened inside it with effEditOpen,
// like any host does, and kept alive with effEditIdle from the control
// thread's loop; the strip is a child window of play's own, drawn by the
// toolkit. Closing the window (the window manager's close button) asks play
// to quit.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/PixelImage.h"
#include "host/PluginHost.h"
#include "host/play/StripPicture.h"

namespace tamzor::play {

class PanelWindow {
public:
  // Opens the window and the editor in it; nothing, with the reason in
  // `problem`, when there is no display or the plug-in has no editor.
  static std::unique_ptr<PanelWindow> open(host::Plugin& plugin, std::string& problem);
  ~PanelWindow();
  PanelWindow(const PanelWindow&) = delete;
  PanelWindow& operator=(const PanelWindow&) = delete;

  // Handles the window's events and gives the editor its idle time.
  void pump();
  bool closeRequested() const { return closing; }

  // Shows the strip's view (drawn again only when it changed); the meters
  // fall back slowly from their peaks.
  void showStrip(const StripView& view);
  // The switch clicked on the strip since the last look, if any.
  std::optional<StripControl> takeStripClick();
  // Steps of the wheel over the gate's box since the last look (up: +1).
  int takeGateSteps();

private:
  explicit PanelWindow(host::Plugin& owner);

  host::Plugin& plugin;
  struct X11;
  struct Strip;
  std::unique_ptr<X11> x11;
  std::unique_ptr<Strip> strip;
  bool editorOpen = false;
  bool closing = false;
};

}  // namespace tamzor::play
