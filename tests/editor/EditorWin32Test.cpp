// SPDX-License-Identifier: GPL-3.0-or-later
// The built DLL's editor in a Windows host: a top-level window of the test's
// own, effEditOpen with its handle, real input through SendInput (the input
// back end for the gesture table in EditorGestures.h), a message loop with
// effEditIdle, the window's pixels read back and compared with the
// Linux rendering of the same parameter values, effEditClose. Runs under
// wine64 in a private X server (scripts/lib/test-windows-editor.sh).
#include <gtest/gtest.h>

#include <initguid.h>

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EditorGestures.h"
#include "gui/ImageDecoding.h"
#include "host/PluginHost.h"

namespace {

using tamzor::host::HostRequest;
using tamzor::host::Plugin;
using namespace editortest;

constexpr int kParentWidth = 700, kParentHeight = 320;

LRESULT CALLBACK parentProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makeParent() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = parentProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"TamzorTestHost";
    registered = RegisterClassExW(&windowClass) != 0;
  }
  RECT frame{0, 0, kParentWidth, kParentHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  // Every top-level window needs the desktop window, which wine's
  // explorer.exe makes. Under emulation that process may have ended or may
  // not be up within the time wine gives it, and the window is refused;
  // each new attempt starts it again. A run that found none says so in the
  // words its runner looks for ("no desktop"), and the runner makes the
  // desktop afresh and runs the program again.
  HWND parent = nullptr;
  constexpr int kAttempts = 12;
  for (int attempt = 1; attempt <= kAttempts && parent == nullptr; ++attempt) {
    parent = CreateWindowExW(0, L"TamzorTestHost", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (parent == nullptr) {
      const unsigned long error = GetLastError();
      const HWND desktop = GetDesktopWindow();
      std::fprintf(stderr, "[ desktop  ] no window on attempt %d of %d (error %lu, desktop %p%s); trying again\n",
                   attempt, kAttempts, error, static_cast<void*>(desktop),
                   desktop != nullptr && IsWindow(desktop) ? "" : ", gone");
      Sleep(3000);
    }
  }
  if (parent == nullptr) std::fprintf(stderr, "[ desktop  ] no desktop: no top-level window could be made\n");
  if (parent != nullptr) {
    ShowWindow(parent, SW_SHOW);
    UpdateWindow(parent);
    SetForegroundWindow(parent);
  }
  return parent;
}

int childCount(HWND parent) {
  int count = 0;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) ++count;
  return count;
}

class EditorWin32Test : public ::testing::Test, public InputBackEnd {
protected:
  void SetUp() override {
    // On its runner's last try under emulation, a desktop that wine could
    // not make is no fault of the editor's: the tests are skipped, and once
    // one found none the rest do not wait for it.
    static bool desktopMissing = false;
    const bool skipWithoutDesktop = std::getenv("TAMZOR_SKIP_WITHOUT_DESKTOP") != nullptr;
    if (skipWithoutDesktop && desktopMissing) GTEST_SKIP() << "no desktop to make a host window on";
    parent = makeParent();
    if (parent == nullptr && skipWithoutDesktop) {
      desktopMissing = true;
      GTEST_SKIP() << "no desktop to make a host window on";
    }
    ASSERT_NE(parent, nullptr);
    auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
    ASSERT_TRUE(loaded) << loaded.error;
    plugin = std::move(loaded.plugin);
    ASSERT_EQ(plugin->effect()->flags, 0x31);  // with an editor
  }

  void TearDown() override {
    releaseEverything();
    plugin.reset();
    if (parent != nullptr) DestroyWindow(parent);
    pumpMessages();
  }

  static void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // The host's message loop with effEditIdle about 40 times a second, until
  // `done` holds or `rounds` have passed.
  void pumpUntil(const std::function<bool()>& done, int rounds = 100) override {
    for (int i = 0; i < rounds; ++i) {
      pumpMessages();
      plugin->dispatch(effEditIdle);
      if (done()) return;
      Sleep(25);
    }
  }
  void settle() {
    pumpUntil([] { return false; }, 8);
  }

  bool openEditor() {
    ERect* rect = nullptr;
    if (plugin->dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr) return false;
    if (rect->right - rect->left != kPanelWidth || rect->bottom - rect->top != kPanelHeight) return false;
    const bool opened = plugin->dispatch(effEditOpen, 0, 0, parent) == 1;
    settle();
    return opened;
  }
  HWND editorWindow() const { return GetWindow(parent, GW_CHILD); }

