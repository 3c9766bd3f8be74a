// SPDX-License-Identifier: GPL-3.0-or-later
// What the panel needs from the effect it shows, whatever format carries it:
// each parameter's value and display, and the user's edits, bracketed as
// gestures. A format implements it over its core and its host; the panel is
// told of changes through its editor's setParameter(index, value).
#pragma once

namespace tamzor::core {

class PanelLink {
public:
  virtual ~PanelLink() = default;

  // The stored value of parameter `index` (0 outside 0 to 12).
  virtual float value(int index) = 0;
  // Its display, into `text` of kDisplayLength + 1 bytes.
  virtual void displayText(int index, char* text) = 0;
  // A user's edit: begun, its values, ended.
  virtual void beginEdit(int index) = 0;
  virtual void performEdit(int index, float value) = 0;
  virtual void endEdit(int index) = 0;
  // The panel is busy in a loop of its own (tracking the mouse): the host
  // may do its idle work.
  virtual void idle() = 0;
};

}  // namespace tamzor::core
