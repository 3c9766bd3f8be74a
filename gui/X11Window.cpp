// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <unistd.h>

#include "X11ErrorTrap.h"

namespace gui {
namespace {

// StructureNotifyMask delivers the DestroyNotify that dispatch uses to set windowGone when the
// host destroys the parent.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask;

// Converts an X event's state bits into toolkit flags. Buttons 1 to 3 become left, middle and
// right, and Mod1 is read as Alt.
long buttonsFromState(unsigned int state) {
  long buttons = 0;
  if (state & Button1Mask) buttons |= kLButton;
  if (state & Button2Mask) buttons |= kMButton;
  if (state & Button3Mask) buttons |= kRButton;
  if (state & ShiftMask) buttons |= kShift;
  if (state & ControlMask) buttons |= kControl;
  if (state & Mod1Mask) buttons |= kAlt;
  return buttons;
}

// Returns the flag for the button that changed in a press or release. Buttons 4 and 5 (the wheel)
// and any higher button give 0.
long buttonBit(unsigned int button) {
  switch (button) {
    case Button1:
      return kLButton;
    case Button2:
      return kMButton;
    case Button3:
      return kRButton;
    default:
      return 0;
  }
}

bool translateKey(XKeyEvent& event, CKeyCode& key) {
  char text[8] = {};
  KeySym sym = NoSymbol;
  // One byte is held back so the text stays null-terminated; length is the number of bytes
  // XLookupString wrote.
  const int length = XLookupString(&event, text, sizeof text - 1, &sym, nullptr);
  key = CKeyCode{};
  switch (sym) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
      key.virt = kVirtKeyTab;
      break;
    case XK_Left:
      key.virt = kVirtKeyLeft;
      break;
    case XK_Up:
      key.virt = kVirtKeyUp;
      break;
    case XK_Right:
      key.virt = kVirtKeyRight;
      break;
    case XK_Down:
      key.virt = kVirtKeyDown;
      break;
    default:
      // Any other key counts only if it produces exactly one byte of text. For example, 'a' gives
      // length 1 and character 97, while a bare Shift gives length 0 and is dropped.
      if (length != 1) return false;
      key.character = static_cast<unsigned char>(text[0]);
      break;
  }
  if (event.state & ShiftMask) key.modifier |= kKeyModifierShift;
  if (event.state & Mod1Mask) key.modifier |= kKeyModifierAlternate;
  if (event.state & ControlMask) key.modifier |= kKeyModifierControl;
  return true;
}

}  // namespace

std::unique_ptr<X11Window> X11Window::create(unsigned long parent, int width, int height) {
  // Each window opens its own connection, so the events, errors and trap entry on it belong to
  // this window alone.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  trapErrorsOf(display);

  // The child takes the parent's visual; a parent that does not exist shows
  // up as a trapped error, and then there is no window.
  XWindowAttributes parentAttributes{};
  Visual* visual = CopyFromParent;
  int depth = CopyFromParent;
  // A zero return leaves the attributes zeroed. The child then copies visual and depth from the
  // parent, and no colormap is set.
  if (XGetWindowAttributes(display, parent, &parentAttributes) != 0) {
    visual = parentAttributes.visual;
    depth = parentAttributes.depth;
  }
  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = parentAttributes.colormap;
  unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel;
  if (parentAttributes.colormap != None) mask |= CWColormap;
  const Window window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask, &attributes);
  XMapWindow(display, window);
  // XSync waits until the server has answered the calls above, so any error they caused is already
  // trapped when takeTrappedError checks.
  XSync(display, False);
  auto created = std::unique_ptr<X11Window>(new X11Window(display, window));
  // The object exists before this check so that its destructor closes the display and releases the
  // trap. windowGone stops it from destroying a window that failed.
  if (takeTrappedError(display)) {
    created->windowGone = true;
    return nullptr;
  }
  {
    // cairo needs a real visual. CopyFromParent falls back to the default visual of the default
    // screen.
    created->target = cairo_xlib_surface_create(
        display, window, visual != CopyFromParent ? visual : DefaultVisual(display, DefaultScreen(display)), width,
        height);
  }
  return created;
}

X11Window::X11Window(Display* display_, unsigned long window_) : display(display_), window(window_) {}

X11Window::~X11Window() {
  // A lost connection is checked first, because every other step below would send requests on it.
  if (connectionLost(display)) {
    // The server went away. Nothing may talk to this connection any more,
    // not even to finish the drawing surface or close the display, which
    // would both try to flush; only the socket is given back.
    close(ConnectionNumber(display));
    releaseErrorsOf(display);
    return;
  }
  // The surface is finished while its window still exists, since finishing flushes drawing into
  // it.
  if (target != nullptr) {
    cairo_surface_finish(target);
    cairo_surface_destroy(target);
  }
  // The window may already be gone with a parent the host destroyed first;
  // the resulting error is trapped.
  if (!windowGone) XDestroyWindow(display, window);
  // The sync makes sure errors from the destroy request arrive while this display is still
  // trapped. releaseErrorsOf runs last for the same reason.
  XSync(display, False);
  XCloseDisplay(display);
  releaseErrorsOf(display);
}

