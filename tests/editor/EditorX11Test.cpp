// SPDX-License-Identifier: GPL-3.0-or-later
// The built plug-in's editor in a real X server, driven like a host drives
// it: a parent window of the host's own, effEditOpen with its id, real input
// through the XTest extension (the input back end for the gesture table in
// EditorGestures.h), effEditIdle pumping, effEditClose.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// AddressSanitizer, as GCC and as clang announce it.
#if defined(__SANITIZE_ADDRESS__)
#define TAMZOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// clang reports AddressSanitizer only through __has_feature, so this branch defines the same macro
// that GCC's __SANITIZE_ADDRESS__ defines above; the server-loss test uses it to turn leak
// checking off.
#define TAMZOR_TEST_ASAN 1
#endif
#endif
#if defined(TAMZOR_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include "EditorGestures.h"
#include "tests/support/X11Windows.h"
#include "tests/support/XvfbServer.h"
#include "host/PluginHost.h"

namespace {

using tamzor::host::Plugin;
using namespace editortest;

// Errors seen on the host's own connection: SetUp sets it to 0 after installing countHostError,
// and tests compare it before and after an action.
int hostErrors = 0;
// Returning instead of exiting lets the process go on; Xlib's default handler would end it.
int countHostError(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}

// One entry per open descriptor of this process, so open/close cycles that left a connection or
// pipe open would raise the count; the iterator's own descriptor is counted in both measurements
// alike.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class EditorX11Test : public ::testing::Test, public InputBackEnd {
protected:
  // One Xvfb server serves every test of the suite; SetUp only checks that it is running, and
  // TearDownTestSuite deletes it.
  static void SetUpTestSuite() { server = new editortest::XvfbServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    // Without a server each test is skipped rather than failed.
    if (!server->running()) GTEST_SKIP() << "no X server for the test: " << server->problem();
    // The plug-in gets only a window id, so DISPLAY tells it which server to connect to; one test
    // unsets it to leave the editor with no display at all.
    setenv("DISPLAY", server->displayName().c_str(), 1);
    display = XOpenDisplay(server->displayName().c_str());
    ASSERT_NE(display, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Fake input goes through XTest, so a server without the extension fails here rather than
    // later.
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    // The handler replaced here is restored in TearDown.
    previousHandler = XSetErrorHandler(countHostError);
    hostErrors = 0;
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 300, 0, 0, 0);
    XMapWindow(display, parent);
    // The parent must exist on the server before its id is handed to the plug-in.
    XSync(display, False);
    auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
    ASSERT_TRUE(loaded) << loaded.error;
    plugin = std::move(loaded.plugin);
  }

  void TearDown() override {
    // The plug-in goes first, so an editor still open is torn down while its parent and the
    // display still exist.
    plugin.reset();
    if (display != nullptr) {
      // Zero when a test has already destroyed the parent.
      if (parent != 0) XDestroyWindow(display, parent);
      XSync(display, False);
      XSetErrorHandler(previousHandler);
      XCloseDisplay(display);
    }
  }

  bool openEditor() {
    ERect* rect = nullptr;
    // The editor is opened only if effEditGetRect answers 1 with a rectangle of exactly the
    // panel's size; otherwise false without opening.
    if (plugin->dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr) return false;
    if (rect->right - rect->left != kPanelWidth || rect->bottom - rect->top != kPanelHeight) return false;
    // On X11 the parent's window id travels as the pointer argument.
    const bool opened = plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1;
    // Five idle rounds let the editor map and draw before the test looks at it.
    pumpUntil([] { return false; }, 5);
    return opened;
  }

