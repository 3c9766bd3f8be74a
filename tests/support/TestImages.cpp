// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestImages.h"

#include <algorithm>
#include <cstring>

namespace testimages {
namespace {

// lookup is a static function handed to the toolkit and has no object, so it reaches the table
// through this pointer; only the most recently constructed table is seen, and none once it is
// destroyed.
ResourceTable* current = nullptr;

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The CRC-32 of PNG chunks, bit by bit with the reflected polynomial; 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is XORed in only then. The caller
// applies the final inversion.
std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0xffffffffu) {
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// The length field counts the data only, while the checksum covers the four type bytes and the
// data, hence it starts at typeAt.
void appendChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt) ^ 0xffffffffu);
}

// Little-endian, as the bitmap header needs, unlike putBigEndian used for PNG.
void put16(std::vector<unsigned char>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<unsigned char>(v & 0xff);
  out[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

std::vector<unsigned char> makePng(int width, int height, int bitDepth, const Pixels& pixels) {
  // Filter type 0 on every row, the rows stored in uncompressed deflate
  // blocks: a valid PNG file that any decoder reads, made without a library.
  const std::size_t bytesPerChannel = bitDepth == 16 ? 2 : 1;
  std::vector<unsigned char> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixels(x, y);
      for (std::uint16_t channel : {p.r, p.g, p.b, p.a}) {
        if (bytesPerChannel == 2) raw.push_back(static_cast<unsigned char>(channel >> 8));  // big-endian
        raw.push_back(static_cast<unsigned char>(channel & 0xff));
      }
    }
  }
  std::vector<unsigned char> zlib{0x78, 0x01};
  constexpr std::size_t kBlock = 65535;
  // Stored blocks hold at most 65535 bytes; the at == 0 test makes one empty final block when raw
  // is empty, and the break below ends there. A 45 x 2835 strip has rows of 1 + 45 * 4 = 181
  // bytes, 513135 in all: seven full blocks and a last of 54390.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += kBlock) {
    const std::size_t length = std::min(kBlock, raw.size() - at);
    // The first byte of a block is 1 only on the last one, marking it final and stored; the length
    // follows as two little-endian bytes, then its one's complement.
    zlib.push_back(at + length >= raw.size() ? 1 : 0);
    zlib.push_back(static_cast<unsigned char>(length & 0xff));
    zlib.push_back(static_cast<unsigned char>(length >> 8));
    zlib.push_back(static_cast<unsigned char>(~length & 0xff));
    zlib.push_back(static_cast<unsigned char>((~length >> 8) & 0xff));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    if (raw.empty()) break;
  }
  // Adler-32 of the uncompressed rows, which ends the zlib stream big-endian; both sums are
  // reduced modulo 65521 on every byte, so they never overflow.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521u;
    b = (b + a) % 65521u;
  }
  putBigEndian(zlib, (b << 16) | a);

  std::vector<unsigned char> header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {static_cast<unsigned char>(bitDepth), 6, 0, 0, 0});  // RGBA, no interlace

  std::vector<unsigned char> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  appendChunk(out, "IHDR", header);
  appendChunk(out, "IDAT", zlib);
  appendChunk(out, "IEND", {});
  return out;
}

std::vector<unsigned char> makeBitmap(int width, int height, const std::function<Rgba(int, int)>& pixels) {
  // Each row is padded to a multiple of four bytes: a width of 5 takes 15 bytes, rounded to 16;
  // the 660-wide background takes 1980, already a multiple.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t size = 54 + rowBytes * static_cast<std::size_t>(height);
  std::vector<unsigned char> out(size, 0);
  out[0] = 'B';
  out[1] = 'M';
  // File size, pixel data at 54, a 40-byte info header, width, a positive height for bottom-up
  // rows, one plane and 24 bits per pixel; the zero fill leaves compression off.
  put32(out, 2, static_cast<std::uint32_t>(size));
  put32(out, 10, 54);
  put32(out, 14, 40);
  put32(out, 18, static_cast<std::uint32_t>(width));
  put32(out, 22, static_cast<std::uint32_t>(height));
  put16(out, 26, 1);
  put16(out, 28, 24);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so y = 0 lands in the last row of the file; each pixel is written
    // blue, green, red, keeping only the low byte of each channel.
    const std::size_t rowAt = 54 + rowBytes * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixels(x, y);
      out[rowAt + static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(p.b);
      out[rowAt + static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(p.g);
      out[rowAt + static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(p.r);
    }
  }
  return out;
}

ResourceTable::ResourceTable() {
  current = this;
  gui::setImageResourceLookup(lookup);
}

ResourceTable::~ResourceTable() {
  gui::setImageResourceLookup(nullptr);
  current = nullptr;
}

// Any kind other than Png reads the bitmaps; out points into the table's own bytes, valid while
// the table lives and that number is not added again.
bool ResourceTable::lookup(gui::ImageResourceKind kind, int number, gui::ImageResourceBytes& out) {
  if (current == nullptr) return false;
  auto& table = kind == gui::ImageResourceKind::Png ? current->pngs : current->bitmaps;
  const auto it = table.find(number);
  if (it == table.end()) return false;
  out = gui::ImageResourceBytes{it->second.data(), it->second.size()};
  return true;
}

void addPanelImages(ResourceTable& table) {
  auto filmStrip = [](int x, int y) {
    (void)x;
    // The strips are 2835 / 45 = 63 square frames of 45 x 45; y / 45 gives frame k, 0 to 62, on
    // every row of that frame.
    return Rgba{static_cast<std::uint16_t>(y / 45), 0, 0, 255};
  };
  auto twoState = [](int height) {
    return [height](int, int y) {
      // With height 52, rows 0 to 25 are black and rows 26 to 51 white.
      const std::uint16_t v = y < height / 2 ? 0 : 255;
      return Rgba{v, v, v, 255};
    };
  };
  table.addPng(1, makePng(45, 2835, 8, filmStrip));
  table.addPng(2, makePng(45, 2835, 8, filmStrip));
  table.addPng(3, makePng(50, 52, 8, twoState(52)));
  // The one 16-bit image: 8 x 16, black in rows 0 to 7 and white below, with full 65535 alpha.
  table.addPng(4, makePng(8, 16, 16, [](int, int y) {
                 const std::uint16_t v = y < 8 ? 0 : 65535;
                 return Rgba{v, v, v, 65535};
               }));
  table.addPng(5, makePng(50, 52, 8, twoState(52)));
  table.addPng(6, makePng(45, 2835, 8, filmStrip));
  table.addBitmap(128, makeBitmap(660, 248, [](int x, int y) {
                    // Red repeats every 256 columns, green is the row, 0 to 247, and blue stays
                    // 100.
                    return Rgba{static_cast<std::uint16_t>(x % 256), static_cast<std::uint16_t>(y), 100, 255};
                  }));
}

std::uint32_t pixelAt(const gui::PixelImage& picture, int x, int y) { return picture.at(x, y); }

}  // namespace testimages
