// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/vst3/Vst3View.h"

#include <cstring>

#include "dsp/support/FloatingPointScope.h"
#include "plugin/AEffEditor.h"

namespace tamzor::vst3 {

namespace {

#ifdef _WIN32
// The platform type is fixed per build. isPlatformTypeSupported accepts this one alone.
constexpr const char* kPlatformType = kPlatformTypeHWND;
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

// About 30 times a second, as the CLAP plug-in asks its host.
constexpr TimerInterval kIdlePeriodMilliseconds = 30;

}  // namespace

// The view holds a reference on the effect for its whole life, and the destructor releases it.
Vst3View::Vst3View(FUnknown& effect, AEffEditor& panel) : owner(effect), editor(panel) { owner.addRef(); }

Vst3View::~Vst3View() {
  // Closes the panel and stops the timer while the run loop is still held. setFrame(nullptr) then
  // releases the loop and the frame.
  removed();
  setFrame(nullptr);
  owner.release();
}

tresult Vst3View::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  void* found = nullptr;
  // FUnknown is answered with the IPlugView pointer. An unknown id writes null and adds no
  // reference.
  if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPlugViewIid))
    found = static_cast<IPlugView*>(this);
  else if (sameUid(iid, kITimerHandlerIid))
    found = static_cast<ITimerHandler*>(this);
  *object = found;
  if (found == nullptr) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 Vst3View::addRef() { return references.fetch_add(1) + 1; }

uint32 Vst3View::release() {
  const uint32 left = references.fetch_sub(1) - 1;
  // The view deletes itself when the count reaches zero and returns the count after the decrement.
  if (left == 0) delete this;
  return left;
}

tresult Vst3View::isPlatformTypeSupported(FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult Vst3View::attached(void* parent, FIDString type) {
  if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
  // A second attach without removed in between is refused.
  if (open) return kResultFalse;
  const FloatingPointScope floatingPoint;
  open = editor.open(parent);
  if (!open) return kResultFalse;
  // Registers the timer only if a frame already gave a run loop. Otherwise setFrame registers it
  // later.
  if (runLoop != nullptr) runLoop->registerTimer(this, kIdlePeriodMilliseconds);
  return kResultOk;
}

void Vst3View::stopTimer() {
  if (runLoop != nullptr) runLoop->unregisterTimer(this);
}

tresult Vst3View::removed() {
  // Idempotent: a closed view does nothing, which lets the destructor call it safely.
  if (!open) return kResultOk;
  stopTimer();
  editor.close();
  open = false;
  return kResultOk;
}

// The panel takes the mouse only.
tresult Vst3View::onWheel(float) { return kResultFalse; }
tresult Vst3View::onKeyDown(char16, int16, int16) { return kResultFalse; }
tresult Vst3View::onKeyUp(char16, int16, int16) { return kResultFalse; }
tresult Vst3View::onFocus(TBool) { return kResultOk; }

bool Vst3View::panelSize(ViewRect& rect) const {
  ERect* own = nullptr;
  if (!editor.getRect(&own) || own == nullptr) return false;
  // The size comes from the editor's rectangle, moved to the origin. It fails when the editor has
  // no rectangle.
  rect = ViewRect{0, 0, own->right - own->left, own->bottom - own->top};
  return true;
}

tresult Vst3View::getSize(ViewRect* size) {
  if (size == nullptr || !panelSize(*size)) return kInvalidArgument;
  return kResultOk;
}

// The panel has one size.
tresult Vst3View::onSize(ViewRect* newSize) {
  ViewRect own{};
  if (newSize == nullptr || !panelSize(own)) return kInvalidArgument;
  // Accepts only the panel's own width and height.
  return newSize->right - newSize->left == own.right && newSize->bottom - newSize->top == own.bottom ? kResultOk
                                                                                                     : kResultFalse;
}

tresult Vst3View::canResize() { return kResultFalse; }

tresult Vst3View::checkSizeConstraint(ViewRect* rect) {
  ViewRect own{};
  if (rect == nullptr || !panelSize(own)) return kInvalidArgument;
  // Keeps the proposed origin and forces the width and height to the panel's.
  rect->right = rect->left + own.right;
  rect->bottom = rect->top + own.bottom;
  return kResultOk;
}

// The frame offers the host's run loop on Linux; a timer registered with an
// earlier frame's loop goes with it.
tresult Vst3View::setFrame(IPlugFrame* newFrame) {
  if (newFrame == frame) return kResultOk;
  // The timer is stopped on the old loop before that loop is released.
  if (open) stopTimer();
  if (runLoop != nullptr) runLoop->release();
  runLoop = nullptr;
  if (frame != nullptr) frame->release();
  frame = newFrame;
  if (frame == nullptr) return kResultOk;
  frame->addRef();
#ifndef _WIN32
  void* loop = nullptr;
  if (frame->queryInterface(kIRunLoopIid.bytes, &loop) == kResultOk) runLoop = static_cast<IRunLoop*>(loop);
  // A view that is already open moves its timer to the new frame's loop.
  if (open && runLoop != nullptr) runLoop->registerTimer(this, kIdlePeriodMilliseconds);
#endif
  return kResultOk;
}

// The panel's edits run the core's arithmetic in the model's floating-point
// state.
void Vst3View::onTimer() {
  // Guards against a timer tick arriving after the panel has closed.
  if (!open) return;
  const FloatingPointScope floatingPoint;
  editor.idle();
}

}  // namespace tamzor::vst3
