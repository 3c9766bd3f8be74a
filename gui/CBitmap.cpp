// SPDX-License-Identifier: GPL-3.0-or-later
#include "CBitmap.h"

#include <atomic>
#include <optional>

#include "ImageDecoding.h"
#include "ImageResources.h"

namespace gui {
namespace {
// Release on store and acquire on load make a lookup installed on one thread visible to bitmaps
// built on another.
std::atomic<ImageResourceLookup> installedLookup{nullptr};
}

void setImageResourceLookup(ImageResourceLookup lookup) { installedLookup.store(lookup, std::memory_order_release); }
ImageResourceLookup imageResourceLookup() { return installedLookup.load(std::memory_order_acquire); }

}  // namespace gui

namespace {
// Constructions minus destructions, from both constructors.
std::atomic<int> bitmapsAlive{0};
}

CBitmap::CBitmap(int resourceNumber) {
  bitmapsAlive.fetch_add(1, std::memory_order_relaxed);
  const gui::ImageResourceLookup lookup = gui::imageResourceLookup();
  // Without a lookup the bitmap is empty but still counted.
  if (lookup == nullptr) return;
  gui::ImageResourceBytes bytes;
  std::optional<gui::PixelImage> decoded;
  // The bitmap resource is tried only when no PNG resource exists. A PNG that fails to decode
  // gives an empty bitmap.
  if (lookup(gui::ImageResourceKind::Png, resourceNumber, bytes)) {
    decoded = gui::decodePng(bytes.data, bytes.size);
  } else if (lookup(gui::ImageResourceKind::Bitmap, resourceNumber, bytes)) {
    decoded = gui::decodeBitmap(bytes.data, bytes.size);
  }
  if (decoded) image = std::move(*decoded);
}

CBitmap::CBitmap(gui::PixelImage picture) : image(std::move(picture)) {
  bitmapsAlive.fetch_add(1, std::memory_order_relaxed);
}

CBitmap::~CBitmap() { bitmapsAlive.fetch_sub(1, std::memory_order_relaxed); }

void CBitmap::remember() { ++references; }

void CBitmap::forget() {
  // The destructor is private, so dropping the last reference is the only way a bitmap is
  // destroyed.
  if (--references == 0) delete this;
}

int CBitmap::liveCount() { return bitmapsAlive.load(std::memory_order_relaxed); }
