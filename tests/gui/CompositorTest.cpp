// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own composition: the rounding of the alpha arithmetic, the
// blend at the alpha extremes, clipping at the picture's edges, and the
// choice of a film-strip frame.
#include <gtest/gtest.h>

#include "gui/Compositor.h"
#include "gui/PixelArithmetic.h"

namespace {

using gui::PixelImage;

TEST(PixelArithmetic, MultiplyByAlphaIsTheCorrectlyRoundedQuotient) {
  for (std::uint32_t x = 0; x < 256; ++x)
    for (std::uint32_t a = 0; a < 256; ++a)
      ASSERT_EQ(gui::multiplyByAlpha(x, a), (2 * x * a + 255) / 510) << x << " * " << a;
}

TEST(PixelArithmetic, PremultiplyAndReduce) {
  EXPECT_EQ(gui::premultipliedPixel(200, 100, 50, 255), 0xffc86432u);
  EXPECT_EQ(gui::premultipliedPixel(200, 100, 50, 0), 0x00000000u);
  // 200 * 128 / 255 = 100.39, 100 * 128 / 255 = 50.2, 255 * 1 / 255 = 1
  EXPECT_EQ(gui::premultipliedPixel(200, 100, 255, 128), 0x80643280u);
  EXPECT_EQ(gui::premultipliedPixel(255, 255, 255, 1), 0x01010101u);
  EXPECT_EQ(gui::reduceToEightBits(0x12ff), 0x12);
  EXPECT_EQ(gui::reduceToEightBits(0x00ff), 0x00);
  EXPECT_EQ(gui::reduceToEightBits(0xffff), 0xff);
}

TEST(PixelArithmetic, BlendOverAtTheAlphaExtremesAndBetween) {
  const struct {
    std::uint32_t source, destination, expected;
  } cases[] = {
      {0x00000000u, 0xff123456u, 0xff123456u},  // transparent: unchanged
      {0xff654321u, 0xff123456u, 0xff654321u},  // opaque: replaced
      {0xffffffffu, 0x00000000u, 0xffffffffu},
      {0x80808080u, 0xffff0000u, 0xffff8080u},  // white at 128 over red: 128 + 255 * 127 / 255
      {0x80808080u, 0x00000000u, 0x80808080u},  // over nothing
      {0x01010101u, 0xff000000u, 0xff010101u},  // alpha 1: 1 + 0
      {0xfe000000u, 0xffffffffu, 0xff010101u},  // alpha 254 black over white: 255 / 255 rounds to 1
      {0x40102030u, 0x80402010u, 0xa040383cu},  // alpha: 0x40 + 128 * 191 / 255 (95.87 -> 96)
      {0x20ffffffu, 0xff808080u, 0xffffffffu},  // not premultiplied: saturates, no carry
  };
  for (const auto& c : cases)
    EXPECT_EQ(gui::blendOver(c.source, c.destination), c.expected) << std::hex << c.source << " over " << c.destination;
}

// A picture whose pixel value names its position: 0xff00YYXX.
PixelImage numbered(int width, int height) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.at(x, y) = 0xff000000u | static_cast<std::uint32_t>(y << 8 | x);
  return image;
}

// Which target pixels differ from `background`.
std::vector<CPoint> changed(const PixelImage& image, std::uint32_t background) {
  std::vector<CPoint> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.at(x, y) != background) out.push_back(CPoint{x, y});
  return out;
}

TEST(Compositor, FillAndCopyStayInsideTheClipAndThePicture) {
  PixelImage target(6, 4, 0xff0000ffu);
  gui::fillRect(target, CRect{-3, -3, 2, 10}, CRect{0, 1, 6, 4}, 0xff000000u);
  EXPECT_EQ(changed(target, 0xff0000ffu), (std::vector<CPoint>{{0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}));

  PixelImage copy(6, 4, 0xff0000ffu);
  const PixelImage source = numbered(3, 3);
  gui::copyPixels(copy, source, CPoint{4, -1}, CRect{0, 0, 6, 4});  // hangs over the right and top edges
  EXPECT_EQ(changed(copy, 0xff0000ffu), (std::vector<CPoint>{{4, 0}, {5, 0}, {4, 1}, {5, 1}}));
  EXPECT_EQ(copy.at(4, 0), 0xff000100u);                 // source (0, 1)
  EXPECT_EQ(copy.at(5, 1), 0xff000201u);                 // source (1, 2)
  gui::copyPixels(copy, source, CPoint{0, 0}, CRect{});  // an empty clip draws nothing
  EXPECT_EQ(copy.at(0, 0), 0xff0000ffu);
}

TEST(Compositor, BlendTakesTheFilmStripFrameAndNothingOutsideTheSource) {
  // A strip of three 2 x 2 frames.
  const PixelImage strip = numbered(2, 6);
  const struct {
    int sourceTop;
    CRect destination;
    CRect clip;
    std::vector<CPoint> drawn;
    std::uint32_t atFirst;
  } cases[] = {
      {2, {1, 1, 3, 3}, {0, 0, 5, 5}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 0xff000200u},  // frame 1
      {4, {1, 1, 3, 3}, {0, 0, 5, 5}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 0xff000400u},  // the last frame
      {5, {1, 1, 3, 3}, {0, 0, 5, 5}, {{1, 1}, {2, 1}}, 0xff000500u},                  // runs off the strip's end
      {-1, {1, 1, 3, 3}, {0, 0, 5, 5}, {{1, 2}, {2, 2}}, 0xff000000u},                 // starts above it
      {0, {3, 3, 5, 5}, {0, 0, 4, 5}, {{3, 3}, {3, 4}}, 0xff000000u},                  // clipped at the right
      {0, {-1, -1, 1, 1}, {0, 0, 5, 5}, {{0, 0}}, 0xff000101u},                        // hangs over the corner
  };
  for (const auto& c : cases) {
    PixelImage target(5, 5, 0xff0000ffu);
    gui::blendPixels(target, strip, c.destination, c.sourceTop, c.clip);
    const auto drawn = changed(target, 0xff0000ffu);
    EXPECT_EQ(drawn, c.drawn) << "source top " << c.sourceTop;
    if (!drawn.empty()) {
      EXPECT_EQ(target.at(drawn[0].x, drawn[0].y), c.atFirst) << "source top " << c.sourceTop;
    }
  }
}

TEST(Compositor, BlendOfAPictureIsBlendOverAtEveryPixel) {
  const std::uint32_t sources[] = {0x00000000u, 0xff000000u, 0xffffffffu, 0x80404040u,
                                   0x01000000u, 0xfe7f7f7fu, 0x00ffffffu, 0x7f102030u};
  const std::uint32_t targets[] = {0xff0000ffu, 0x00000000u, 0x80800000u, 0xffffffffu};
  PixelImage source(8, 1);
  for (int x = 0; x < 8; ++x) source.at(x, 0) = sources[x];
  for (std::uint32_t background : targets) {
    PixelImage target(8, 1, background);
    gui::blendPixels(target, source, CRect{0, 0, 8, 1}, 0, CRect{0, 0, 8, 1});
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(target.at(x, 0), gui::blendOver(sources[x], background))
          << std::hex << sources[x] << " over " << background;
  }
}

}  // namespace
