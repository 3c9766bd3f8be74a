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

constexpr int programChanges = 10;  // Program Change 0 to 9
constexpr std::size_t mapSizeLimit = 1u << 20;

// The plug-in's two-state parameters: on from 0.5 up.
bool isSwitch(const std::string& parameterName) {
  const core::ParameterInfo* info = core::parameterNamed(parameterName);
  return info != nullptr && core::isTwoState(*info);
}

const char* nameOf(int index) { return core::kParameters[index].name; }

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

cli::Status MidiMap::bind(int controller, const std::string& name, host::Plugin& plugin) {
  cli::Outcome<int> index = cli::findParameter(plugin, name);
  if (!index) return index.failure();
  parameters[static_cast<std::size_t>(controller)] = *index;
  switches[static_cast<std::size_t>(controller)] = isSwitch(plugin.parameterName(*index));
  return std::nullopt;
}

cli::Outcome<MidiMap> MidiMap::defaults(host::Plugin& plugin) {
  MidiMap map;
  map.parameters.fill(noParameter);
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
  map.programCount = std::min(programChanges, plugin.effect()->numPrograms);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string content = trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    const std::string where = cli::quoted(fileName) + " line " + std::to_string(number);
    const auto space = content.find_first_of(" \t");
    if (space == std::string::npos)
      return cli::usageFailure(where + ": expected 'CC PARAMETER-NAME', got " + cli::quoted(content));
    cli::Outcome<long> controller = cli::parseWholeNumber(content.substr(0, space), "controller", 0, 127);
    if (!controller) return cli::usageFailure(where + ": " + controller.failure().message);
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
  const std::uint8_t status = message[0] & 0xF0;
  if (status == 0xC0 && message[1] < programCount) return MidiAction{MidiAction::Kind::program, message[1], 0.0f};
  if (status == 0xB0 && size >= 3 && message[1] < 128 && message[2] < 128) {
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
    if (parameter == noParameter) continue;
    text += (text.empty() ? "" : ", ") + std::string("CC ") + std::to_string(controller) + " " +
            plugin.parameterName(parameter);
  }
  return text.empty() ? "no controllers" : text;
}

}  // namespace tamzor::play
