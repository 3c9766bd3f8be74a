// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAnimKnob.h"

#include <cmath>
#include <numbers>

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

// `subImages` is at least 1, so the travel in subImageIndex is never negative.
CAnimKnob::CAnimKnob(const CRect& area, CControlListener* listener, long tag, int subImages_, int heightOfOneImage_,
                     CBitmap* image_, CPoint offset_)
    : CControl(area, listener, tag),
      image(image_),
      subImages(subImages_ > 0 ? subImages_ : 1),
      heightOfOneImage(heightOfOneImage_),
      offset(offset_) {
  // This reference is given back in the destructor.
  if (image != nullptr) image->remember();
}

CAnimKnob::~CAnimKnob() {
  if (image != nullptr) image->forget();
}

// The value is scaled to pixels of the strip, truncated, and divided by the image height. With 5
// images of 40 px and v = 0.6, travel is 160, scaled is 96, and the index is 2. A value of 0 or
// below gives 0.
int CAnimKnob::subImageIndex(float v) const {
  if (heightOfOneImage <= 0) return 0;
  const long travel = static_cast<long>(heightOfOneImage) * (subImages - 1);
  const double scaled = static_cast<double>(v) * static_cast<double>(travel);
  long truncated = 0;
  if (scaled >= static_cast<double>(travel)) {
    truncated = travel;  // 1 and above show the last image
  } else if (scaled > 0.0) {
    truncated = static_cast<long>(scaled);
  }
  const int index = static_cast<int>(truncated / heightOfOneImage);
  return inverseBitmap ? subImages - 1 - index : index;
}

// At v = 0 the angle is 5π/4 (lower left), and it sweeps 3π/2 clockwise to −π/4 at v = 1. y is
// subtracted because screen y grows downward. With width 40 and v = 0.5, the angle is π/2 and the
// point is (20, 0).
CPoint CAnimKnob::pointerPoint(float v) const {
  const double half = getViewSize().width() / 2.0;
  const double angle = 5.0 * std::numbers::pi / 4.0 - 3.0 * std::numbers::pi / 2.0 * static_cast<double>(v);
  return CPoint{static_cast<int>(std::floor(half + half * std::cos(angle) + 0.5)),
                static_cast<int>(std::floor(half - half * std::sin(angle) + 0.5))};
}

// This replaces the plain value check: a value change that rounds to the same pointer point does
// not cause a redraw.
bool CAnimKnob::isDirty() const {
  if (isMarked()) return true;
  return getValue() != getOldValue() && pointerPoint(getValue()) != drawnPointer;
}

void CAnimKnob::drawn() {
  drawnPointer = pointerPoint(getValue());
  markDrawn();
}

void CAnimKnob::draw(CDrawContext& context) {
  if (image != nullptr && heightOfOneImage > 0) {
    const int index = subImageIndex(getValue());
    const CRect& area = getViewSize();
    context.blend(*image, area, offset.y + index * heightOfOneImage);
  }
  // Runs even when nothing is blended, so the mark and the old value are still cleared.
  drawn();
}

void CAnimKnob::leftPress(CPoint where, long buttons) {
  // Only an exact Ctrl+left press resets. Ctrl+Shift+left starts a drag, once the listener has
  // declined the modified press in CControl::mouseDown.
  if (buttons == (kLButton | kControl)) {
    // Back to the default; no drag follows.
    beginEdit();
    // The default is not clamped here.
    setValue(getDefaultValue());
    if (isDirty()) reportValue();
    endEdit();
    return;
  }
  // The frame's knob mode is read when a drag starts, but every drag is linear.
  if (CFrame* owningFrame = getFrame()) (void)owningFrame->getKnobMode();
  startValue = getValue();
  range = (buttons & kShift) ? kFineDragRange : kDragRange;
  pressPoint = where;
  lastPoint = where;
  lastButtons = buttons;
  tracking = true;
  // Paired with the endEdit in mouseUp.
  beginEdit();
}

void CAnimKnob::mouseMoved(CPoint where, long buttons) {
  if (!tracking) return;
  if (where != lastPoint) {
    lastPoint = where;
    const double span = static_cast<double>(getMax()) - static_cast<double>(getMin());
    // Right and up both increase the value: 10 px right plus 10 px up give a distance of 20.
    const double distance = static_cast<double>((where.x - pressPoint.x) - (where.y - pressPoint.y));
    if (buttons != lastButtons) {
      // Re-anchor so that a change of Shift does not make the value jump.
      const double newRange = (buttons & kShift) ? kFineDragRange : kDragRange;
      // Keeps `start + d·span/range` unchanged. With d = 100, span 1 and a range going from 200 to
      // 300, start grows by 100·(1/200 − 1/300) ≈ 0.167, and the value stays at start + 0.5.
      startValue += distance * span * (1.0 / range - 1.0 / newRange);
      range = newRange;
      lastButtons = buttons;
    }
    // `startValue` itself is never clamped, so after dragging past an end, the overshoot must be
    // dragged back before the value moves.
    setValue(static_cast<float>(startValue + distance * span / range));
    bounceValue();
    if (isDirty()) reportValue();
  }
  // Idle work is requested on every move, even one that changes nothing.
  if (CFrame* owningFrame = getFrame()) owningFrame->doIdleStuff();
}

void CAnimKnob::mouseUp(CPoint, long) {
  if (!tracking) return;
  // Cleared before endEdit, so a later mouseUp or abort does not end the edit twice.
  tracking = false;
  endEdit();
}

void CAnimKnob::abortMouseTracking() { mouseUp(lastPoint, 0); }

// A step that leaves the pointer point unchanged is neither reported nor bracketed. beginEdit also
// makes this knob the focus.
void CAnimKnob::stepBy(float step) {
  setValue(getValue() + step);
  bounceValue();
  if (isDirty()) {
    beginEdit();
    reportValue();
    endEdit();
  }
}

bool CAnimKnob::onWheel(CPoint, float distance, long buttons) {
  // Shift gives a tenth of the increment; 0.1 becomes 0.01.
  const float increment = (buttons & kShift) ? getWheelIncrement() * 0.1f : getWheelIncrement();
  stepBy(distance * increment);
  return true;
}

int CAnimKnob::onKeyDown(const CKeyCode& key) {
  const float increment = (key.modifier & kKeyModifierShift) ? getWheelIncrement() * 0.1f : getWheelIncrement();
  switch (key.virt) {
    case kVirtKeyUp:
    case kVirtKeyRight:
      stepBy(increment);
      return kKeyHandled;
    case kVirtKeyLeft:
    case kVirtKeyDown:
      stepBy(-increment);
      return kKeyHandled;
    // Other keys, such as Tab, are left to the frame.
    default:
      return kKeyNotHandled;
  }
}
