// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding of embedded images into premultiplied 32-bit pictures. Both
// answer nothing for data they cannot read.
#pragma once

#include <cstddef>
#include <optional>

#include "PixelImage.h"

namespace gui {

// A PNG file in memory, any colour type and bit depth, decoded to 8 bits per
// channel with alpha (16-bit channels reduced to their high byte) and
// premultiplied with multiplyByAlpha. Every platform's decoder gives the
// same pixels.
std::optional<PixelImage> decodePng(const unsigned char* data, std::size_t size);

// An uncompressed 24- or 32-bit Windows bitmap in memory, with or without the
// 14-byte file header, decoded opaque.
std::optional<PixelImage> decodeBitmap(const unsigned char* data, std::size_t size);

}  // namespace gui
