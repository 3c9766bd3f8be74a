// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>

#include "ImageDecoding.h"

namespace gui {
namespace {

// Header sizes in bytes. The info header may be longer than 40 bytes, as its own size field says,
// but never shorter.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Largest accepted width or height. A row then holds at most 16384 × 4 + 3 bytes, so the size
// arithmetic below stays small.
constexpr std::int32_t kMaxSide = 16384;

// Little-endian: the bytes 36 00 00 00 read as 54.
std::uint32_t readU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t readU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<PixelImage> decodeBitmap(const unsigned char* data, std::size_t size) {
  if (data == nullptr) return std::nullopt;
  // A bitmap resource starts with the info header; a bitmap file puts the
  // file header, with the offset of the pixels, in front of it.
  std::size_t infoAt = 0;
  std::size_t pixelsAt = 0;
  // Without "BM" and a full 14-byte file header, the data is taken as a resource that starts
  // directly with the info header.
  const bool hasFileHeader = size >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M';
  if (hasFileHeader) {
    infoAt = kFileHeaderSize;
    // The pixel offset comes from the file and is checked against `size` before use.
    pixelsAt = readU32(data + 10);
  }
  // Both headers must fit before any of their fields is read.
  if (size < infoAt + kInfoHeaderSize) return std::nullopt;
  const unsigned char* info = data + infoAt;
  const std::uint32_t infoSize = readU32(info);
  const auto width = static_cast<std::int32_t>(readU32(info + 4));
  // A positive height means rows are stored bottom-up; a negative one means top-down.
  const auto signedHeight = static_cast<std::int32_t>(readU32(info + 8));
  const std::uint16_t bitsPerPixel = readU16(info + 14);
  const std::uint32_t compression = readU32(info + 16);
  // Only uncompressed 24- and 32-bit pixels are accepted. The fourth byte of a 32-bit pixel is
  // ignored, and every pixel comes out opaque.
  if (infoSize < kInfoHeaderSize || (bitsPerPixel != 24 && bitsPerPixel != 32) || compression != 0) return std::nullopt;
  if (width <= 0 || width > kMaxSide || signedHeight == 0 || signedHeight < -kMaxSide || signedHeight > kMaxSide)
    return std::nullopt;
  const bool bottomUp = signedHeight > 0;
  const std::int32_t height = bottomUp ? signedHeight : -signedHeight;
  // In a resource, the pixels follow the info header at its stated size.
  if (!hasFileHeader) pixelsAt = infoSize;
  const std::size_t bytesPerPixel = bitsPerPixel / 8u;
  // Rows are padded to a multiple of 4 bytes. A 5-pixel row at 24 bits holds 15 bytes and takes up
  // 16.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~static_cast<std::size_t>(3);
  // The offset is checked before the subtraction so that it cannot wrap. The division avoids
  // overflowing `height * rowBytes`, and `rowBytes` is never zero because `width` is at least 1.
  if (pixelsAt > size || (size - pixelsAt) / rowBytes < static_cast<std::size_t>(height)) return std::nullopt;

  PixelImage image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    // For bottom-up data with height 3, output row 0 reads stored row 2.
    const std::int32_t sourceRow = bottomUp ? height - 1 - y : y;
    const unsigned char* in = data + pixelsAt + static_cast<std::size_t>(sourceRow) * rowBytes;
    std::uint32_t* out = image.row(y);
    // Stored byte order is blue, green, red; it is packed as 0xAARRGGBB with full alpha.
    for (std::int32_t x = 0; x < width; ++x, in += bytesPerPixel)
      out[x] =
          0xff000000u | (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[1]) << 8) | in[0];
  }
  return image;
}

}  // namespace gui
