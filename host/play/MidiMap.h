// SPDX-License-Identifier: GPL-3.0-or-later
// What MIDI does to the amp, for foot controllers: Program Change 0 to 9
// selects that program; a Control Change sets the parameter mapped to its
// controller number. A continuous parameter takes value / 127; a switch
// (Channel, Mono/Stereo, LowQ/HighQ, MCJ Boost) turns on at 64 and above.
// Messages on every MIDI channel count.
//
// The default map:
//   CC 4   Drive       (foot controller)
//   CC 7   Volume      (channel volume)
//   CC 11  Input       (expression pedal)
//   CC 80  Channel     (a footswitch: 0 to 63 one channel, 64 to 127 the other)
//   CC 81  MCJ Boost   (a footswitch)
// and, for play's own switches around the amp (on at 64 and above):
//   CC 82  tuner       CC 83  gate       CC 85  mute
// A map file replaces it: one "CC NAME" pair per line, names as `tamzor
// info` lists them, or tuner, gate, mute and gate-threshold (which sweeps
// the gate's threshold from -90 to -20 dBFS); case, spaces, '_' and '-' do
// not matter; blank lines and lines starting with '#' are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/cli/commands/Failure.h"
#include "host/PluginHost.h"

namespace tamzor::play {

struct MidiAction {
  enum class Kind : std::uint8_t { program, parameter, tuner, gate, mute, gateThreshold };
  Kind kind = Kind::parameter;
  int index = 0;       // program number or parameter index
  float value = 0.0f;  // a parameter's value, a switch's 0 or 1, or the threshold's 0 to 1
};

class MidiMap {
public:
  static constexpr int noParameter = -1;

  // Names are checked against the plug-in's parameters.
  static cli::Outcome<MidiMap> defaults(host::Plugin& plugin);
  static cli::Outcome<MidiMap> fromText(const std::string& text, const std::string& fileName, host::Plugin& plugin);
  static cli::Outcome<MidiMap> fromFile(const std::string& path, host::Plugin& plugin);

  // The action of one MIDI message, if any. Allocates nothing.
  std::optional<MidiAction> actionFor(const std::uint8_t* message, std::size_t size) const;

  int parameterFor(int controller) const { return parameters[static_cast<std::size_t>(controller)]; }
  // "CC 4 Drive, CC 7 Volume, ..." for messages.
  std::string describe(host::Plugin& plugin) const;

private:
  cli::Status bind(int controller, const std::string& name, host::Plugin& plugin);
  // Binds one of play's own targets; false (and the controller left to the
  // parameters) when `name` is none of them.
  bool bindPlayTarget(int controller, const std::string& name);
  static std::array<MidiAction::Kind, 128> defaultPlayTargets();

  std::array<int, 128> parameters{};
  std::array<bool, 128> switches{};
  // Kind::parameter where the controller is the parameters' (or nothing's).
  std::array<MidiAction::Kind, 128> playTargets = defaultPlayTargets();
  int programCount = 10;
};

}  // namespace tamzor::play
