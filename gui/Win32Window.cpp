// SPDX-License-Identifier: GPL-3.0-or-later
#include "Win32Window.h"

#include <windows.h>
#include <windowsx.h>

#include <cwchar>
#include <mutex>
#include <string>

namespace gui {
namespace {

// The window class belongs to this module (the plug-in DLL or a program
// linking the toolkit); its name carries the module's address, so two
// copies of the library in one process never share a class. It is
// registered while windows of it exist and unregistered with the last one, so
// nothing points into a library the host has unloaded. Editors on several
// threads share the count under a lock.
std::mutex classLock;
int windowsAlive = 0;

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&windowsAlive), &module);
  return module;
}

const wchar_t* className() {
  static const std::wstring name = [] {
    wchar_t text[64] = {};
    std::swprintf(text, sizeof text / sizeof text[0], L"TamzorPanel%p", static_cast<void*>(thisModule()));
    return std::wstring(text);
  }();
  return name.c_str();
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Takes a window's share of the class, registering it for the first.
bool takeClass() {
  std::lock_guard lock(classLock);
  if (windowsAlive == 0) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    windowClass.lpszClassName = className();
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++windowsAlive;
  return true;
}

// Gives a window's share back, unregistering the class with the last.
void releaseClass() {
  std::lock_guard lock(classLock);
  if (--windowsAlive == 0) UnregisterClassW(className(), thisModule());
}

long modifiersHeld() {
  long buttons = 0;
  if (GetKeyState(VK_SHIFT) < 0) buttons |= kShift;
  if (GetKeyState(VK_CONTROL) < 0) buttons |= kControl;
  if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
  return buttons;
}

// Buttons and modifiers from a mouse message's key state (logical buttons:
// the system has already exchanged them if the user swapped them).
long buttonsFromKeyState(WPARAM keys) {
  long buttons = 0;
  if (keys & MK_LBUTTON) buttons |= kLButton;
  if (keys & MK_MBUTTON) buttons |= kMButton;
  if (keys & MK_RBUTTON) buttons |= kRButton;
  if (keys & MK_SHIFT) buttons |= kShift;
  if (keys & MK_CONTROL) buttons |= kControl;
  if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
  return buttons;
}

bool translateKey(WPARAM virtualKey, CKeyCode& key) {
  key = CKeyCode{};
  switch (virtualKey) {
    case VK_TAB:
      key.virt = kVirtKeyTab;
      break;
    case VK_LEFT:
      key.virt = kVirtKeyLeft;
      break;
    case VK_UP:
      key.virt = kVirtKeyUp;
      break;
    case VK_RIGHT:
      key.virt = kVirtKeyRight;
      break;
    case VK_DOWN:
      key.virt = kVirtKeyDown;
      break;
    default:
      return false;
  }
  if (GetKeyState(VK_SHIFT) < 0) key.modifier |= kKeyModifierShift;
  if (GetKeyState(VK_MENU) < 0) key.modifier |= kKeyModifierAlternate;
  if (GetKeyState(VK_CONTROL) < 0) key.modifier |= kKeyModifierControl;
  return true;
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  std::intptr_t result = 0;
  if (owner != nullptr && owner->handle(message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<Win32Window> Win32Window::create(HWND__* parent, int width, int height) {
  if (parent == nullptr || !IsWindow(parent)) return nullptr;
  if (!takeClass()) return nullptr;
  auto created = std::unique_ptr<Win32Window>(new Win32Window());
  HWND hwnd = CreateWindowExW(0, className(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height, parent,
                              nullptr, thisModule(), created.get());
  if (hwnd == nullptr) return nullptr;  // the destructor gives the class back
  created->window = hwnd;
  return created;
}

Win32Window::~Win32Window() {
  sink = nullptr;
  if (window != nullptr && IsWindow(window)) {
    // Our window, still alive (its parent has not taken it down): it stops
    // talking to this object, then goes.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  releaseClass();
}

bool Win32Window::handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
  const CPoint where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      paint();
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the picture covers everything
      return true;
    case WM_GETDLGCODE:
      result = DLGC_WANTALLKEYS;  // arrows and tab come here, also inside a host's dialog
      return true;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SetFocus(window);
      if (message == WM_LBUTTONDOWN) {
        SetCapture(window);
        leftDragging = true;
      }
      lastMouse = where;
      if (sink != nullptr) sink->mouseDown(where, buttonsFromKeyState(wParam));
      return true;
    case WM_MOUSEMOVE:
      lastMouse = where;
      if (sink != nullptr) sink->mouseMoved(where, buttonsFromKeyState(wParam));
      return true;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      lastMouse = where;
      if (message == WM_LBUTTONUP) {
        leftDragging = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      if (sink != nullptr) sink->mouseUp(where, buttonsFromKeyState(wParam));
      return true;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse in the middle of a drag: the drag ends
      // here, as if the button had been released.
      if (leftDragging) {
        leftDragging = false;
        if (sink != nullptr) sink->mouseUp(lastMouse, modifiersHeld());
      }
      return true;
    case WM_MOUSEWHEEL: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
      ScreenToClient(window, &screen);
      const float distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
      if (sink != nullptr)
        sink->wheel(CPoint{screen.x, screen.y}, distance, buttonsFromKeyState(GET_KEYSTATE_WPARAM(wParam)));
      return true;
    }
    case WM_KEYDOWN: {
      CKeyCode key;
      if (!translateKey(wParam, key)) return false;
      if (sink != nullptr) sink->keyDown(key);
      return true;
    }
    case WM_DESTROY:
      // Also when the host destroys its window with ours inside.
      leftDragging = false;
      sink = nullptr;
      return false;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window = nullptr;
      return false;
    default:
      return false;
  }
}

void Win32Window::paint() {
  PAINTSTRUCT paintStruct{};
  HDC context = BeginPaint(window, &paintStruct);
  const RECT& r = paintStruct.rcPaint;
  if (sink != nullptr && context != nullptr) {
    paintContext = context;
    sink->exposed(CRect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                        static_cast<int>(r.bottom)});
    paintContext = nullptr;
  }
  EndPaint(window, &paintStruct);
}

void Win32Window::present(const PixelImage& picture, const CRect& area) {
  if (window == nullptr || picture.isEmpty() || area.isEmpty()) return;
  HDC context = static_cast<HDC>(paintContext);
  const bool ownContext = context == nullptr;
  if (ownContext) context = GetDC(window);
  if (context == nullptr) return;
  // A top-down 32-bit DIB over the picture's memory: the bytes B, G, R and
  // an ignored fourth byte are exactly the picture's pixels.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width();
  info.bmiHeader.biHeight = -picture.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int saved = SaveDC(context);
  IntersectClipRect(context, area.left, area.top, area.right, area.bottom);
  SetDIBitsToDevice(context, 0, 0, static_cast<DWORD>(picture.width()), static_cast<DWORD>(picture.height()), 0, 0, 0,
                    static_cast<UINT>(picture.height()), picture.pixels(), &info, DIB_RGB_COLORS);
  RestoreDC(context, saved);
  if (ownContext) ReleaseDC(window, context);
}

bool Win32Window::dispatchPendingPaint(WindowEvents&) {
  // One paint request of any window of this thread, as the editor's idle
  // step does while a control tracks the mouse.
  MSG pending{};
  if (!PeekMessageW(&pending, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) return false;
  DispatchMessageW(&pending);
  return true;
}

bool Win32Window::cursorPosition(CPoint& where, long& buttons) {
  if (window == nullptr) return false;
  POINT cursor{};
  if (!GetCursorPos(&cursor) || !ScreenToClient(window, &cursor)) return false;
  where = CPoint{cursor.x, cursor.y};
  // Physical buttons, exchanged when the user swapped them.
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  buttons = modifiersHeld();
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0) buttons |= kLButton;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) buttons |= kMButton;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0) buttons |= kRButton;
  return true;
}

}  // namespace gui
