// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDrawContext.h"

#include "CBitmap.h"
#include "Compositor.h"

namespace {
// Fill for areas that the background does not cover.
constexpr std::uint32_t kOpaqueBlack = 0xff000000u;
}

// The clip starts as the whole target.
CDrawContext::CDrawContext(gui::PixelImage& target_) : target(target_), clip{0, 0, target_.width(), target_.height()} {}

void CDrawContext::clipTo(const CRect& area) {
  const CRect whole{0, 0, target.width(), target.height()};
  // Intersecting with the target keeps every later draw inside the picture.
  clip = area.isEmpty() ? whole : area.intersection(whole);
}

void CDrawContext::copyOpaque(const CBitmap& bitmap, CPoint origin) {
  // An empty bitmap draws nothing.
  if (!bitmap.isLoaded()) return;
  gui::copyPixels(target, bitmap.pixels(), origin, clip);
}

void CDrawContext::blend(const CBitmap& bitmap, const CRect& destination, int sourceTop) {
  if (!bitmap.isLoaded() || destination.isEmpty()) return;
  gui::blendPixels(target, bitmap.pixels(), destination, sourceTop, clip);
}

// Only the part of `area` inside the current clip is filled.
void CDrawContext::clear(const CRect& area) { gui::fillRect(target, area, clip, kOpaqueBlack); }
