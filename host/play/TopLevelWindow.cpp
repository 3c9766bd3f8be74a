// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/TopLevelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "TamzorIdentityValues.h"

namespace tamzor::play {

namespace {

constexpr int iconSize = 32;

// The window's icon, drawn here: the head's black front with its gold
// piping and a row of cream knobs. ARGB pixels as _NET_WM_ICON wants them
// (width, height, then the pixels, each in a long).
std::vector<unsigned long> iconPixels() {
  std::vector<unsigned long> data{iconSize, iconSize};
  for (int y = 0; y < iconSize; ++y) {
    for (int x = 0; x < iconSize; ++x) {
      unsigned long colour = 0xFF1A1A1A;  // tolex
      const bool edge = x < 2 || y < 6 || x >= iconSize - 2 || y >= iconSize - 6;
      const bool piping = !edge && (y == 7 || y == iconSize - 8);
      if (edge) colour = 0x00000000;
      if (piping) colour = 0xFFC8A04A;
      for (int knob = 0; knob < 4; ++knob) {
        const int cx = 6 + knob * 7, cy = 16;
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 5) colour = 0xFFEDE3C8;
      }
      data.push_back(colour);
    }
  }
  return data;
}

}  // namespace

Atom dressTopLevelWindow(Display* display, Window window, int width, int height) {
  XStoreName(display, window, TAMZOR_IDENTITY_PRODUCT_TITLE);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const std::string title = TAMZOR_IDENTITY_PRODUCT_TITLE;
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XClassHint classHint{const_cast<char*>("tamzor"), const_cast<char*>("Tamzor")};
  XSetClassHint(display, window, &classHint);

  // A fixed size: the same least and largest size.
  XSizeHints* sizes = XAllocSizeHints();
  sizes->flags = PMinSize | PMaxSize;
  sizes->min_width = sizes->max_width = width;
  sizes->min_height = sizes->max_height = height;
  XSetWMNormalHints(display, window, sizes);
  XFree(sizes);

  const std::vector<unsigned long> icon = iconPixels();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));

  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  return deleteWindow;
}

}  // namespace tamzor::play
