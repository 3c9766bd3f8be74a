// SPDX-License-Identifier: GPL-3.0-or-later
// Image decoding and bitmap reference counting.
#include <gtest/gtest.h>

#include "gui/CBitmap.h"
#include "gui/ImageDecoding.h"
#include "tests/support/TestImages.h"

using testimages::makeBitmap;
using testimages::makePng;
using testimages::pixelAt;
using testimages::Rgba;

namespace {

// pixelAt packs alpha in the top byte, then red, green and blue: the opaque 200, 100, 50 gives
// 0xffc86432.
TEST(PngDecoding, EightBitPixelsArePremultiplied) {
  const auto png = makePng(3, 2, 8, [](int x, int y) {
    if (x == 0) return Rgba{200, 100, 50, 255};               // opaque
    if (x == 1) return Rgba{200, 100, 50, 128};               // half transparent
    // The colour channels are nonzero here, so the all-zero pixel at (2, 1) shows
    // premultiplication by alpha 0 rather than a blank source.
    return Rgba{static_cast<std::uint16_t>(y), 255, 255, 0};  // transparent
  });
  const auto surface = gui::decodePng(png.data(), png.size());
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->width(), 3);
  EXPECT_EQ(surface->height(), 2);
  EXPECT_EQ(pixelAt(*surface, 0, 0), 0xffc86432u);
  // 200 * 128 / 255 = 100.39, 100 * 128 / 255 = 50.2, 50 * 128 / 255 = 25.1
  EXPECT_EQ(pixelAt(*surface, 1, 1), 0x80643219u);
  EXPECT_EQ(pixelAt(*surface, 2, 1), 0x00000000u);
}

TEST(PngDecoding, SixteenBitChannelsAreReducedToTheirHighByte) {
  const auto png = makePng(1, 2, 16, [](int, int y) {
    // The high byte is taken without rounding: 0x12ff gives 0x12, not 0x13, and 0x0080 gives 0x00.
    return y == 0 ? Rgba{0x12ff, 0xab01, 0x0080, 0xffff} : Rgba{0xffff, 0xffff, 0xffff, 0xffff};
  });
  const auto surface = gui::decodePng(png.data(), png.size());
  ASSERT_TRUE(surface);
  EXPECT_EQ(pixelAt(*surface, 0, 0), 0xff12ab00u);
  EXPECT_EQ(pixelAt(*surface, 0, 1), 0xffffffffu);
}

TEST(PngDecoding, BadDataIsRefused) {
  const auto png = makePng(4, 4, 8, [](int, int) { return Rgba{1, 2, 3, 4}; });
  const std::vector<unsigned char> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
  EXPECT_FALSE(gui::decodePng(nullptr, 0));
  EXPECT_FALSE(gui::decodePng(garbage.data(), garbage.size()));
  // The valid stream is cut at 8 bytes, at 30 bytes, and 14 bytes short of its end, and each of
  // these must be refused rather than decoded in part.
  for (std::size_t cut : {std::size_t{8}, std::size_t{30}, png.size() - 14})
    EXPECT_FALSE(gui::decodePng(png.data(), cut)) << "cut at " << cut;
  auto corrupt = png;
  corrupt[45] ^= 0xff;  // inside the image data: checksum mismatch
  EXPECT_FALSE(gui::decodePng(corrupt.data(), corrupt.size()));
}

