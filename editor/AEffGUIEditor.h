// SPDX-License-Identifier: GPL-3.0-or-later
// Editor base with a toolkit frame: the panel rectangle, the idle timing that
// mouse-tracking controls rely on, gesture brackets towards the host, key and
// wheel forwarding, and the process-wide knob mode. The panel reaches the
// effect through a PanelLink: over a VST 2.4 effect its own, or one that
// another format hands it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "gui/FrameOwner.h"
#include "editor/ControlUpdates.h"
#include "core/PanelLink.h"
#include "plugin/AEffEditor.h"

class CFrame;

// The host's knob-mode setting, shared by every editor in the process and
// read by the frames; 0 when the library is loaded.
extern std::atomic<VstInt32> knobMode;

class AEffGUIEditor : public AEffEditor {
public:
  // Over a VST 2.4 effect, which the editor registers with.
  explicit AEffGUIEditor(AudioEffect* effect);
  // Over `link` alone (no VST 2.4 effect); the link outlives the editor.
  explicit AEffGUIEditor(tamzor::core::PanelLink& link);
  ~AEffGUIEditor() override;

  bool getRect(ERect** rect) override;
  void idle() override;
  bool onKeyDown(VstKeyCode& keyCode) override;
  bool onKeyUp(VstKeyCode& keyCode) override;
  bool onWheel(float distance) override;
  bool setKnobMode(VstInt32 mode) override;
  void setParameter(VstInt32 index, float value) override;

  virtual void beginEdit(VstInt32 index);
  virtual void endEdit(VstInt32 index);
  // Idle work on behalf of a control that tracks the mouse: at most one full
  // idle step (redraw, one pending paint, the host's idle) about every 50 ms.
  virtual void doIdleStuff();

  CFrame* getFrame() const { return frame; }

protected:
  // What frames made by this editor report back to.
  FrameOwner* frameOwner() { return &frameLink; }

  ERect rect{};
  std::uint32_t lastTicks = 0;
  bool inIdleStuff = false;
  CFrame* frame = nullptr;
  // Control values posted by setParameter for the frame's thread.
  ControlUpdates controlUpdates;
  // What the panel reads and edits.
  tamzor::core::PanelLink& link;

private:
  AEffGUIEditor(std::unique_ptr<tamzor::core::PanelLink> own, AudioEffect* owner);

  class FrameLink final : public FrameOwner {
  public:
    explicit FrameLink(AEffGUIEditor& owner) : editor(owner) {}
    void beginEdit(long tag) override { editor.beginEdit(static_cast<VstInt32>(tag)); }
    void endEdit(long tag) override { editor.endEdit(static_cast<VstInt32>(tag)); }
    void doIdleStuff() override { editor.doIdleStuff(); }
    int getKnobMode() const override { return knobMode.load(std::memory_order_relaxed); }
    void syncControls() override;

  private:
    AEffGUIEditor& editor;
  };
  FrameLink frameLink{*this};
  std::unique_ptr<tamzor::core::PanelLink> ownLink;
  bool threadServicesBegun = false;
};
