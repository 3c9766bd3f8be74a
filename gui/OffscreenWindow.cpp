// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffscreenWindow.h"

namespace gui {

// Only the area is kept. The picture is ignored, so tests check which areas were presented.
void OffscreenWindow::present(const PixelImage&, const CRect& area) { presented.push_back(area); }

void OffscreenWindow::pumpEvents(WindowEvents& events) {
  // Every queued expose is handed out before any queued input.
  while (dispatchPendingPaint(events)) {
  }
  // Events queued while dispatching wait for the next pump.
  auto batch = std::move(pending);
  // A moved-from deque is valid but unspecified, so clearing it makes sure that events queued by
  // handlers start a fresh queue.
  pending.clear();
  for (auto& event : batch) event(events);
}

bool OffscreenWindow::dispatchPendingPaint(WindowEvents& events) {
  if (pendingExposes.empty()) return false;
  const CRect area = pendingExposes.front();
  pendingExposes.pop_front();
  events.exposed(area);
  return true;
}

// Always true. The position is (-1, -1) until setCursor is called.
bool OffscreenWindow::cursorPosition(CPoint& where, long& buttons) {
  where = cursor;
  buttons = cursorButtons;
  return true;
}

}  // namespace gui
