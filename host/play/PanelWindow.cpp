// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/PanelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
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

struct PanelWindow::X11 {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
};

PanelWindow::PanelWindow(host::Plugin& owner) : plugin(owner) {}

std::unique_ptr<PanelWindow> PanelWindow::open(host::Plugin& plugin, std::string& problem) {
  if ((plugin.effect()->flags & effFlagsHasEditor) == 0) {
    problem = "the plug-in has no panel";
    return nullptr;
  }
  const char* displayName = std::getenv("DISPLAY");
  if (displayName == nullptr || *displayName == '\0') {
    problem = "no display (DISPLAY is not set)";
    return nullptr;
  }
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) {
    problem = "cannot open the display " + std::string(displayName);
    return nullptr;
  }
  std::unique_ptr<PanelWindow> panel(new PanelWindow(plugin));
  panel->x11 = std::make_unique<X11>();
  panel->x11->display = display;

  ERect* rect = nullptr;
  int width = 660, height = 248;
  if (plugin.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect != nullptr) {
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
  panel->x11->window = window;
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

  panel->x11->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &panel->x11->deleteWindow, 1);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XSync(display, False);

  if (plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) != 1) {
    problem = "the plug-in could not open its panel";
    return nullptr;
  }
  panel->editorOpen = true;
  return panel;
}

PanelWindow::~PanelWindow() {
  if (editorOpen) plugin.dispatch(effEditClose);
  if (x11 && x11->display != nullptr) {
    if (x11->window != 0) XDestroyWindow(x11->display, x11->window);
    XCloseDisplay(x11->display);
  }
}

void PanelWindow::pump() {
  Display* display = x11->display;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == x11->deleteWindow) closing = true;
    if (event.type == DestroyNotify && event.xdestroywindow.window == x11->window) {
      closing = true;
      x11->window = 0;
    }
  }
  if (editorOpen && !closing) plugin.dispatch(effEditIdle);
}

}  // namespace tamzor::play
