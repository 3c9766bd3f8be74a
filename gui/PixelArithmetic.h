// SPDX-License-Identifier: GPL-3.0-or-later
// The integer arithmetic of the toolkit's pictures, the same on every
// platform: premultiplying decoded pixels, reducing 16-bit channels and
// blending one premultiplied pixel over another.
#pragma once

#include <cstdint>

namespace gui {

// x * a / 255 rounded to the nearest integer, for x and a in 0..255. No
// product x * a lies exactly halfway between two multiples of 255, so there
// are no ties to break. (t + (t >> 8)) >> 8 with t = x * a + 128 is the usual
// exact way to compute it without a division.
constexpr std::uint32_t multiplyByAlpha(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 128u;
  return (t + (t >> 8)) >> 8;
}

// A 16-bit channel keeps its high byte.
constexpr std::uint8_t reduceToEightBits(std::uint16_t channel) { return static_cast<std::uint8_t>(channel >> 8); }

// A straight (not premultiplied) 8-bit RGBA pixel as a premultiplied 0xAARRGGBB pixel.
constexpr std::uint32_t premultipliedPixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return (a << 24) | (multiplyByAlpha(r, a) << 16) | (multiplyByAlpha(g, a) << 8) | multiplyByAlpha(b, a);
}

// Porter-Duff "over" of premultiplied pixels: each channel (alpha included)
// becomes s + d * (255 - sa) / 255, the product rounded as in
// multiplyByAlpha. With premultiplied inputs the sum never exceeds 255; a
// source channel above its alpha (not a premultiplied pixel) saturates at
// 255 instead of spilling into the next channel. An opaque source replaces
// the destination; a transparent black one leaves it unchanged.
constexpr std::uint32_t blendOver(std::uint32_t source, std::uint32_t destination) {
  const std::uint32_t inverse = 255u - (source >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t channel = ((source >> shift) & 0xffu) + multiplyByAlpha((destination >> shift) & 0xffu, inverse);
    if (channel > 255u) channel = 255u;
    out |= channel << shift;
  }
  return out;
}

}  // namespace gui