  // Calls effEditIdle about 40 times a second until `done` holds (or up to
  // `rounds` times).
  void pumpUntil(const std::function<bool()>& done, int rounds = 100) override {
    // XSync first, so input faked before this round has reached the server when the idle runs.
    for (int i = 0; i < rounds; ++i) {
      XSync(display, False);
      plugin->dispatch(effEditIdle);
      if (done()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  // Gives 0 unless there is exactly one child, so a second window from a double open cannot be
  // mistaken for the editor.
  Window editorWindow() {
    const std::vector<Window> children = testsupport::childrenOf(display, parent);
    return children.size() == 1 ? children[0] : 0;
  }
  int childCount() { return static_cast<int>(testsupport::childrenOf(display, parent).size()); }

  // Real input at panel coordinates.
  void moveTo(PanelPoint at) {
    int rootX = 0, rootY = 0;
    Window ignored = 0;
    // XTest motion takes root coordinates, so the panel point is translated from the parent
    // window.
    XTranslateCoordinates(display, parent, DefaultRootWindow(display), at.x, at.y, &rootX, &rootY, &ignored);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
  }
  void button(unsigned int number, bool down) {
    // Button 1 is the left button; X reports wheel notches as presses of buttons 4 and 5.
    XTestFakeButtonEvent(display, number, down ? True : False, CurrentTime);
    XSync(display, False);
  }
  void key(KeySym sym, bool down) {
    // XTest sends keycodes, so the keysym is mapped through the server's keyboard layout.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
    XSync(display, False);
  }
  static KeySym keyOf(Modifier modifier) {
    switch (modifier) {
      case Modifier::shift:
        return XK_Shift_L;
      case Modifier::control:
        return XK_Control_L;
      case Modifier::none:
        break;
    }
    // NoSymbol means no modifier key; callers then send none.
    return NoSymbol;
  }
  void click(const Click& click) override {
    const KeySym modifier = keyOf(click.modifier);
    moveTo(click.at);
    // The modifier goes down before the button and up after it, so it is held for the whole click.
    if (modifier != NoSymbol) key(modifier, true);
    button(1, true);
    button(1, false);
    if (modifier != NoSymbol) key(modifier, false);
  }
  void drag(const Drag& drag) override {
    const KeySym modifier = keyOf(drag.modifier);
    moveTo(drag.from);
    if (modifier != NoSymbol) key(modifier, true);
    button(1, true);
    for (int step = 1; step <= drag.steps(); ++step) {
      moveTo(drag.after(step));
      plugin->dispatch(effEditIdle);  // a drag interleaved with the host's idle
    }
    button(1, false);
    if (modifier != NoSymbol) key(modifier, false);
  }
  void wheelNotchUp(PanelPoint at) override {
    moveTo(at);
    // One press and release of button 4 is one wheel notch up.
    button(4, true);
    button(4, false);
  }
  void typeDownArrow() override {
    // Focus is given to the editor window explicitly, so the keys reach it and not the parent.
    XSetInputFocus(display, editorWindow(), RevertToParent, CurrentTime);
    key(XK_Down, true);
    key(XK_Down, false);
  }
  void press(PanelPoint at) override {
    moveTo(at);
    button(1, true);
  }
  void release() override { button(1, false); }
  void settle() {
    pumpUntil([] { return false; }, 8);
  }

  static editortest::XvfbServer* server;
  Display* display = nullptr;
  XErrorHandler previousHandler = nullptr;
  Window parent = 0;
  std::unique_ptr<Plugin> plugin;
};

editortest::XvfbServer* EditorX11Test::server = nullptr;

// Reads the editor window from the server and writes it as PNG; false when
// it cannot. `pixels` receives the 0xRRGGBB values row by row.
bool screenshot(Display* display, Window window, const std::string& path, std::vector<std::uint32_t>& pixels) {
  XImage* image = XGetImage(display, window, 0, 0, kPanelWidth, kPanelHeight, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  // In RGB24 the top byte of each pixel is unused, which is why both buffers hold values masked to
  // 0xffffff.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanelWidth, kPanelHeight);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo's stride is in bytes and may exceed the width, so rows are addressed by stride/4.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  pixels.assign(kPanelWidth * kPanelHeight, 0);
  for (int y = 0; y < kPanelHeight; ++y)
    for (int x = 0; x < kPanelWidth; ++x) {
      const auto rgb = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff);
      data[y * stride + x] = rgb;
      pixels[static_cast<std::size_t>(y * kPanelWidth + x)] = rgb;
    }
  // The data was written directly, so cairo has to be told before it writes the PNG.
  cairo_surface_mark_dirty(surface);
  XDestroyImage(image);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// The panel as tamzor-panel renders it offscreen at the plug-in's values.
bool offscreenRendering(Plugin& plugin, const std::string& path, std::vector<std::uint32_t>& pixels) {
  // The tool's path and the output path are quoted, so spaces in them reach the tool as one
  // argument each.
  std::string command = "'";
  command += TAMZOR_PANEL_TOOL;
  command += "' '";
  command += path;
  command += "'";
  for (VstInt32 i = 0; i < kParameterCount; ++i) {
    char setting[48];
    // Nine significant digits make each float round-trip exactly, so the tool renders the very
    // values the plug-in holds.
    std::snprintf(setting, sizeof setting, " %d=%.9g", i, static_cast<double>(plugin.getParameter(i)));
    command += setting;
  }
  // A nonzero exit status, including a tool that could not run, gives false.
  if (std::system(command.c_str()) != 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  pixels.assign(kPanelWidth * kPanelHeight, 0);
  for (int y = 0; y < kPanelHeight; ++y)
    for (int x = 0; x < kPanelWidth; ++x)
      pixels[static_cast<std::size_t>(y * kPanelWidth + x)] = data[y * stride + x] & 0xffffff;
  cairo_surface_destroy(surface);
  return true;
}

TEST_F(EditorX11Test, RealInputReachesTheEffectAndTheHost) {
  setStartingValues(*plugin);
  ASSERT_TRUE(openEditor());
  const Window child = editorWindow();
  ASSERT_NE(child, 0u);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, child, &attributes);
  EXPECT_EQ(attributes.width, kPanelWidth);
  EXPECT_EQ(attributes.height, kPanelHeight);
  EXPECT_EQ(attributes.map_state, IsViewable);

  playGestureTable(*plugin, *this);

  // What the server shows is what the toolkit renders offscreen.
  settle();
  std::vector<std::uint32_t> shown, rendered;
  const std::string shot = std::string(TAMZOR_TEST_OUTPUT_DIR) + "/editor-x11-screenshot.png";
  const std::string reference = std::string(TAMZOR_TEST_OUTPUT_DIR) + "/editor-offscreen-reference.png";
  ASSERT_TRUE(screenshot(display, child, shot, shown));
  ASSERT_TRUE(offscreenRendering(*plugin, reference, rendered));
  // The sorted copy counts distinct colours: more than three shows the panel drew something beyond
  // a plain background.
  std::vector<std::uint32_t> colours(shown);
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 3) << "the panel looks empty";
  int differing = 0;
  // The comparison is exact, pixel for pixel.
  for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != rendered[i];
  EXPECT_EQ(differing, 0) << "see " << shot << " and " << reference;

  plugin->dispatch(effEditClose);
  XSync(display, False);
  EXPECT_EQ(childCount(), 0);
}

TEST_F(EditorX11Test, OpenAndCloseCyclesLeakNothingAndRestoreTheErrorHandler) {
  ASSERT_TRUE(openEditor());
  plugin->dispatch(effEditClose);
  // The baseline is taken after one full cycle, so whatever the first open sets up once is already
  // counted.
  const int descriptors = openDescriptors();
  for (int cycle = 0; cycle < 20; ++cycle) {
    ASSERT_TRUE(openEditor());
    ASSERT_EQ(childCount(), 1);
    if (cycle % 5 == 0) {
      // A second open while open must not add a window.
      ASSERT_TRUE(openEditor());  // open twice: still one window
    }
    EXPECT_EQ(childCount(), 1);
    // The host's own X errors still reach the host's handler while we are open.
    const int errorsBefore = hostErrors;
    // Mapping an id that names no window makes the server answer BadWindow on the host's
    // connection; counting it shows the editor has not taken over the process-wide handler while
    // open.
    XMapWindow(display, 0x7ffffff0);
    XSync(display, False);
    EXPECT_EQ(hostErrors, errorsBefore + 1);
    plugin->dispatch(effEditClose);
    XSync(display, False);
    EXPECT_EQ(childCount(), 0);
  }
  EXPECT_EQ(openDescriptors(), descriptors);
  // XSetErrorHandler returns the handler it replaces, so getting countHostError back shows each
  // close restored the host's handler.
  EXPECT_EQ(XSetErrorHandler(countHostError), &countHostError);
}

TEST_F(EditorX11Test, AParentDestroyedBeforeCloseDoesNotHurtTheHost) {
  ASSERT_TRUE(openEditor());
  // The pointer rests over the Boost switch when the parent goes, and the click after lands where
  // no window is left.
  moveTo(kBoostSwitch);
  XDestroyWindow(display, parent);
  XSync(display, False);
  // Zero keeps TearDown from destroying the parent a second time.
  parent = 0;
  pumpUntil([] { return false; }, 5);
  button(1, true);
  button(1, false);
  pumpUntil([] { return false; }, 3);
  plugin->dispatch(effEditClose);
  EXPECT_EQ(hostErrors, 0);
  EXPECT_EQ(hostErrors, 0);
}

TEST_F(EditorX11Test, OpenAnswersZeroWhenNoWindowCanBeMadeAndWorksLater) {
  // A parent that never existed, and no display at all: no window, answer 0.
  EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x7fffff00)), 0);
  pumpUntil([] { return false; }, 3);
  plugin->dispatch(effEditClose);
  // With DISPLAY unset the editor cannot connect anywhere, so the open below must answer 0.
  unsetenv("DISPLAY");
  EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 0);
  plugin->dispatch(effEditIdle);
  plugin->dispatch(effEditClose);
  // DISPLAY is restored before the editor is opened again.
  setenv("DISPLAY", server->displayName().c_str(), 1);
  EXPECT_EQ(childCount(), 0);
  EXPECT_EQ(hostErrors, 0);
  // The editor stayed closed and opens normally once a window can be made.
  ASSERT_TRUE(openEditor());
  EXPECT_EQ(childCount(), 1);
  click({kBoostSwitch});
  // Idles until the switch's change reaches the effect, for at most 100 rounds.
  pumpUntil([&] { return plugin->getParameter(kBoost) == 1.0f; });
  EXPECT_EQ(plugin->getParameter(kBoost), 1.0f);
  plugin->dispatch(effEditClose);
  EXPECT_EQ(childCount(), 0);
}

