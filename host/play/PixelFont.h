// SPDX-License-Identifier: GPL-3.0-or-later
// A small bitmap font for the strip under the panel: 5 x 7 pixel capitals,
// digits and the signs a tuner and a meter need (# + - . and space), drawn
// into a toolkit picture at a whole-number scale. Other characters draw as
// blanks.
#pragma once

#include <cstdint>
#include <string>

#include "gui/CGeometry.h"
#include "gui/PixelImage.h"

namespace tamzor::play {

inline constexpr int glyphWidth = 5;
inline constexpr int glyphHeight = 7;

// The width `text` takes at `scale` (one blank column between glyphs).
int textWidth(const std::string& text, int scale);

// Draws `text` with its top left corner at `origin`, clipped to the picture.
void drawText(gui::PixelImage& picture, const std::string& text, CPoint origin, int scale, std::uint32_t colour);

}  // namespace tamzor::play
