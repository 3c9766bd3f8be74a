// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing the toolkit does, on a PixelImage: fills, opaque copies and
// blends of (a part of) another picture, each limited to a clip rectangle
// and to the target's bounds. Plain integer code, so every platform composes
// the same pixels; the platforms only show the finished picture.
#pragma once

#include <cstdint>

#include "CGeometry.h"
#include "PixelImage.h"

namespace gui {

// Sets every pixel of `area` inside `clip` to `colour`.
void fillRect(PixelImage& target, const CRect& area, const CRect& clip, std::uint32_t colour);

// Replaces the target's pixels with the source's, alpha included, the
// source's top left corner at `origin`.
void copyPixels(PixelImage& target, const PixelImage& source, CPoint origin, const CRect& clip);

// Blends the source's rows from `sourceTop` on over `destination` (blendOver
// per pixel): destination pixel (x, y) takes source pixel
// (x - destination.left, sourceTop + y - destination.top). Where that lies
// outside the source nothing is drawn.
void blendPixels(PixelImage& target, const PixelImage& source, const CRect& destination, int sourceTop,
                 const CRect& clip);

}  // namespace gui
