// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/PanelWindow.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "host/play/TopLevelWindow.h"

namespace tamzor::play {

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
  panel->x11->deleteWindow = dressTopLevelWindow(display, window, width, height);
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
