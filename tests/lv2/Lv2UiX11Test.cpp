// SPDX-License-Identifier: GPL-3.0-or-later
// The panel as an LV2 UI in a private X server, hosted as a host does it:
// embedded in the host's window (ui:parent), driven by the host's idle
// calls, told the ports' values by port events, with real input through
// XTest. It writes the selected channel's ports, with touch around each
// gesture, and a Channel click shows (and edits) the other pair.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/X11HostWindow.h"
#include "tests/support/X11Windows.h"
#include "tests/support/XvfbServer.h"

namespace lv2test {
namespace {

const LV2UI_Descriptor* uiDescriptor() {
  static const LV2UI_Descriptor* descriptor = [] {
    void* library = dlopen(TAMZOR_LV2_BUNDLE "/" TAMZOR_LV2_UI_BINARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) return static_cast<const LV2UI_Descriptor*>(nullptr);
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    return entry != nullptr ? entry(0) : nullptr;
  }();
  return descriptor;
}

// What the UI told the host, in order: "touch PORT on|off" and writes.
struct HostRecord {
  struct Write {
    std::uint32_t port;
    float value;
  };
  std::vector<std::string> gestures;
  std::vector<Write> writes;
  int width = 0, height = 0;

  // The gesture brackets and writes of one port, as "touch", "write", "release".
  std::vector<std::string> gestureOf(std::uint32_t port) const {
    std::vector<std::string> out;
    for (const std::string& g : gestures) {
      const std::string kind = g.substr(0, g.find(' '));
      if (std::stoul(g.substr(g.find(' ') + 1)) != port) continue;
      if (!out.empty() && out.back() == kind) continue;
      out.push_back(kind);
    }
    return out;
  }
};

void writeEntry(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                const void* buffer) {
  auto* record = static_cast<HostRecord*>(controller);
  if (format != 0 || size != sizeof(float)) return;
  record->writes.push_back({port, *static_cast<const float*>(buffer)});
  record->gestures.push_back("write " + std::to_string(port));
}

void touchEntry(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
  static_cast<HostRecord*>(handle)->gestures.push_back((grabbed ? "touch " : "release ") + std::to_string(port));
}

int resizeEntry(LV2UI_Feature_Handle handle, int width, int height) {
  auto* record = static_cast<HostRecord*>(handle);
  record->width = width;
  record->height = height;
  return 0;
}

class Lv2UiX11Test : public ::testing::Test {
protected:
  static void SetUpTestSuite() { server = new editortest::XvfbServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(uiDescriptor(), nullptr) << "cannot load the UI library of " TAMZOR_LV2_BUNDLE;
    if (!server->running()) GTEST_SKIP() << "no X server for the test: " << server->problem();
    ASSERT_TRUE(hostWindow.open(*server));
    display = hostWindow.display();
    parent = hostWindow.window();
  }

  void TearDown() override {
    if (ui != nullptr) uiDescriptor()->cleanup(ui);
  }

  // Instantiates the UI with the features a full host offers.
  void instantiate() {
    touch = {&record, touchEntry};
    resize = {&record, resizeEntry};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature* const features[] = {&parentFeature, &touchFeature, &resizeFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    ui = uiDescriptor()->instantiate(uiDescriptor(), TAMZOR_LV2_URI, TAMZOR_LV2_BUNDLE, writeEntry, &record, &widget,
                                     features);
    ASSERT_NE(ui, nullptr);
    panel = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
    idle = static_cast<const LV2UI_Idle_Interface*>(uiDescriptor()->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
  }

  void portEvent(const std::string& symbol, float value) {
    uiDescriptor()->port_event(ui, portNamed(symbol), sizeof(float), 0, &value);
  }

  // The host's idle calls, about 40 times a second, until `done` or `rounds`.
  void pump(const std::function<bool()>& done, int rounds) {
    hostWindow.pump([&] { EXPECT_EQ(idle->idle(ui), 0); }, done, rounds);
  }
  // Drags the Drive knob up by `pixels`, the host idling between moves.
  void dragDrive(int pixels) {
    hostWindow.moveTo(207, 198);
    hostWindow.button(true);
    for (int step = 10; step <= pixels; step += 10) {
      hostWindow.moveTo(207, 198 - step);
      EXPECT_EQ(idle->idle(ui), 0);
    }
    hostWindow.button(false);
  }
  float lastWriteTo(std::uint32_t port) const {
    for (auto it = record.writes.rbegin(); it != record.writes.rend(); ++it)
      if (it->port == port) return it->value;
    return -1.0f;
  }

  static editortest::XvfbServer* server;
  testsupport::X11HostWindow hostWindow;
  Display* display = nullptr;
  Window parent = 0;
  Window panel = 0;
  HostRecord record;
  LV2UI_Touch touch{};
  LV2UI_Resize resize{};
  LV2UI_Handle ui = nullptr;
  const LV2UI_Idle_Interface* idle = nullptr;
};

editortest::XvfbServer* Lv2UiX11Test::server = nullptr;

TEST_F(Lv2UiX11Test, ThePanelWritesTheSelectedChannelsPorts) {
  instantiate();
  EXPECT_EQ(record.width, 660);
  EXPECT_EQ(record.height, 248);
  XSync(display, False);
  ASSERT_EQ(testsupport::childrenOf(display, parent), std::vector<Window>{panel});
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display, panel, &attributes), 0);
  EXPECT_EQ(attributes.width, 660);
  EXPECT_EQ(attributes.height, 248);