  // Real input at panel coordinates.
  void moveTo(PanelPoint at) {
    POINT screen{at.x, at.y};
    ClientToScreen(parent, &screen);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = screen.x * 65536 / GetSystemMetrics(SM_CXSCREEN) + 1;
    input.mi.dy = screen.y * 65536 / GetSystemMetrics(SM_CYSCREEN) + 1;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    pumpMessages();
  }
  void mouse(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof input);
    pumpMessages();
  }
  void key(WORD virtualKey, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    pumpMessages();
    if (down) held.push_back(virtualKey);
  }
  void releaseEverything() {
    for (WORD k : held) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = k;
      input.ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(1, &input, sizeof input);
    }
    held.clear();
    if (GetAsyncKeyState(VK_LBUTTON) < 0) mouse(MOUSEEVENTF_LEFTUP);
  }
  void click(const Click& click) override {
    const WORD modifier = click.modifier == Modifier::shift     ? VK_SHIFT
                          : click.modifier == Modifier::control ? VK_CONTROL
                                                                : 0;
    moveTo(click.at);
    if (modifier != 0) {
      // Under wine the pointer's move comes back from the X server with the
      // X server's modifier state, which would undo a modifier key sent
      // before it: the loop runs until it is in.
      pumpUntil([] { return false; }, 4);
      key(modifier, true);
    }
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
    if (modifier != 0) key(modifier, false);
  }
  // A drag with a modifier goes as window messages posted to the editor's
  // window, carrying the modifier in their key state: under wine, modifier
  // keys sent with SendInput do not last, as wine takes them from the X
  // server again when the pointer moves.
  void drag(const Drag& drag) override {
    if (drag.modifier != Modifier::none) {
      postedDrag(drag);
      return;
    }
    moveTo(drag.from);
    mouse(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= drag.steps(); ++step) {
      moveTo(drag.after(step));
      plugin->dispatch(effEditIdle);
    }
    mouse(MOUSEEVENTF_LEFTUP);
  }
  void postedDrag(const Drag& drag) {
    const WPARAM modifiers = drag.modifier == Modifier::shift ? MK_SHIFT : MK_CONTROL;
    HWND child = editorWindow();
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON | modifiers, MAKELPARAM(drag.from.x, drag.from.y));
    pumpMessages();
    for (int step = 1; step <= drag.steps(); ++step) {
      const PanelPoint at = drag.after(step);
      PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON | modifiers, MAKELPARAM(at.x, at.y));
      pumpMessages();
      plugin->dispatch(effEditIdle);
    }
    const PanelPoint end = drag.after(drag.steps());
    PostMessageW(child, WM_LBUTTONUP, modifiers, MAKELPARAM(end.x, end.y));
    pumpMessages();
  }
  void wheelNotchUp(PanelPoint at) override {
    moveTo(at);
    mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
  }
  void typeDownArrow() override {
    SetFocus(editorWindow());
    key(VK_DOWN, true);
    key(VK_DOWN, false);
  }
  void press(PanelPoint at) override {
    moveTo(at);
    mouse(MOUSEEVENTF_LEFTDOWN);
  }
  void release() override { mouse(MOUSEEVENTF_LEFTUP); }

  HWND parent = nullptr;
  std::unique_ptr<Plugin> plugin;
  std::vector<WORD> held;
};

// The editor window's pixels as 0xRRGGBB, read back from the screen.
std::vector<std::uint32_t> capture(HWND window) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPanelWidth) * kPanelHeight, 0);
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kPanelWidth;
  info.bmiHeader.biHeight = -kPanelHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, section);
  BitBlt(memory, 0, 0, kPanelWidth, kPanelHeight, source, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* read = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = read[i] & 0xffffffu;
  SelectObject(memory, previous);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return pixels;
}

// Writes 0xRRGGBB pixels as a PNG file with the system's image codecs.
bool writePng(const std::vector<std::uint32_t>& pixels, const std::wstring& path) {
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  bool written = false;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(kPanelWidth, kPanelHeight))) {
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    std::vector<std::uint32_t> copy(pixels);
    written = SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat32bppBGR) &&
              SUCCEEDED(frame->WritePixels(kPanelHeight, kPanelWidth * 4, static_cast<UINT>(copy.size() * 4),
                                           reinterpret_cast<BYTE*>(copy.data()))) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (frame != nullptr) frame->Release();
  if (encoder != nullptr) encoder->Release();
  if (stream != nullptr) stream->Release();
  if (factory != nullptr) factory->Release();
  if (SUCCEEDED(com)) CoUninitialize();
  return written;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST_F(EditorWin32Test, RealInputReachesTheEffectAndTheHost) {
  setStartingValues(*plugin);
  ASSERT_TRUE(openEditor());
  HWND child = editorWindow();
  ASSERT_NE(child, nullptr);
  RECT client{};
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, kPanelWidth);
  EXPECT_EQ(client.bottom, kPanelHeight);
  EXPECT_TRUE(IsWindowVisible(child));

  playGestureTable(*plugin, *this);

  plugin->dispatch(effEditClose);
  pumpMessages();
  EXPECT_EQ(childCount(parent), 0);
}

// The settings file: a name, then INDEX=VALUE for each parameter.
struct Setting {
  std::string name;
  float values[kParameterCount];
};

std::vector<Setting> readSettings(const std::string& path) {
  std::vector<Setting> settings;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Setting setting{};
    words >> setting.name;
    std::string assignment;
    int count = 0;
    while (words >> assignment) {
      const auto equals = assignment.find('=');
      const int index = std::atoi(assignment.substr(0, equals).c_str());
      if (equals == std::string::npos || index < 0 || index >= kParameterCount) continue;
      setting.values[index] = std::strtof(assignment.c_str() + equals + 1, nullptr);
      ++count;
    }
    if (count == kParameterCount) settings.push_back(setting);
  }
  return settings;
}

