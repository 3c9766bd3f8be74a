// SPDX-License-Identifier: GPL-3.0-or-later
#include "CControl.h"

#include "CControlListener.h"
#include "CFrame.h"

CControl::CControl(const CRect& area, CControlListener* listener, long tag)
    : CView(area), controlListener(listener), controlTag(tag) {}

void CControl::beginEdit() {
  if (CFrame* owningFrame = getFrame()) {
    // The focus is set before the owner hears of the edit.
    owningFrame->setFocusView(this);
    owningFrame->beginEdit(controlTag);
  }
}

void CControl::endEdit() {
  if (CFrame* owningFrame = getFrame()) owningFrame->endEdit(controlTag);
}

void CControl::mouseDown(CPoint where, long buttons) {
  // Presses without the left button are ignored.
  if (!(buttons & kLButton)) return;
  // A non-zero answer consumes the press. Without a listener, a modified press goes on to
  // leftPress.
  if ((buttons & kModifierButtons) && controlListener != nullptr &&
      controlListener->controlModifierClicked(nullptr, this, buttons) != 0)
    return;
  leftPress(where, buttons);
}

void CControl::bounceValue() {
  // Clamps into [minValue, maxValue]: 1.3 becomes 1.0 with the default range.
  if (value > maxValue) value = maxValue;
  if (value < minValue) value = minValue;
}

void CControl::reportValue() {
  // No draw context is passed.
  if (controlListener != nullptr) controlListener->valueChanged(nullptr, this);
}