  // The host tells the UI every port's value.
  portEvent("channel", 0.0f);
  portEvent("drive_pls", 0.2f);
  portEvent("drive_mcj", 0.1f);
  pump([] { return false; }, 4);

  // A real drag on Drive writes the PLS Drive port, from its value up.
  dragDrive(100);
  pump([&] { return lastWriteTo(portNamed("drive_pls")) > 0.69f; }, 100);
  EXPECT_FLOAT_EQ(lastWriteTo(portNamed("drive_pls")), 0.7f);
  EXPECT_EQ(record.gestureOf(portNamed("drive_pls")), (std::vector<std::string>{"touch", "write", "release"}));
  EXPECT_EQ(lastWriteTo(portNamed("drive_mcj")), -1.0f);

  // A Channel click writes the Channel port, and the panel shows and edits
  // MCJ's pair: the next drag starts from MCJ's Drive.
  hostWindow.moveTo(125, 205);
  hostWindow.button(true);
  hostWindow.button(false);
  pump([&] { return lastWriteTo(portNamed("channel")) == 1.0f; }, 100);
  EXPECT_EQ(record.gestureOf(portNamed("channel")), (std::vector<std::string>{"touch", "write", "release"}));
  record.writes.clear();
  dragDrive(40);
  pump([&] { return lastWriteTo(portNamed("drive_mcj")) > 0.29f; }, 100);
  EXPECT_FLOAT_EQ(lastWriteTo(portNamed("drive_mcj")), 0.3f);
  EXPECT_EQ(lastWriteTo(portNamed("drive_pls")), -1.0f);

  // The host switching Channel back (automation, a preset): PLS's pair again.
  portEvent("channel", 0.0f);
  pump([] { return false; }, 3);
  record.writes.clear();
  dragDrive(20);
  pump([&] { return lastWriteTo(portNamed("drive_pls")) > 0.79f; }, 100);
  EXPECT_FLOAT_EQ(lastWriteTo(portNamed("drive_pls")), 0.8f);

  uiDescriptor()->cleanup(ui);
  ui = nullptr;
  XSync(display, False);
  EXPECT_TRUE(testsupport::childrenOf(display, parent).empty());
}

TEST_F(Lv2UiX11Test, InstantiationNeedsAParentWindowAndThisPlugin) {
  LV2UI_Widget widget = nullptr;
  const LV2_Feature* const none[] = {nullptr};
  EXPECT_EQ(uiDescriptor()->instantiate(uiDescriptor(), TAMZOR_LV2_URI, TAMZOR_LV2_BUNDLE, writeEntry, &record, &widget,
                                        none),
            nullptr);
  const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
  const LV2_Feature* const withParent[] = {&parentFeature, nullptr};
  EXPECT_EQ(uiDescriptor()->instantiate(uiDescriptor(), "urn:another:plugin", TAMZOR_LV2_BUNDLE, writeEntry, &record,
                                        &widget, withParent),
            nullptr);
  // Without touch or resize the panel still works.
  ui = uiDescriptor()->instantiate(uiDescriptor(), TAMZOR_LV2_URI, TAMZOR_LV2_BUNDLE, writeEntry, &record, &widget,
                                   withParent);
  ASSERT_NE(ui, nullptr);
  // Port events of any port and shape are taken or ignored.
  const float value = 0.3f;
  const double wide = 0.3;
  uiDescriptor()->port_event(ui, 0, sizeof(float), 0, &value);
  uiDescriptor()->port_event(ui, 9999, sizeof(float), 0, &value);
  uiDescriptor()->port_event(ui, portNamed("drive_pls"), sizeof(double), 0, &wide);
  uiDescriptor()->port_event(ui, portNamed("drive_pls"), sizeof(float), 12, &value);
  EXPECT_EQ(uiDescriptor()->extension_data(LV2_UI__showInterface), nullptr);
}

}  // namespace
}  // namespace lv2test