TEST(BitmapDecoding, BottomUpRowsWithPaddingReadOpaque) {
  // Width 3 needs one byte of padding per row.
  const auto bmp = makeBitmap(3, 2, [](int x, int y) {
    // Every source alpha is 0, yet the decoded pixels carry 0xff, so stored alpha is ignored; red
    // 10 * x + y and green 100 + y make each position traceable, as (2, 1) gives 0x15 and 0x65.
    return Rgba{static_cast<std::uint16_t>(10 * x + y), static_cast<std::uint16_t>(100 + y), 7, 0};
  });
  const auto surface = gui::decodeBitmap(bmp.data(), bmp.size());
  ASSERT_TRUE(surface);
  EXPECT_EQ(pixelAt(*surface, 0, 0), 0xff006407u);
  EXPECT_EQ(pixelAt(*surface, 2, 1), 0xff156507u);
  // Without the file header (as a bitmap resource stores it).
  const std::vector<unsigned char> resource(bmp.begin() + 14, bmp.end());
  // Decoding without the 14-byte file header gives the same pixels, so both layouts are accepted.
  const auto fromResource = gui::decodeBitmap(resource.data(), resource.size());
  ASSERT_TRUE(fromResource);
  EXPECT_EQ(pixelAt(*fromResource, 2, 1), 0xff156507u);
}

TEST(BitmapDecoding, UnsupportedOrShortDataIsRefused) {
  auto bmp = makeBitmap(4, 4, [](int, int) { return Rgba{1, 2, 3, 255}; });
  EXPECT_FALSE(gui::decodeBitmap(bmp.data(), bmp.size() - 1));
  EXPECT_FALSE(gui::decodeBitmap(bmp.data(), 20));
  auto eightBit = bmp;
  // Offset 28 is the info header's bits-per-pixel field, and 8 bits per pixel is refused.
  eightBit[28] = 8;
  EXPECT_FALSE(gui::decodeBitmap(eightBit.data(), eightBit.size()));
  auto compressed = bmp;
  // Offset 30 is the compression field, and a nonzero value is refused.
  compressed[30] = 1;
  EXPECT_FALSE(gui::decodeBitmap(compressed.data(), compressed.size()));
  auto huge = bmp;
  huge[21] = 0x7f;  // width in the billions
  EXPECT_FALSE(gui::decodeBitmap(huge.data(), huge.size()));
}

// Number 7 has both kinds, and its 5×6 PNG wins over the 9×9 bitmap; number 9 has only a
// three-byte PNG that fails, and number 10 has nothing, so both end up empty with zero size.
TEST(CBitmapTest, LoadsThePngOfANumberBeforeTheBitmapOfThatNumber) {
  testimages::ResourceTable table;
  table.addPng(7, makePng(5, 6, 8, [](int, int) { return Rgba{1, 1, 1, 255}; }));
  table.addBitmap(7, makeBitmap(9, 9, [](int, int) { return Rgba{1, 1, 1, 255}; }));
  table.addBitmap(8, makeBitmap(9, 4, [](int, int) { return Rgba{1, 1, 1, 255}; }));
  table.addPng(9, {1, 2, 3});
  auto* png = new CBitmap(7);
  auto* bitmap = new CBitmap(8);
  auto* broken = new CBitmap(9);
  auto* missing = new CBitmap(10);
  EXPECT_EQ(png->getWidth(), 5);
  EXPECT_EQ(png->getHeight(), 6);
  EXPECT_EQ(bitmap->getWidth(), 9);
  EXPECT_EQ(bitmap->getHeight(), 4);
  for (CBitmap* empty : {broken, missing}) {
    EXPECT_FALSE(empty->isLoaded());
    EXPECT_EQ(empty->getWidth(), 0);
    EXPECT_EQ(empty->getHeight(), 0);
  }
  // These objects are released through forget, not delete, as the reference counting below
  // requires.
  for (CBitmap* b : {png, bitmap, broken, missing}) b->forget();
}

TEST(CBitmapTest, LivesUntilTheLastReferenceIsGivenBack) {
  const int before = CBitmap::liveCount();
  // A new bitmap starts with one reference, so two remember calls make three, and only the third
  // forget removes it from liveCount.
  auto* bitmap = new CBitmap(gui::PixelImage{});
  bitmap->remember();
  bitmap->remember();
  EXPECT_EQ(bitmap->referenceCount(), 3);
  bitmap->forget();
  bitmap->forget();
  EXPECT_EQ(CBitmap::liveCount(), before + 1);
  bitmap->forget();
  EXPECT_EQ(CBitmap::liveCount(), before);
}

}  // namespace