TEST_F(EditorWin32Test, TheWindowShowsTheLinuxRenderingPixelForPixel) {
  const std::string references = environment("TAMZOR_PANEL_REFERENCES");
  if (references.empty()) GTEST_SKIP() << "TAMZOR_PANEL_REFERENCES names no directory of reference renderings";
  const std::vector<Setting> settings = readSettings(references + "/settings.txt");
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(openEditor());
  HWND child = editorWindow();
  ASSERT_NE(child, nullptr);
  for (const Setting& setting : settings) {
    // Channel first: selecting a channel recalls its remembered knobs, which
    // the following values then replace.
    plugin->setParameter(kChannel, setting.values[kChannel]);
    for (VstInt32 i = 0; i < kParameterCount; ++i) plugin->setParameter(i, setting.values[i]);
    for (VstInt32 i = 0; i < kParameterCount; ++i)
      ASSERT_EQ(plugin->getParameter(i), setting.values[i]) << setting.name << " " << i;
    settle();
    // Hide and show again: the whole window is painted through WM_PAINT.
    ShowWindow(parent, SW_HIDE);
    ShowWindow(parent, SW_SHOW);
    settle();
    const std::vector<std::uint32_t> shown = capture(child);

    std::ifstream file(references + "/" + setting.name + ".png", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto reference = gui::decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(reference) << "no reference rendering " << setting.name;
    ASSERT_EQ(reference->width(), kPanelWidth);
    ASSERT_EQ(reference->height(), kPanelHeight);
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != (reference->pixels()[i] & 0xffffffu);
    EXPECT_EQ(differing, 0) << setting.name << ": pixels differing from the Linux rendering";
    std::printf("[ pixels   ] %-8s %d of %d pixels differ from the Linux rendering\n", setting.name.c_str(), differing,
                static_cast<int>(shown.size()));
    const std::string captures = environment("TAMZOR_PANEL_CAPTURES");
    if (!captures.empty() && setting.name == "readme") {
      const std::string path = captures + "/panel-windows.png";
      EXPECT_TRUE(writePng(shown, std::wstring(path.begin(), path.end())));
    }
  }
  plugin->dispatch(effEditClose);
}

TEST_F(EditorWin32Test, OpenAndCloseCyclesLeaveNoWindowOrGraphicsObject) {
  ASSERT_TRUE(openEditor());
  // The editor's window class, which the library gives back with its last window.
  wchar_t className[128] = {};
  ASSERT_GT(GetClassNameW(editorWindow(), className, 128), 0);
  const auto classModule = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(editorWindow(), GWLP_HINSTANCE));
  plugin->dispatch(effEditClose);
  pumpMessages();
  const DWORD gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  for (int cycle = 0; cycle < 40; ++cycle) {
    ASSERT_TRUE(openEditor());
    ASSERT_EQ(childCount(parent), 1);
    if (cycle % 8 == 0) {
      plugin->setParameter(kDrive, static_cast<float>(cycle) / 40.0f);
      ASSERT_TRUE(openEditor());  // open twice: still one window
      ASSERT_EQ(childCount(parent), 1);
    }
    plugin->dispatch(effEditClose);
    pumpMessages();
    ASSERT_EQ(childCount(parent), 0);
  }
  WNDCLASSEXW unused{};
  unused.cbSize = sizeof unused;
  EXPECT_FALSE(GetClassInfoExW(classModule, className, &unused)) << "the window class is still registered";
  // (wine answers 0 for both counts; Windows counts them.)
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiObjects);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects);
  std::printf("[ objects  ] GDI %lu, USER %lu before and after 40 cycles\n", static_cast<unsigned long>(gdiObjects),
              static_cast<unsigned long>(userObjects));
}

TEST_F(EditorWin32Test, AParentDestroyedBeforeCloseDoesNotHurtTheHost) {
  ASSERT_TRUE(openEditor());
  press(kDriveKnob);  // in the middle of a drag
  pumpUntil([] { return false; }, 3);
  DestroyWindow(parent);
  parent = nullptr;
  release();
  pumpUntil([] { return false; }, 5);
  plugin->dispatch(effEditClose);
  // Every gesture that began has ended.
  int open = 0;
  for (const HostRequest& r : plugin->requests())
    open += (r.opcode == audioMasterBeginEdit) - (r.opcode == audioMasterEndEdit);
  EXPECT_EQ(open, 0);
  // A handle that is no window: no editor window can be made, and the host hears so.
  EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7ff0))), 0);
  plugin->dispatch(effEditIdle);
  plugin->dispatch(effEditClose);
  parent = makeParent();
  ASSERT_TRUE(openEditor());
  plugin->dispatch(effEditClose);
}

TEST_F(EditorWin32Test, ClosingTheEffectWithTheEditorOpenClosesTheEditor) {
  ASSERT_TRUE(openEditor());
  ASSERT_EQ(childCount(parent), 1);
  closeTheEffectMidDrag(*plugin, *this);
  pumpMessages();
  EXPECT_EQ(childCount(parent), 0);
}

}  // namespace
