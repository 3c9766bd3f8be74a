// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFiles.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artwork {
namespace {

// Writes RGBA rows through libpng, where each row pointer must cover `width` pixels of four
// samples at `depth` bits. It returns true only when every step succeeds and the file also closes
// cleanly.
bool writePng(const std::string& path, int width, int height, int depth, std::vector<png_bytep>& rows) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp back to this setjmp, so this one branch handles both a failed
  // allocation and any error raised later while writing.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  // Level 9 is zlib's strongest compression, which gives the smallest files at the cost of
  // encoding time.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The close result is checked because buffered bytes are only flushed here, and a failed flush
  // means the file is incomplete.
  return std::fclose(file) == 0;
}

// Cairo stores colour already multiplied by alpha, so this divides it back out with rounding. For
// example, channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The min clamps any channel that
// exceeds alpha, and alpha 0 yields 0 instead of dividing by zero.
unsigned char unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  return static_cast<unsigned char>(std::min<std::uint32_t>(255u, (channel * 255u + alpha / 2u) / alpha));
}

}  // namespace

bool writePng8(cairo_surface_t* surface, const std::string& path) {
  // Flushing first makes sure pending drawing has reached the pixel memory before it is read
  // directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // The stride can be wider than width * 4, so rows are located by stride and not by width.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  for (int y = 0; y < height; ++y) {
    // Reading each ARGB32 pixel as a native 32-bit word puts alpha in the top byte, then red,
    // green and blue, whatever the machine's byte order.
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24;
      unsigned char* out =
          &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u];
      out[0] = unpremultiply((p >> 16) & 255u, a);
      out[1] = unpremultiply((p >> 8) & 255u, a);
      out[2] = unpremultiply(p & 255u, a);
      out[3] = static_cast<unsigned char>(a);
    }
  }
  // The row pointers point into `pixels`, which therefore has to stay alive until writePng
  // returns.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u];
  return writePng(path, width, height, 8, rows);
}

// `image.rgba` must hold width * height * 4 samples. Each output row is then width * 8 bytes.
bool writePng16(const DeepImage& image, const std::string& path) {
  // PNG stores 16-bit samples big-endian.
  std::vector<unsigned char> bytes(image.rgba.size() * 2u);
  // For example, the sample 0x1234 becomes the bytes 0x12 followed by 0x34.
  for (std::size_t i = 0; i < image.rgba.size(); ++i) {
    bytes[2 * i] = static_cast<unsigned char>(image.rgba[i] >> 8);
    bytes[2 * i + 1] = static_cast<unsigned char>(image.rgba[i] & 255u);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 8u;
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<std::size_t>(y)] = &bytes[static_cast<std::size_t>(y) * rowBytes];
  return writePng(path, image.width, image.height, 16, rows);
}

// Alpha is discarded and the colour bytes are copied exactly as stored, premultiplied, so the
// output is only right for a surface painted fully opaque.
bool writeBitmap24(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Bitmap rows are padded to a multiple of four bytes. A width of 5 gives 15 + 3 = 18, which
  // masks down to 16; a width of 660 gives 1980, which needs no padding.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3u + 3u) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  // A 14-byte file header and a 40-byte info header come first, and the pixel array starts
  // immediately after them.
  const std::uint32_t offset = 14u + 40u;
  std::vector<unsigned char> file(offset + pixelBytes, 0);
  // Header fields are stored little-endian, low byte first.
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    file[at] = static_cast<unsigned char>(v & 255u);
    file[at + 1] = static_cast<unsigned char>((v >> 8) & 255u);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xffffu);
    put16(at + 2, v >> 16);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, offset + pixelBytes);
  put32(10, offset);
  put32(14, 40);  // info header size
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  put16(26, 1);                                   // planes
  put16(28, 24);                                  // bits per pixel
  put32(30, 0);                                   // uncompressed
  put32(34, pixelBytes);
  // This resolution field is measured in pixels per metre.
  put32(38, 2835);  // 72 dots per inch
  put32(42, 2835);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // Surface row 0 is written to the last file row, because a positive height tells readers the
    // rows run bottom-up.
    unsigned char* out = &file[offset + static_cast<std::size_t>(height - 1 - y) * rowBytes];
    for (int x = 0; x < width; ++x, out += 3) {
      // Bitmap pixels are stored in blue, green, red order.
      out[0] = static_cast<unsigned char>(in[x] & 255u);
      out[1] = static_cast<unsigned char>((in[x] >> 8) & 255u);
      out[2] = static_cast<unsigned char>((in[x] >> 16) & 255u);
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}

// Output size uses integer division, so leftover edge pixels are dropped: 130 / 16 gives 8,
// ignoring 2 columns. `factor` must be at least 1.
DeepImage reduceToDeepImage(cairo_surface_t* surface, int factor) {
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  DeepImage image;
  image.width = cairo_image_surface_get_width(surface) / factor;
  image.height = cairo_image_surface_get_height(surface) / factor;
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u);
  const double count = static_cast<double>(factor * factor);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double sum[4] = {0.0, 0.0, 0.0, 0.0};  // premultiplied r, g, b and alpha, 0..255
      for (int sy = 0; sy < factor; ++sy) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y * factor + sy) * stride);
        for (int sx = 0; sx < factor; ++sx) {
          const std::uint32_t p = row[x * factor + sx];
          sum[0] += static_cast<double>((p >> 16) & 255u);
          sum[1] += static_cast<double>((p >> 8) & 255u);
          sum[2] += static_cast<double>(p & 255u);
          sum[3] += static_cast<double>(p >> 24);
        }
      }
      std::uint16_t* out = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                        static_cast<std::size_t>(x)) *
                                       4u];
      // Premultiplied sums are averaged and then divided by the average alpha, so fully
      // transparent samples do not darken edges. Take factor 2 with one opaque red pixel and three
      // transparent ones: red and alpha both average 63.75, so straight red is 1.0 (65535) and
      // alpha is 16384.
      const double alpha = sum[3] / count;  // 0..255
      for (int c = 0; c < 3; ++c) {
        // The clamp guards against a premultiplied average slightly above alpha, which would
        // otherwise overflow 65535.
        const double straight = alpha > 0.0 ? std::min(1.0, (sum[c] / count) / alpha) : 0.0;
        out[c] = static_cast<std::uint16_t>(std::lround(straight * 65535.0));
      }
      out[3] = static_cast<std::uint16_t>(std::lround(alpha / 255.0 * 65535.0));
    }
  }
  return image;
}

}  // namespace artwork
