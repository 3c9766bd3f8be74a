// SPDX-License-Identifier: GPL-3.0-or-later
// A reference-counted image. Whoever creates one holds one reference; every
// further user takes its own with remember() and gives it back with forget().
// The pixels are premultiplied 32-bit ARGB. A bitmap whose resource is
// missing or cannot be decoded is empty: 0 x 0 and draws nothing.
#pragma once

#include "PixelImage.h"

class CBitmap {
public:
  // The PNG resource with this number if there is one, else the bitmap
  // resource with this number.
  explicit CBitmap(int resourceNumber);
  // Takes over a picture (an empty one gives an empty bitmap).
  explicit CBitmap(gui::PixelImage picture);

  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  void remember();
  void forget();
  int referenceCount() const { return references; }

  int getWidth() const { return image.width(); }
  int getHeight() const { return image.height(); }
  bool isLoaded() const { return !image.isEmpty(); }
  const gui::PixelImage& pixels() const { return image; }

  // Bitmaps currently alive in the process; for leak checks.
  static int liveCount();

private:
  ~CBitmap();

  gui::PixelImage image;
  int references = 1;
};
