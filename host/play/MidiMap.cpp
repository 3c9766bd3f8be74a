// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/MidiMap.h"

#include <cctype>
#include <sstream>

#include "core/Parameters.h"
#include "host/cli/files/FileBytes.h"
#include "host/cli/commands/NumberParsing.h"
#include "host/cli/session/PluginSettings.h"

namespace tamzor::play {

namespace {

// The count is further limited by the plug-in's number of programs in defaults() and fromText().
constexpr int programChanges = 10;  // Program Change 0 to 9
// Passed to readFileBytes as the largest map file it will read.
constexpr std::size_t mapSizeLimit = 1u << 20;

// The plug-in's two-state parameters: on from 0.5 up.
bool isSwitch(const std::string& parameterName) {
  // An unknown name gives null, which counts as not a switch.
  const core::ParameterInfo* info = core::parameterNamed(parameterName);
  return info != nullptr && core::isTwoState(*info);
}

const char* nameOf(int index) { return core::kParameters[index].name; }

// play's own targets, by their names in a map file.
struct PlayTarget {
  const char* name;
  MidiAction::Kind kind;
  // Only gate-threshold has no default controller.
  int defaultController;  // -1: none by default
};
constexpr PlayTarget playTargetTable[] = {{"tuner", MidiAction::Kind::tuner, 82},
                                          {"gate", MidiAction::Kind::gate, 83},
                                          {"mute", MidiAction::Kind::mute, 85},
                                          {"gate-threshold", MidiAction::Kind::gateThreshold, -1}};

// A name without case, spaces, '_' and '-', as parameter names are matched.
std::string folded(const std::string& name) {
  std::string key;
  for (const char c : name)
    if (c != ' ' && c != '_' && c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Space, tab and carriage return are cut from both ends, so lines ending in CRLF parse. A blank
// line gives an empty string.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// A failed lookup passes on the failure unchanged. Otherwise the controller records the parameter
// index and whether it is a two-state switch, which actionFor uses.
cli::Status MidiMap::bind(int controller, const std::string& name, host::Plugin& plugin) {
  cli::Outcome<int> index = cli::findParameter(plugin, name);
  if (!index) return index.failure();
  parameters[static_cast<std::size_t>(controller)] = *index;
  switches[static_cast<std::size_t>(controller)] = isSwitch(plugin.parameterName(*index));
  return std::nullopt;
}

// Every controller starts as a parameter controller, except those in the table with a default.
std::array<MidiAction::Kind, 128> MidiMap::defaultPlayTargets() {
  std::array<MidiAction::Kind, 128> targets;
  targets.fill(MidiAction::Kind::parameter);
  for (const PlayTarget& target : playTargetTable)
    if (target.defaultController >= 0) targets[static_cast<std::size_t>(target.defaultController)] = target.kind;
  return targets;
}

// The slot is reset first, so in a map file the last line for a controller wins. "80 mute" after
// "80 Channel" clears the parameter binding; "80 Channel" after "80 mute" puts the slot back to
// the parameters.
bool MidiMap::bindPlayTarget(int controller, const std::string& name) {
  auto& slot = playTargets[static_cast<std::size_t>(controller)];
  slot = MidiAction::Kind::parameter;
  for (const PlayTarget& target : playTargetTable)
    if (folded(name) == folded(target.name)) slot = target.kind;
  if (slot == MidiAction::Kind::parameter) return false;
  parameters[static_cast<std::size_t>(controller)] = noParameter;
  return true;
}

// playTargets keeps its member initializer here, so CC 82, 83 and 85 stay bound to tuner, gate and
// mute.
cli::Outcome<MidiMap> MidiMap::defaults(host::Plugin& plugin) {
  MidiMap map;
  map.parameters.fill(noParameter);
  // A plug-in with fewer than ten programs lowers the count, so Program Changes past its last
  // program do nothing.
  map.programCount = std::min(programChanges, plugin.effect()->numPrograms);
  const std::pair<int, const char*> bindings[] = {{4, nameOf(core::kDrive)},
                                                  {7, nameOf(core::kVolume)},
                                                  {11, nameOf(core::kInput)},
                                                  {80, nameOf(core::kChannel)},
                                                  {81, nameOf(core::kMcjBoost)}};
  for (const auto& [controller, name] : bindings)
    if (cli::Status failed = map.bind(controller, name, plugin)) return *failed;
  return map;
}

cli::Outcome<MidiMap> MidiMap::fromText(const std::string& text, const std::string& fileName, host::Plugin& plugin) {
  MidiMap map;
  map.parameters.fill(noParameter);
  // A map file replaces the defaults entirely, so tuner, gate and mute are bound only where the
  // file names them.
  map.playTargets.fill(MidiAction::Kind::parameter);
  map.programCount = std::min(programChanges, plugin.effect()->numPrograms);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Line numbers count from 1, blank and comment lines included, so messages match the file.
    ++number;
    const std::string content = trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    const std::string where = cli::quoted(fileName) + " line " + std::to_string(number);
    // The controller ends at the first space or tab; the rest, trimmed, is the target name.
    const auto space = content.find_first_of(" \t");
    if (space == std::string::npos)
      return cli::usageFailure(where + ": expected 'CC PARAMETER-NAME', got " + cli::quoted(content));
    cli::Outcome<long> controller = cli::parseWholeNumber(content.substr(0, space), "controller", 0, 127);
    if (!controller) return cli::usageFailure(where + ": " + controller.failure().message);
    // Play's own targets are tried before the plug-in's parameters.
    if (map.bindPlayTarget(static_cast<int>(*controller), trimmed(content.substr(space)))) continue;
    cli::Status bound = map.bind(static_cast<int>(*controller), trimmed(content.substr(space)), plugin);
    if (bound) return cli::usageFailure(where + ": " + bound->message);
  }
  return map;
}

cli::Outcome<MidiMap> MidiMap::fromFile(const std::string& path, host::Plugin& plugin) {
  cli::Outcome<std::vector<unsigned char>> bytes = cli::readFileBytes(path, mapSizeLimit);
  if (!bytes) return bytes.failure();
  return fromText(std::string(bytes->begin(), bytes->end()), path, plugin);
}

std::optional<MidiAction> MidiMap::actionFor(const std::uint8_t* message, std::size_t size) const {
  if (size < 2) return std::nullopt;
  // The low nibble, the MIDI channel, is masked off, so every channel counts; for example, C3 05
  // selects program 5.
  const std::uint8_t status = message[0] & 0xF0;
  if (status == 0xC0 && message[1] < programCount) return MidiAction{MidiAction::Kind::program, message[1], 0.0f};
  // Data bytes must be below 128; otherwise the message yields no action.
  if (status == 0xB0 && size >= 3 && message[1] < 128 && message[2] < 128) {
    if (const MidiAction::Kind target = playTargets[message[1]]; target != MidiAction::Kind::parameter) {
      // The gate threshold takes the full 0 to 1 sweep, while the switches flip at 64; for
      // example, 127 gives 1.0 and 63 gives 0.
      const float value = target == MidiAction::Kind::gateThreshold ? static_cast<float>(message[2]) / 127.0f
                                                                    : (message[2] >= 64 ? 1.0f : 0.0f);
      return MidiAction{target, 0, value};
    }
    const int parameter = parameters[message[1]];
    if (parameter == noParameter) return std::nullopt;
    const float value =
        switches[message[1]] ? (message[2] >= 64 ? 1.0f : 0.0f) : static_cast<float>(message[2]) / 127.0f;
    return MidiAction{MidiAction::Kind::parameter, parameter, value};
  }
  return std::nullopt;
}

std::string MidiMap::describe(host::Plugin& plugin) const {
  std::string text;
  for (int controller = 0; controller < 128; ++controller) {
    const int parameter = parameters[static_cast<std::size_t>(controller)];
    std::string target;
    for (const PlayTarget& playTarget : playTargetTable)
      if (playTargets[static_cast<std::size_t>(controller)] == playTarget.kind) target = playTarget.name;
    if (target.empty() && parameter != noParameter) target = plugin.parameterName(parameter);
    if (target.empty()) continue;
    text += (text.empty() ? "" : ", ") + std::string("CC ") + std::to_string(controller) + " " + target;
  }
  // For example, "CC 4 Drive, CC 7 Volume"; with nothing bound, "no controllers".
  return text.empty() ? "no controllers" : text;
}

}  // namespace tamzor::play
