// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ControlUpdates.h"

#include "gui/CControl.h"
#include "gui/CFrame.h"

void ControlUpdates::post(int tag, float value) {
  // The range check also keeps the shift below 32 bits.
  if (tag < 0 || tag >= kCapacity) return;
  values[static_cast<std::size_t>(tag)].store(value, std::memory_order_relaxed);
  // The release pairs with applyTo's acquire, so the value is seen once its bit is. A second post
  // before applyTo only overwrites the value.
  pending.fetch_or(std::uint32_t{1} << tag, std::memory_order_release);
}

void ControlUpdates::discard() { pending.exchange(0, std::memory_order_acquire); }

void ControlUpdates::applyTo(CFrame& frame) {
  // Claims every pending bit at once; later posts wait for the next call.
  std::uint32_t bits = pending.exchange(0, std::memory_order_acquire);
  for (int tag = 0; bits != 0; ++tag, bits >>= 1) {
    if (!(bits & 1u)) continue;
    if (CControl* control = frame.findControl(tag))
      control->setValue(values[static_cast<std::size_t>(tag)].load(std::memory_order_relaxed));
  }
}
