// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the MIDI map file `tamzor play --midi-map FILE` reads: any bytes as
// the file, its names checked against the plug-in module's parameters. A
// refused file gets a usage error naming the file and the line at fault, a
// line the file has. A taken map is usable everywhere: every controller at
// every value gives nothing or an action on a parameter the plug-in has, a
// program Program Change may select, or one of play's switches, with a value
// from 0 to 1; and the map as play describes it, read as a map file again,
// acts the same on every message.
#include <algorithm>
#include <memory>

#include "FuzzHost.h"
#include "InputFile.h"
#include "LoadedModule.h"
#include "host/PluginHost.h"
#include "host/play/MidiMap.h"

namespace {

using namespace tamzor::fuzz;
using tamzor::play::MidiAction;
using tamzor::play::MidiMap;

std::unique_ptr<tamzor::host::Plugin> plugin;

// Where a refusal says the fault is: "'FILE' line N: ...".
void checkRefusal(const tamzor::cli::Failure& failure, const std::string& path, const std::uint8_t* bytes,
                  std::size_t size) {
  check(failure.code == tamzor::cli::ExitCode::usage, "a refused map is no usage error");
  const std::string start = tamzor::cli::quoted(path) + " line ";
  check(failure.message.rfind(start, 0) == 0, "the message does not name the file and the line");
  const long line = std::strtol(failure.message.c_str() + start.size(), nullptr, 10);
  const long lines = std::count(bytes, bytes + size, '\n') + 1;
  check(line >= 1 && line <= lines, "the message names a line the file does not have");
}

bool sameAction(const std::optional<MidiAction>& a, const std::optional<MidiAction>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->kind == b->kind && a->index == b->index && a->value == b->value);
}

// What the controller does at each value; nothing allocates.
void checkController(const MidiMap& map, const MidiMap& described, std::uint8_t controller) {
  static constexpr std::uint8_t values[] = {0, 1, 63, 64, 126, 127};
  for (const std::uint8_t value : values) {
    const std::uint8_t message[] = {static_cast<std::uint8_t>(0xB0 | (controller & 15)), controller, value};
    const std::optional<MidiAction> action = map.actionFor(message, sizeof message);
    check(sameAction(action, described.actionFor(message, sizeof message)), "the described map acts otherwise");
    if (!action) continue;
    check(action->value >= 0.0f && action->value <= 1.0f, "an action's value is outside 0 to 1");
    switch (action->kind) {
      case MidiAction::Kind::parameter:
        check(action->index >= 0 && action->index < plugin->effect()->numParams &&
                  action->index == map.parameterFor(controller),
              "a controller acts on a parameter the plug-in does not have");
        break;
      case MidiAction::Kind::tuner:
      case MidiAction::Kind::gate:
      case MidiAction::Kind::mute:
        check(action->value == 0.0f || action->value == 1.0f, "a switch is neither off nor on");
        break;
      case MidiAction::Kind::gateThreshold:
        break;
      default:
        fail("a controller changes the program");
    }
  }
}

void checkPrograms(const MidiMap& map) {
  const int programs = std::min(10, plugin->effect()->numPrograms);
  for (int number = 0; number < 256; ++number) {
    const std::uint8_t message[] = {0xC3, static_cast<std::uint8_t>(number)};
    const std::optional<MidiAction> action = map.actionFor(message, sizeof message);
    check(action.has_value() == (number < programs), "Program Change selects a program it should not");
    if (action) check(action->kind == MidiAction::Kind::program && action->index == number, "a wrong program");
  }
}

// The description "CC 4 Drive, CC 7 Volume, ..." as a map file.
std::string describedText(const MidiMap& map) {
  std::string text = map.describe(*plugin);
  if (text == "no controllers") return {};
  std::string lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(", CC ", start);
    if (end == std::string::npos) end = text.size();
    check(text.compare(start, 3, "CC ") == 0, "a description that is not 'CC N NAME'");
    lines += text.substr(start + 3, end - start - 3) + "\n";
    start = end == text.size() ? end : end + 2;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plugin = loadModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static InputFile file("board.map");
  const std::string& path = file.write(bytes, size);
  tamzor::cli::Outcome<MidiMap> map = MidiMap::fromFile(path, *plugin);
  if (!map) {
    checkRefusal(map.failure(), path, bytes, size);
    return 0;
  }
  tamzor::cli::Outcome<MidiMap> described = MidiMap::fromText(describedText(*map), "described.map", *plugin);
  check(described.ok(), "the map's description is refused as a map");
  for (int controller = 0; controller < 128; ++controller)
    checkController(*map, *described, static_cast<std::uint8_t>(controller));
  checkPrograms(*map);
  return 0;
}
