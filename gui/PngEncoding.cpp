// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngEncoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace gui {
namespace {

// Closes the file on the early returns. writePngFile releases it for the last close, so that close
// can be checked.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The straight colour of a premultiplied channel, rounded to nearest.
unsigned char unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  // A fully transparent pixel has no colour to recover and is written as zeros.
  if (alpha == 0) return 0;
  // For example, channel 64 with alpha 128 gives (16320 + 64) / 128 = 128. Channel 200 with alpha
  // 100 gives 510, which is clamped to 255.
  const std::uint32_t straight = (channel * 255u + alpha / 2u) / alpha;
  return static_cast<unsigned char>(straight > 255u ? 255u : straight);
}

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteState() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

bool writeRows(PngWriteState& state, std::FILE* file, const PixelImage& picture, bool opaque,
               std::vector<png_bytep>& rows) {
  // png_create_write_struct got no error function, so libpng's default handler jumps back here on
  // an error.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_init_io(state.png, file);
  png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  // With RGB declared, the rows still carry 4 bytes per pixel. The filler setting makes libpng
  // skip the fourth byte.
  if (opaque) png_set_filler(state.png, 0, PNG_FILLER_AFTER);  // the rows keep their alpha byte
  png_write_image(state.png, rows.data());
  png_write_end(state.png, nullptr);
  return true;
}

}  // namespace

bool writePngFile(const PixelImage& picture, const std::string& path) {
  // An empty picture gives false, and no file is created.
  if (picture.isEmpty()) return false;
  // All rows are converted before the file is opened, because whether the picture is opaque
  // depends on every pixel.
  std::vector<unsigned char> rgba(picture.pixelCount() * 4);
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height()));
  bool opaque = true;
  for (int y = 0; y < picture.height(); ++y) {
    unsigned char* out = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width()) * 4;
    rows[static_cast<std::size_t>(y)] = out;
    const std::uint32_t* in = picture.row(y);
    for (int x = 0; x < picture.width(); ++x, out += 4) {
      const std::uint32_t alpha = in[x] >> 24;
      out[0] = unpremultiply((in[x] >> 16) & 0xffu, alpha);
      out[1] = unpremultiply((in[x] >> 8) & 0xffu, alpha);
      out[2] = unpremultiply(in[x] & 0xffu, alpha);
      out[3] = static_cast<unsigned char>(alpha);
      // A single pixel with alpha below 255 keeps the alpha channel in the file.
      opaque = opaque && alpha == 255;
    }
  }
  // Opened in binary mode, so no line endings are translated.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  PngWriteState state;
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.png == nullptr) return false;
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr || !writeRows(state, file.get(), picture, opaque, rows)) return false;
  // Release hands the file over, so a failure when closing, such as buffered data that cannot be
  // written, turns into false.
  return std::fclose(file.release()) == 0;
}

}  // namespace gui
