// SPDX-License-Identifier: GPL-3.0-or-later
#include "Compositor.h"

#include "PixelArithmetic.h"

namespace gui {
namespace {

// The target's own extent, used as the last clip of each routine below so that row() and the pixel
// indexes never reach outside the picture.
CRect boundsOf(const PixelImage& image) { return CRect{0, 0, image.width(), image.height()}; }

}  // namespace

void fillRect(PixelImage& target, const CRect& area, const CRect& clip, std::uint32_t colour) {
  // intersection answers CRect{} when the rectangles do not overlap, so both loops then run zero
  // times. For example, area {-5, -5, 10, 10} with a wide clip on an 8 by 8 target gives {0, 0, 8,
  // 8}.
  const CRect drawn = area.intersection(clip).intersection(boundsOf(target));
  for (int y = drawn.top; y < drawn.bottom; ++y) {
    std::uint32_t* out = target.row(y);
    for (int x = drawn.left; x < drawn.right; ++x) out[x] = colour;
  }
}

void copyPixels(PixelImage& target, const PixelImage& source, CPoint origin, const CRect& clip) {
  const CRect placed = CRect::fromOriginAndSize(origin.x, origin.y, source.width(), source.height());
  // drawn lies inside placed, so y - origin.y and x - origin.x below stay within the source's rows
  // and columns.
  const CRect drawn = placed.intersection(clip).intersection(boundsOf(target));
  for (int y = drawn.top; y < drawn.bottom; ++y) {
    const std::uint32_t* in = source.row(y - origin.y);
    std::uint32_t* out = target.row(y);
    for (int x = drawn.left; x < drawn.right; ++x) out[x] = in[x - origin.x];
  }
}

void blendPixels(PixelImage& target, const PixelImage& source, const CRect& destination, int sourceTop,
                 const CRect& clip) {
  // The source's extent in target coordinates.
  const CRect sourceArea =
      CRect::fromOriginAndSize(destination.left, destination.top - sourceTop, source.width(), source.height());
  // The source area shifted up by sourceTop picks a band of a stacked picture. With destination
  // {10, 20, 30, 40}, sourceTop 20 and a 20 by 40 source, sourceArea is {10, 0, 30, 40}, and
  // target row 20 reads source row 20.
  const CRect drawn = destination.intersection(sourceArea).intersection(clip).intersection(boundsOf(target));
  for (int y = drawn.top; y < drawn.bottom; ++y) {
    const std::uint32_t* in = source.row(y - sourceArea.top);
    std::uint32_t* out = target.row(y);
    for (int x = drawn.left; x < drawn.right; ++x) {
      // The two shortcuts give exactly what blendOver gives: an opaque pixel
      // replaces, a wholly transparent one leaves the target as it is.
      const std::uint32_t pixel = in[x - sourceArea.left];
      // Alpha 255 means the pixel is opaque, and 0 is transparent black.
      if (pixel >= 0xff000000u) {
        out[x] = pixel;
      } else if (pixel != 0) {
        out[x] = blendOver(pixel, out[x]);
      }
    }
  }
}

}  // namespace gui