bool X11Window::usable() { return !windowGone && !connectionLost(display); }

void X11Window::present(const PixelImage& picture, const CRect& area) {
  if (!usable() || target == nullptr || picture.isEmpty()) return;
  // The picture's rows are unpadded 32-bit pixels, which is exactly cairo's
  // ARGB32 layout (its stride for 32-bit pixels is always width * 4). Only
  // read here.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels()));
  // The source surface wraps the picture's memory for the length of this call, using the picture's
  // own pixels rather than a copy.
  cairo_surface_t* source = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, picture.width(),
                                                                picture.height(), picture.width() * 4);
  cairo_t* cr = cairo_create(target);
  // SOURCE replaces the window's pixels instead of blending them. The source sits at (0, 0), so
  // picture coordinates equal window coordinates, and the rectangle limits the copy to area.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  // cairo's pending drawing goes onto the connection, and XFlush sends it to the server without
  // waiting for a reply.
  cairo_surface_flush(target);
  XFlush(display);
}

void X11Window::pumpEvents(WindowEvents& events) {
  if (connectionLost(display)) return;
  // The check is repeated on every pass because an IO error inside XPending or a handler marks the
  // connection dead, and after that nothing may touch it.
  while (!connectionLost(display) && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // Of a run of pointer motions only the latest matters.
    if (event.type == MotionNotify) {
      XEvent next;
      while (XPending(display) > 0) {
        XPeekEvent(display, &next);
        // Only back-to-back motions of the same window are merged. For example, queued motions to
        // (1,1), (2,2) and (3,3) give one mouseMoved at (3,3) with the last event's state.
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
        XNextEvent(display, &event);
      }
    }
    dispatch(&event, events);
  }
  // Errors trapped during the pump are cleared here, so a later takeTrappedError on this display
  // does not report them.
  takeTrappedError(display);
}

bool X11Window::dispatchPendingPaint(WindowEvents& events) {
  if (!usable()) return false;
  XEvent event;
  // Only an Expose of this window is removed; other events stay queued in their order.
  if (!XCheckTypedWindowEvent(display, window, Expose, &event)) return false;
  dispatch(&event, events);
  return true;
}

bool X11Window::cursorPosition(CPoint& where, long& buttons) {
  if (!usable()) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  // XQueryPointer returns False when the pointer is on another screen, and then nothing is
  // reported.
  if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
  where = CPoint{x, y};
  buttons = buttonsFromState(mask);
  return true;
}

void X11Window::dispatch(void* raw, WindowEvents& events) {
  XEvent& event = *static_cast<XEvent*>(raw);
  // Events for any other window on this connection are ignored.
  if (event.xany.window != window) return;
  switch (event.type) {
    case Expose:
      events.exposed(
          CRect::fromOriginAndSize(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
      break;
    case ButtonPress: {
      const CPoint where{event.xbutton.x, event.xbutton.y};
      const long held = buttonsFromState(event.xbutton.state);
      // X reports the wheel as presses of button 4 (+1) and button 5 (-1), one notch per press.
      // Their releases map to bit 0 and are dropped.
      if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
        events.wheel(where, event.xbutton.button == Button4 ? 1.0f : -1.0f, held);
      } else if (const long bit = buttonBit(event.xbutton.button)) {
        // X's state lists the buttons held before this event, so the pressed button is added. For
        // example, pressing left while right is held gives kRButton | kLButton.
        events.mouseDown(where, held | bit);
      }
      break;
    }
    case ButtonRelease: {
      const long bit = buttonBit(event.xbutton.button);
      if (bit != 0)
        events.mouseUp(CPoint{event.xbutton.x, event.xbutton.y}, buttonsFromState(event.xbutton.state) & ~bit);
      break;
    }
    case MotionNotify:
      events.mouseMoved(CPoint{event.xmotion.x, event.xmotion.y}, buttonsFromState(event.xmotion.state));
      break;
    case KeyPress: {
      CKeyCode key;
      if (translateKey(event.xkey, key)) events.keyDown(key);
      break;
    }
    case DestroyNotify:
      // From here on, usable() is false and the destructor skips XDestroyWindow.
      if (event.xdestroywindow.window == window) windowGone = true;
      break;
    default:
      break;
  }
}

}  // namespace gui
