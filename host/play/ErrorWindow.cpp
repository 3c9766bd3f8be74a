// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/ErrorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "TamzorIdentityValues.h"
#include "host/play/TopLevelWindow.h"

namespace tamzor::play {

namespace {

// Pixel sizes of the window's padding and of the Close button.
constexpr int margin = 16;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 28;
const char* const buttonLabel = "Close";

// Splits on '\n', keeping empty pieces: "a\n" gives {"a", ""} and an empty message gives one empty
// line, so there is always at least one line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The width in pixels of the text drawn in this font.
int textWidth(XFontStruct* font, const std::string& text) {
  return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

struct Layout {
  int width = 0;
  int height = 0;
  int lineHeight = 0;
  XRectangle button{};
};

// Width is the widest line plus two margins, clamped to at least 360 and at most the screen width
// less 40 (never below 360): a 500-pixel line on a 1920 screen gives 532. With ascent 10 and
// descent 3, lineHeight is 16; two lines give a text height of 3 × 16 + 8 = 56 and a window height
// of 16 + 56 + 16 + 28 + 16 = 132. The button sits in the bottom-right corner, one margin in.
Layout layOut(XFontStruct* font, const std::vector<std::string>& lines, int screenWidth) {
  Layout layout;
  layout.lineHeight = font->ascent + font->descent + 3;
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, textWidth(font, line));
  layout.width = std::clamp(widest + 2 * margin, 360, std::max(360, screenWidth - 40));
  // The heading, half a line, the message.
  const int textHeight = static_cast<int>(lines.size() + 1) * layout.lineHeight + layout.lineHeight / 2;
  layout.height = margin + textHeight + margin + buttonHeight + margin;
  layout.button = XRectangle{static_cast<short>(layout.width - margin - buttonWidth),
                             static_cast<short>(layout.height - margin - buttonHeight),
                             static_cast<unsigned short>(buttonWidth), static_cast<unsigned short>(buttonHeight)};
  return layout;
}

void draw(Display* display, Window window, GC gc, XFontStruct* font, const Layout& layout, const std::string& heading,
          const std::vector<std::string>& lines) {
  XClearWindow(display, window);
  // X draws text from its baseline, so the first line's baseline sits one ascent below the top
  // margin.
  int baseline = margin + font->ascent;
  // The heading in a heavier stroke: drawn twice, a pixel apart.
  for (int dx = 0; dx < 2; ++dx)
    XDrawString(display, window, gc, margin + dx, baseline, heading.data(), static_cast<int>(heading.size()));
  // Half a line of space after the heading, matching the half line counted in layOut's text
  // height.
  baseline += layout.lineHeight + layout.lineHeight / 2;
  for (const std::string& line : lines) {
    XDrawString(display, window, gc, margin, baseline, line.data(), static_cast<int>(line.size()));
    baseline += layout.lineHeight;
  }
  const XRectangle& b = layout.button;
  XDrawRectangle(display, window, gc, b.x, b.y, b.width, b.height);
  const std::string label = buttonLabel;
  const int labelX = b.x + (b.width - textWidth(font, label)) / 2;
  // Places the baseline so that the label's ascent and descent are centred on the button's middle.
  const int labelY = b.y + (b.height + font->ascent - font->descent) / 2;
  XDrawString(display, window, gc, labelX, labelY, label.data(), static_cast<int>(label.size()));
}

// Half-open bounds: the right and bottom edges are outside.
bool inside(const XRectangle& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace

// Blocks in XNextEvent until one of the close conditions ends the loop, then frees the font, the
// window and the display connection before returning true.
bool showErrorWindow(const std::string& message) {
  const char* displayName = std::getenv("DISPLAY");
  if (displayName == nullptr || *displayName == '\0') return false;
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) return false;

  const int screen = DefaultScreen(display);
  const GC gc = DefaultGC(display, screen);
  // The metrics of the default GC's font drive both layout and drawing; XFreeFontInfo frees them
  // at the end.
  XFontStruct* font = XQueryFont(display, XGContextFromGC(gc));
  if (font == nullptr) {
    XCloseDisplay(display);
    return false;
  }
  const std::string heading = std::string(TAMZOR_IDENTITY_PRODUCT_TITLE) + " could not start";
  const std::vector<std::string> lines = linesOf(message);
  const Layout layout = layOut(font, lines, DisplayWidth(display, screen));

  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 80, 80,
                                            static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height),
                                            0, BlackPixel(display, screen), WhitePixel(display, screen));
  // The atom it returns is the one the ClientMessage case compares against.
  const Atom deleteWindow = dressTopLevelWindow(display, window, layout.width, layout.height);
  XSelectInput(display, window,
               ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  XMapRaised(display, window);

  bool pressedOnButton = false;
  bool destroyed = false;
  for (bool open = true; open;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        // Only the last Expose of a series redraws, so the whole window is drawn once per series
        // rather than once per damaged area.
        if (event.xexpose.count == 0) draw(display, window, gc, font, layout, heading, lines);
        break;
      case KeyPress: {
        // Index 0 takes the unshifted keysym, so Shift does not change which keys close the
        // window.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) open = false;
        break;
      }
      case ButtonPress:
        // Both press and release must be Button1 inside the button: pressing on it and releasing
        // elsewhere closes nothing.
        pressedOnButton = event.xbutton.button == Button1 && inside(layout.button, event.xbutton.x, event.xbutton.y);
        break;
      case ButtonRelease:
        if (pressedOnButton && event.xbutton.button == Button1 &&
            inside(layout.button, event.xbutton.x, event.xbutton.y))
          open = false;
        pressedOnButton = false;
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) open = false;
        break;
      // The window is already gone, so it is not destroyed again after the loop.
      case DestroyNotify:
        destroyed = true;
        open = false;
        break;
      default:
        break;
    }
  }
  // A null name list and a count of 1 free just the structure XQueryFont returned.
  XFreeFontInfo(nullptr, font, 1);
  if (!destroyed) XDestroyWindow(display, window);
  XCloseDisplay(display);
  return true;
}

}  // namespace tamzor::play
