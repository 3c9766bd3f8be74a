// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AEffGUIEditor.h"

#include "gui/CFrame.h"
#include "gui/Platform.h"
#include "plugin/AudioEffect.h"
#include "plugin/EffectPanelLink.h"

std::atomic<VstInt32> knobMode{0};

namespace {

constexpr std::uint32_t kIdleSleepMilliseconds = 4;
constexpr std::uint32_t kIdleEarlyMilliseconds = 50;
constexpr std::uint32_t kIdleIntervalMilliseconds = 100;

}  // namespace

// Makes an EffectPanelLink that the editor owns and the private constructor binds `link` to, then
// registers with the effect only once every member is set up.
AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffGUIEditor(std::make_unique<EffectPanelLink>(owner), owner) {
  if (effect != nullptr) effect->setEditor(this);
}

// With no VST 2.4 effect, `effect` stays null, so the destructor has nothing to unregister.
AEffGUIEditor::AEffGUIEditor(tamzor::core::PanelLink& panelLink) : AEffEditor(nullptr), link(panelLink) {
  lastTicks = gui::tickCount();
  // The window system's per-thread services (OLE on Windows) for the
  // editor's lifetime.
  threadServicesBegun = gui::beginThreadServices();
}

// `*own` is bound before `own` is moved into `ownLink`; moving a unique_ptr keeps the same object,
// so `link` stays valid.
AEffGUIEditor::AEffGUIEditor(std::unique_ptr<tamzor::core::PanelLink> own, AudioEffect* owner) : AEffGUIEditor(*own) {
  effect = owner;
  ownLink = std::move(own);
}

// An editor that goes away while still registered (its construction failed
// after registering) takes itself back, so the effect neither tells nor
// deletes it again.
AEffGUIEditor::~AEffGUIEditor() {
  // Ends thread services only if beginning them succeeded, keeping the two calls paired.
  if (threadServicesBegun) gui::endThreadServices();
  if (effect != nullptr && effect->getEditor() == this) effect->setEditor(nullptr);
}

bool AEffGUIEditor::getRect(ERect** out) {
  if (out == nullptr) return false;
  *out = &rect;
  return true;
}

void AEffGUIEditor::idle() {
  // Returns at once while doIdleStuff is inside link.idle(), so an idle call made from there does
  // not reach the frame again.
  if (inIdleStuff || frame == nullptr) return;
  frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) {
  if (frame == nullptr) return false;
  const CKeyCode key{keyCode.character, keyCode.virt, keyCode.modifier};
  // Only kKeyHandled counts as handled; any other result lets the host take the key.
  return frame->onKeyDown(key) == kKeyHandled;
}

// No control handles key releases.
bool AEffGUIEditor::onKeyUp(VstKeyCode&) { return false; }

bool AEffGUIEditor::onWheel(float distance) {
  if (frame == nullptr) return false;
  CPoint where;
  long buttons = 0;
  // Without a cursor position the wheel is reported as not handled.
  if (!frame->cursorPosition(where, buttons)) return false;
  return frame->onWheel(where, distance, buttons);
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
  knobMode.store(mode, std::memory_order_relaxed);
  return true;
}

// Ignores the change here; the control updates through controlUpdates instead.
void AEffGUIEditor::setParameter(VstInt32, float) {}

void AEffGUIEditor::beginEdit(VstInt32 index) { link.beginEdit(index); }

void AEffGUIEditor::endEdit(VstInt32 index) { link.endEdit(index); }

void AEffGUIEditor::doIdleStuff() {
  std::uint32_t now = gui::tickCount();
  // Called early: for example, with lastTicks 1000 and now 940, it sleeps 4 ms, gets 944, which is
  // below 950, and returns. With now 960 it gets 964 and runs.
  if (now < lastTicks) {
    gui::sleepMilliseconds(kIdleSleepMilliseconds);
    now += kIdleSleepMilliseconds;
    if (now < lastTicks - kIdleEarlyMilliseconds) return;
  }
  idle();
  if (frame != nullptr) frame->dispatchPendingPaint();
  // The next full step is due 100 ms after this one.
  lastTicks = now + kIdleIntervalMilliseconds;
  inIdleStuff = true;
  link.idle();
  inIdleStuff = false;
}

void AEffGUIEditor::FrameLink::syncControls() {
  // Posted values wait in controlUpdates while no frame exists.
  if (editor.frame != nullptr) editor.controlUpdates.applyTo(*editor.frame);
}
