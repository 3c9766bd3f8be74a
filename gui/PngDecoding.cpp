// SPDX-License-Identifier: GPL-3.0-or-later
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ImageDecoding.h"
#include "PixelArithmetic.h"

namespace gui {
namespace {

// Bounds each side before any allocation: at most 16384 * 16384 * 4 = 1073741824 bytes of RGBA. It
// also keeps the casts to int in decodePng within range.
constexpr png_uint_32 kMaxSide = 16384;

// position is the offset of the next unread byte. It never exceeds size, so size - position cannot
// wrap.
struct MemoryReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // png_error calls quietError, which jumps back to the setjmp in readRgba. Past the end of the
  // data, nothing is copied.
  if (length > reader->size - reader->position) png_error(png, "truncated image");
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

// Warnings are dropped, so decoding goes on without printing.
void ignoreWarning(png_structp, png_const_charp) {}

// Bad data is answered with no image, quietly: a plug-in prints nothing into
// its host's output.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Everything that must survive a longjmp out of libpng lives here, created
// before the jump buffer is set.
struct PngDecodeState {
  // The reader lives here so that the pointer handed to png_set_read_fn stays valid for the whole
  // decode.
  MemoryReader reader{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<unsigned char> rgba;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0;
  png_uint_32 height = 0;

  // Runs on every return of decodePng, including after a jump out of readRgba.
  ~PngDecodeState() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

bool readRgba(PngDecodeState& state) {
  // setjmp answers nonzero when quietError jumps back. Any libpng error after this point,
  // truncation included, ends the decode here with false.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_set_read_fn(state.png, &state.reader, readFromMemory);
  png_read_info(state.png, state.info);
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(state.png, state.info, &state.width, &state.height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (state.width == 0 || state.height == 0 || state.width > kMaxSide || state.height > kMaxSide) return false;
  // Palettes, grey below 8 bits and tRNS transparency expand to full channels.
  png_set_expand(state.png);
  png_set_strip_16(state.png);  // 16-bit channels keep their high byte (reduceToEightBits)
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(state.png);
  // Without an alpha channel or tRNS, an opaque alpha byte is appended after each pixel. With
  // tRNS, png_set_expand already makes the alpha.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(state.png, state.info, PNG_INFO_tRNS))
    png_set_add_alpha(state.png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(state.png);
  png_read_update_info(state.png, state.info);
  // After the transforms every pixel must take 4 bytes, for example 400 bytes for a width of 100.
  // Any other layout is refused rather than misread.
  if (png_get_rowbytes(state.png, state.info) != static_cast<png_size_t>(state.width) * 4) return false;
  state.rgba.resize(static_cast<std::size_t>(state.width) * state.height * 4);
  state.rows.resize(state.height);
  for (png_uint_32 y = 0; y < state.height; ++y)
    state.rows[y] = state.rgba.data() + static_cast<std::size_t>(y) * state.width * 4;
  // With interlace handling, this call runs all passes into the rows.
  png_read_image(state.png, state.rows.data());
  png_read_end(state.png, nullptr);
  return true;
}

}  // namespace

std::optional<PixelImage> decodePng(const unsigned char* data, std::size_t size) {
  // The signature is checked before any libpng state is made.
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  // The state's destructor frees the libpng structures on each return below.
  auto state = std::make_unique<PngDecodeState>();
  state->reader = MemoryReader{data, size, 0};
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning);
  if (state->png == nullptr) return std::nullopt;
  state->info = png_create_info_struct(state->png);
  if (state->info == nullptr || !readRgba(*state)) return std::nullopt;

  const int width = static_cast<int>(state->width);
  const int height = static_cast<int>(state->height);
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = state->rows[static_cast<std::size_t>(y)];
    std::uint32_t* out = image.row(y);
    // The bytes come as R, G, B, A. For example, (255, 0, 0, 128) becomes 0x80800000, since
    // multiplyByAlpha(255, 128) = (32768 + 128) >> 8 = 128.
    for (int x = 0; x < width; ++x, in += 4) out[x] = premultipliedPixel(in[0], in[1], in[2], in[3]);
  }
  return image;
}

}  // namespace gui
