// SPDX-License-Identifier: GPL-3.0-or-later
// MIDI messages to amp actions, with the default map and with map files,
// names checked against the built plug-in's parameters.
#include <gtest/gtest.h>

#include "host/PluginHost.h"
#include "host/play/MidiMap.h"

namespace {

using tamzor::play::MidiAction;
using tamzor::play::MidiMap;

// Each test loads the built plug-in, so the expected parameter indices come from its real
// parameter list.
class MidiMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
    ASSERT_TRUE(loaded) << loaded.error;
    plugin = std::move(loaded.plugin);
  }
  // An exact-name linear search. It returns -1 when no parameter has the name, which then cannot
  // match any index the map produces.
  int parameter(const char* name) {
    for (int i = 0; i < plugin->effect()->numParams; ++i)
      if (plugin->parameterName(i) == name) return i;
    return -1;
  }
  std::unique_ptr<tamzor::host::Plugin> plugin;
};

TEST_F(MidiMapTest, DefaultMapTurnsMessagesIntoActions) {
  auto map = MidiMap::defaults(*plugin);
  ASSERT_TRUE(map) << map.failure().message;
  struct Case {
    std::vector<std::uint8_t> message;
    std::optional<MidiAction> expected;
  };
  // The low nibble of the status byte is the channel, so 0xCF is a program change on channel 16.
  // Continuous controllers scale 0..127 to 0..1 (64 gives 64/127). Switches turn on at 64 and
  // above, so 63 gives 0 and 64 gives 1.
  const std::vector<Case> cases = {
      {{0xC0, 3}, MidiAction{MidiAction::Kind::program, 3, 0.0f}},
      {{0xCF, 9}, MidiAction{MidiAction::Kind::program, 9, 0.0f}},  // any channel
      {{0xC0, 10}, std::nullopt},                                   // only 0 to 9
      {{0xB0, 7, 127}, MidiAction{MidiAction::Kind::parameter, parameter("Volume"), 1.0f}},
      {{0xB0, 4, 0}, MidiAction{MidiAction::Kind::parameter, parameter("Drive"), 0.0f}},
      {{0xB3, 11, 64}, MidiAction{MidiAction::Kind::parameter, parameter("Input"), 64.0f / 127.0f}},
      {{0xB0, 81, 63}, MidiAction{MidiAction::Kind::parameter, parameter("MCJ Boost"), 0.0f}},  // a switch
      {{0xB0, 81, 64}, MidiAction{MidiAction::Kind::parameter, parameter("MCJ Boost"), 1.0f}},
      {{0xB0, 80, 100}, MidiAction{MidiAction::Kind::parameter, parameter("Channel"), 1.0f}},
      {{0xB0, 82, 64}, MidiAction{MidiAction::Kind::tuner, 0, 1.0f}},  // play's own switches
      {{0xB0, 83, 63}, MidiAction{MidiAction::Kind::gate, 0, 0.0f}},
      {{0xB5, 85, 127}, MidiAction{MidiAction::Kind::mute, 0, 1.0f}},
      {{0xB0, 20, 100}, std::nullopt},  // unmapped controller
      {{0xB0, 7}, std::nullopt},        // truncated
      {{0x90, 60, 100}, std::nullopt},  // a note
      {{0xB0, 7, 200}, std::nullopt},   // not a data byte
  };
  for (const Case& c : cases) {
    const auto action = map->actionFor(c.message.data(), c.message.size());
    // The trace shows the status byte and the first data byte in hex, enough to tell the cases
    // apart.
    SCOPED_TRACE(testing::Message() << "message " << std::hex << int(c.message[0]) << " " << int(c.message[1]));
    // Asserted rather than expected, so that `c.expected` is never dereferenced when it holds no
    // action.
    ASSERT_EQ(action.has_value(), c.expected.has_value());
    if (!action) continue;
    EXPECT_EQ(action->kind, c.expected->kind);
    EXPECT_EQ(action->index, c.expected->index);
    EXPECT_FLOAT_EQ(action->value, c.expected->value);
  }
}

TEST_F(MidiMapTest, AMapFileReplacesTheDefaults) {
  // The text has a `#` comment line, a blank line, extra spaces, a lowercase name and the slash
  // name. CC 7 is no longer mapped because the file replaces the defaults.
  auto map = MidiMap::fromText("# my board\n\n20 drive\n 21  LowQ/HighQ \n", "board.map", *plugin);
  ASSERT_TRUE(map) << map.failure().message;
  EXPECT_EQ(map->parameterFor(20), parameter("Drive"));
  EXPECT_EQ(map->parameterFor(7), MidiMap::noParameter);
  const std::uint8_t on[] = {0xB0, 21, 90};
  // Value 90 gives exactly 1.0, switch-like, where a continuous parameter would give 90/127.
  EXPECT_FLOAT_EQ(map->actionFor(on, 3)->value, 1.0f);
}

TEST_F(MidiMapTest, AMapFileBindsPlaysSwitchesAndTheGateThreshold) {
  // Play's own switch names are accepted in any case ("Mute", "GATE"). Controller 22 is bound
  // twice, first to Tuner and then to Drive.
  auto map = MidiMap::fromText("20 Mute\n21 gate_threshold\n22 Tuner\n22 Drive\n4 GATE\n", "board.map", *plugin);
  ASSERT_TRUE(map) << map.failure().message;
  const auto action = [&](std::uint8_t controller, std::uint8_t value) {
    const std::uint8_t message[] = {0xB0, controller, value};
    return map->actionFor(message, 3);
  };
  EXPECT_EQ(action(20, 100)->kind, MidiAction::Kind::mute);
  EXPECT_EQ(action(21, 127)->kind, MidiAction::Kind::gateThreshold);
  EXPECT_FLOAT_EQ(action(21, 127)->value, 1.0f);
  EXPECT_FLOAT_EQ(action(21, 0)->value, 0.0f);
  // A later line for the same controller wins, either way round.
  EXPECT_EQ(action(22, 100)->kind, MidiAction::Kind::parameter);
  EXPECT_EQ(action(4, 100)->kind, MidiAction::Kind::gate);
  // Bindings to play's own switches are not parameters, so `parameterFor` gives `noParameter` for
  // them.
  EXPECT_EQ(map->parameterFor(4), MidiMap::noParameter);
  // The file replaces the defaults: CC 82 is no longer the tuner.
  EXPECT_FALSE(action(82, 100));
  // Bindings are listed in controller order, not in the file's order (20, 21, 22, 4).
  EXPECT_EQ(map->describe(*plugin), "CC 4 gate, CC 20 mute, CC 21 gate-threshold, CC 22 Drive");
}

TEST_F(MidiMapTest, MistakesInAMapFileNameTheLine) {
  // Each failure names the line number. CC numbers above 127, a line without a number and a
  // non-numeric number are all rejected.
  const std::pair<const char*, const char*> cases[] = {
      {"20 Drive\n21 Gain\n", "line 2: unknown parameter 'Gain'"},
      {"128 Drive\n", "line 1:"},
      {"Drive\n", "line 1: expected 'CC PARAMETER-NAME'"},
      {"x7 Volume\n", "line 1:"},
  };
  for (const auto& [text, message] : cases) {
    auto map = MidiMap::fromText(text, "board.map", *plugin);
    ASSERT_FALSE(map) << text;
    // Only a substring of the message is checked, so the rest of its wording may change.
    EXPECT_NE(map.failure().message.find(message), std::string::npos) << map.failure().message;
  }
}

}  // namespace
