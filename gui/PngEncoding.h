// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a picture as a PNG file (8-bit RGBA, colours divided back by the
// alpha), for tools that save what the toolkit draws.
#pragma once

#include <string>

#include "PixelImage.h"

namespace gui {

bool writePngFile(const PixelImage& picture, const std::string& path);

}  // namespace gui
