// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in memory: rows of 32-bit pixels, top row first, no padding.
// Each pixel is 0xAARRGGBB with premultiplied alpha (every colour channel is
// at most the alpha). In memory on a little-endian machine the bytes read
// B, G, R, A: the layout both cairo's ARGB32 images and Windows' 32-bit
// device-independent bitmaps use, so either platform can show it unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gui {

class PixelImage {
public:
  PixelImage() = default;
  // A picture of the given size, every pixel `fill` (transparent black by default).
  PixelImage(int width, int height, std::uint32_t fill = 0)
      : w(width > 0 && height > 0 ? width : 0),
        h(width > 0 && height > 0 ? height : 0),
        data(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  int width() const { return w; }
  int height() const { return h; }
  bool isEmpty() const { return data.empty(); }

  std::uint32_t* row(int y) { return data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w); }
  const std::uint32_t* row(int y) const {
    return data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
  }
  std::uint32_t& at(int x, int y) { return row(y)[x]; }
  std::uint32_t at(int x, int y) const { return row(y)[x]; }

  const std::uint32_t* pixels() const { return data.data(); }
  std::size_t pixelCount() const { return data.size(); }

  friend bool operator==(const PixelImage&, const PixelImage&) = default;

private:
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> data;
};

}  // namespace gui
