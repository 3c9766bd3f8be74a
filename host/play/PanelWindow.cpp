// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/PanelWindow.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gui/X11Window.h"
#include "host/play/TopLevelWindow.h"

namespace tamzor::play {

// Play's own connection to the display, the top-level window, and the atom that the window
// manager's close button sends; the destructor frees the window and the connection.
struct PanelWindow::X11 {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
};

// The strip's child window and what it shows; its clicks wait for the loop.
struct PanelWindow::Strip final : gui::WindowEvents {
  std::unique_ptr<gui::X11Window> window;
  StripView shown;
  // `wanted` is the last view asked for and `shown` is the last one drawn; showStrip draws only
  // when they differ or an expose has cleared `drawn`.
  StripView wanted;
  bool drawn = false;
  // Only the latest click is kept until takeStripClick empties it, so two clicks between looks
  // count as one.
  std::optional<StripControl> clicked;
  // Each wheel event adds one step in its direction, whatever its distance, until takeGateSteps
  // reads and zeroes the sum.
  int gateSteps = 0;

  void draw() {
    // Each draw paints the whole strip from `wanted`, never just a part of it.
    window->present(paintStrip(wanted), CRect::fromOriginAndSize(0, 0, stripWidth, stripHeight));
    shown = wanted;
    drawn = true;
  }
  void mouseDown(CPoint where, long buttons) override {
    // Only the left button counts, and a click outside every control leaves the pending click as
    // it was.
    if ((buttons & kLButton) != 0)
      if (const std::optional<StripControl> control = stripControlAt(where)) clicked = control;
  }
  void mouseMoved(CPoint, long) override {}
  void mouseUp(CPoint, long) override {}
  void wheel(CPoint where, float distance, long) override {
    if (stripControlAt(where) == StripControl::gate) gateSteps += distance > 0.0f ? 1 : -1;
  }
  void keyDown(const CKeyCode&) override {}
  // An expose forces a redraw on the next showStrip, even when the view has not changed.
  void exposed(const CRect&) override { drawn = false; }
};

PanelWindow::PanelWindow(host::Plugin& owner) : plugin(owner) {}

std::unique_ptr<PanelWindow> PanelWindow::open(host::Plugin& plugin, std::string& problem) {
  // The editor flag is checked before the display is touched, so a plug-in without a panel never
  // opens a connection.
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
  // This size is used when effEditGetRect does not answer 1 with a rectangle.
  int width = 660, height = 248;
  if (plugin.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect != nullptr) {
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  }
  const int screen = DefaultScreen(display);
  // The window is the editor's height plus stripHeight tall, so the strip fits under the editor.
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height + stripHeight), 0, BlackPixel(display, screen),
                                            BlackPixel(display, screen));
  panel->x11->window = window;
  // The atom returned here is the one pump compares client messages against to detect the close
  // button.
  panel->x11->deleteWindow = dressTopLevelWindow(display, window, width, height + stripHeight);
  // StructureNotifyMask is what makes the DestroyNotify handled in pump arrive at all.
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  // The window is mapped and synced before its id goes to effEditOpen, so it already exists on the
  // server when the editor uses it.
  XSync(display, False);

  if (plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) != 1) {
    problem = "the plug-in could not open its panel";
    // Returning null destroys the panel, and its destructor destroys the window and closes the
    // display; effEditClose is not sent because editorOpen is still false.
    return nullptr;
  }
  panel->editorOpen = true;

  // The strip: a child of our window under the editor, on a connection of
  // its own as the toolkit's windows are.
  panel->strip = std::make_unique<Strip>();
  panel->strip->window = gui::X11Window::create(window, stripWidth, stripHeight);
  if (!panel->strip->window) {
    // The panel still works without the strip; showStrip, takeStripClick and takeGateSteps then do
    // nothing or return nothing.
    panel->strip.reset();
  } else {
    // The strip window is moved to y equal to the editor's height, which puts it directly under
    // the editor.
    XMoveWindow(display, static_cast<Window>(panel->strip->window->nativeHandle()), 0, height);
    XSync(display, False);
  }
  return panel;
}

PanelWindow::~PanelWindow() {
  // Teardown runs from the inside out: first the strip's child window, then the editor, then
  // play's window and its connection.
  strip.reset();
  if (editorOpen) plugin.dispatch(effEditClose);
  if (x11 && x11->display != nullptr) {
    // The window is 0 when a DestroyNotify has already reported it gone, so it is not destroyed a
    // second time.
    if (x11->window != 0) XDestroyWindow(x11->display, x11->window);
    XCloseDisplay(x11->display);
  }
}

void PanelWindow::pump() {
  Display* display = x11->display;
  // Drains every queued event without blocking, then returns to the loop.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == x11->deleteWindow) closing = true;
    if (event.type == DestroyNotify && event.xdestroywindow.window == x11->window) {
      closing = true;
      x11->window = 0;
    }
  }
  // Once closing, the editor gets no idle time and the strip's events are no longer read.
  if (editorOpen && !closing) plugin.dispatch(effEditIdle);
  if (strip && !closing) strip->window->pumpEvents(*strip);
}

void PanelWindow::showStrip(const StripView& view) {
  if (!strip || closing) return;
  // Meters fall about 70 dB a second at play's 50 looks a second.
  constexpr float fall = 0.85f;
  StripView next = view;
  // The meter holds the larger of the fresh peak and the decayed one: a previous 0.5 against a
  // fresh 0.1 gives 0.425.
  next.inputPeak = std::max(view.inputPeak, strip->wanted.inputPeak * fall);
  next.outputPeak = std::max(view.outputPeak, strip->wanted.outputPeak * fall);
  // Below 1e-4 (-80 dBFS) the peak snaps to zero, so the decay ends and the view stops changing
  // and being redrawn.
  if (next.inputPeak < 1e-4f) next.inputPeak = 0.0f;
  if (next.outputPeak < 1e-4f) next.outputPeak = 0.0f;
  strip->wanted = next;
  if (!strip->drawn || !(strip->wanted == strip->shown)) strip->draw();
}

// Returns the summed steps and resets them to zero in one step; with no strip there are never any
// steps.
int PanelWindow::takeGateSteps() { return strip ? std::exchange(strip->gateSteps, 0) : 0; }

std::optional<StripControl> PanelWindow::takeStripClick() {
  if (!strip) return std::nullopt;
  return std::exchange(strip->clicked, std::nullopt);
}

}  // namespace tamzor::play