TEST_F(EditorX11Test, TheEditorRunsOnAHostThreadOtherThanTheEffectsCreator) {
  plugin->setParameter(kBoost, 0.0f);
  // The editor is opened, used and closed on this thread only, while the main thread writes Input.
  std::thread userInterface([&] {
    ASSERT_TRUE(openEditor());
    click({kBoostSwitch});
    pumpUntil([&] { return plugin->getParameter(kBoost) == 1.0f; });
    plugin->dispatch(effEditClose);
  });
  // Automation from this thread meanwhile.
  for (int i = 0; i < 200; ++i) plugin->setParameter(kInput, static_cast<float>(i % 10) / 10.0f);
  // Joining before the checks makes the editor's whole life finish first.
  userInterface.join();
  EXPECT_EQ(plugin->getParameter(kBoost), 1.0f);
  EXPECT_EQ(childCount(), 0);
}

TEST_F(EditorX11Test, ClosingTheEffectWithTheEditorOpenClosesTheEditor) {
  ASSERT_TRUE(openEditor());
  ASSERT_EQ(childCount(), 1);
  closeTheEffectMidDrag(*plugin, *this);
  XSync(display, False);
  EXPECT_EQ(childCount(), 0);
}

// Installed as the connection's IO error exit handler: its empty body returns, so losing the
// server does not end the process.
void keepRunning(Display*, void*) {}

