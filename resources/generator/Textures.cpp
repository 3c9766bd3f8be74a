// SPDX-License-Identifier: GPL-3.0-or-later
#include "Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PanelGeometry.h"

namespace artwork {
namespace {

// A grey field of one value per pixel of the region.
struct Field {
  // Row-major grid of width*height values. `at` indexes directly and needs coordinates inside the
  // field. `get` clamps each coordinate to the nearest edge, so a read outside the field repeats
  // the border value.
  int width, height;
  std::vector<double> values;
  double& at(int x, int y) {
    return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  double get(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// Draws one signedUnit value per cell from a Noise seeded with `seed`, in row-major order.
Field randomField(int width, int height, std::uint64_t seed) {
  Field field{width, height, std::vector<double>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  Noise noise(seed);
  for (double& v : field.values) v = noise.signedUnit();
  return field;
}

// Separable box blur: a horizontal pass into `out`, then a vertical pass that reads `out`, so the
// vertical pass must wait until the horizontal one is complete. A radius of 0 makes that pass a
// plain copy, since it divides by 1. Edges use the clamped reads of get: radius 1 at x = 0 reads
// v0, v0, v1 and gives (2*v0 + v1) / 3.
Field boxBlur(const Field& in, int radiusX, int radiusY) {
  Field out = in;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      double sum = 0.0;
      for (int dx = -radiusX; dx <= radiusX; ++dx) sum += in.get(x + dx, y);
      out.at(x, y) = sum / (2 * radiusX + 1);
    }
  Field result = out;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      double sum = 0.0;
      for (int dy = -radiusY; dy <= radiusY; ++dy) sum += out.get(x, y + dy);
      result.at(x, y) = sum / (2 * radiusY + 1);
    }
  return result;
}

// Clamps each channel to 0..1, scales it to 0..255 with rounding and sets alpha to 0xff. For
// example, r = 0.5 gives lround(127.5) = 128. Alpha sits in the top byte of the native 32-bit
// pixel, and with full alpha, premultiplying changes nothing.
std::uint32_t packOpaque(Colour c) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return 0xff000000u | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

template <typename Shade>
void fill(cairo_surface_t* surface, Region region, Shade shade) {
  // cairo needs a flush before its pixel data is touched directly and mark_dirty afterwards. The
  // surface must be a 32-bit-per-pixel image surface that contains the whole region.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < region.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(region.top + y) * stride);
    // shade receives region-local coordinates; the pixel lands at region.left + x, region.top + y.
    for (int x = 0; x < region.width; ++x) row[region.left + x] = packOpaque(shade(x, y));
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

void paintTolex(cairo_surface_t* surface, Region region, std::uint64_t seed) {
  // Leather-like grain: blurred noise lit from above, plus a fine sparkle.
  const Field grain = boxBlur(randomField(region.width, region.height, seed), 1, 1);
  const Field coarse = boxBlur(randomField(region.width, region.height, seed + 1), 3, 3);
  // Three streams seeded seed, seed+1 and seed+2. sparkle is drawn once per pixel inside the
  // shade, so its values follow fill's row-major order.
  Noise sparkle(seed + 2);
  fill(surface, region, [&](int x, int y) {
    // The difference between the pixels above and below lights the grain from above: where the
    // upper neighbour is higher, the pixel brightens.
    const double relief = (grain.get(x, y - 1) - grain.get(x, y + 1)) * 0.10 + coarse.get(x, y) * 0.05;
    const double v = 0.085 + relief + sparkle.signedUnit() * 0.008;
    return Colour{v, v, v * 1.03};
  });
}

void paintBrushedMetal(cairo_surface_t* surface, Region region, Colour base, std::uint64_t seed) {
  // Long horizontal streaks of varying brightness, slightly brighter at the top.
  const Field streaks = boxBlur(randomField(region.width, region.height, seed), 24, 0);
  const Field fine = boxBlur(randomField(region.width, region.height, seed + 1), 4, 0);
  fill(surface, region, [&](int x, int y) {
    // Light falls linearly from 1.08 on the top row to 0.92 on the bottom; with height 101 it is
    // 1.00 at y = 50. max(1, ...) keeps a one-row region from dividing by zero, and products above
    // 1 are clamped by packOpaque.
    const double light = 1.08 - 0.16 * y / std::max(1, region.height - 1);
    const double streak = 1.0 + streaks.get(x, y) * 0.55 + fine.get(x, y) * 0.10;
    return Colour{base.r * light * streak, base.g * light * streak, base.b * light * streak};
  });
}

void paintGrilleCloth(cairo_surface_t* surface, Region region, Colour thread) {
  // Basket weave: 6 x 6 cells alternating between pairs of horizontal and
  // vertical threads, each thread rounded by its lighting.
  constexpr int kCell = 6;
  constexpr int kThread = 3;
  fill(surface, region, [&](int x, int y) {
    // Cell parity picks the thread direction. Because kCell is twice kThread, each cell holds two
    // threads side by side.
    const bool horizontal = ((x / kCell) + (y / kCell)) % 2 == 0;
    const int across = horizontal ? y % kThread : x % kThread;
    const int along = horizontal ? x % kCell : y % kCell;
    // Shading across a thread: across 0, 1 and 2 give sin(pi/6), sin(pi/2) and sin(5pi/6), that is
    // 0.5, 1 and 0.5.
    const double profile = std::sin(kPi * (across + 0.5) / kThread);
    // Threads dip where they pass under the neighbouring cell.
    const double dip = 0.75 + 0.25 * std::sin(kPi * (along + 0.5) / kCell);
    // v runs from about 0.56 (thread edge at a cell end, where dip is about 0.815) to about 0.99.
    // Since x and y are region-local, the weave is anchored at the region's top-left corner.
    const double v = 0.25 + 0.75 * profile * dip;
    return Colour{thread.r * v, thread.g * v, thread.b * v};
  });
}

}  // namespace artwork