TEST(EditorX11ServerLoss, TheXServerGoingAwayDoesNotEndTheHost) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "Xlib's own handling of a lost connection juggles its display lock in a way the "
                  "thread checker reports";
#endif
#if defined(TAMZOR_TEST_ASAN)
  // Both connections to the lost server are given up without freeing them.
  __lsan::ScopedDisabler connectionsLeftBehind;
#endif
  // A server of its own for this test, so stopping it leaves the suite's server running.
  editortest::XvfbServer doomed;
  if (!doomed.running()) GTEST_SKIP() << "no X server for the test: " << doomed.problem();
  setenv("DISPLAY", doomed.displayName().c_str(), 1);
  Display* display = XOpenDisplay(doomed.displayName().c_str());
  ASSERT_NE(display, nullptr);
  // The host survives its own connection's loss too; that part is up to the host.
  XSetIOErrorExitHandler(display, keepRunning, nullptr);
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 300, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
  ASSERT_TRUE(loaded) << loaded.error;
  Plugin& plugin = *loaded.plugin;
  ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  for (int i = 0; i < 5; ++i) plugin.dispatch(effEditIdle);
  // The server goes away while the editor is open.
  doomed.stop();
  // Idles against the lost connection must return without ending the process.
  for (int i = 0; i < 5; ++i) {
    plugin.dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  plugin.dispatch(effEditClose);
  // Without a server no window can be made: the editor says so and stays closed.
  EXPECT_EQ(plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 0);
  plugin.dispatch(effEditIdle);
  // With the editor closed, the parameter is still stored and read back.
  plugin.setParameter(kDrive, 0.3f);
  plugin.dispatch(effEditIdle);
  plugin.dispatch(effEditClose);
  EXPECT_FLOAT_EQ(plugin.getParameter(kDrive), 0.3f);
  // The host's dead connection is left alone.
}

}  // namespace
