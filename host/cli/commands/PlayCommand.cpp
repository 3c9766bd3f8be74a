// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "host/cli/commands/CommandLine.h"
#include "host/cli/commands/Commands.h"
#include "host/cli/commands/HelpTexts.h"
#include "host/cli/commands/NumberParsing.h"
#include "host/cli/session/PluginSession.h"
#include "host/cli/session/PluginSettings.h"
#include "host/play/ErrorWindow.h"
#include "host/play/LiveSwitches.h"
#include "host/play/NoteReading.h"
#include "host/play/PlayProgram.h"

namespace tamzor::cli {

namespace {

// Adds to the shared settings options. The first group carries a value that runPlay reads with
// value(), and the second group are switches that it only tests with has().
std::vector<OptionRule> playOptions() {
  std::vector<OptionRule> options = settingsOptions();
  for (const char* name : {"--name", "--in", "--out", "--plugin", "--cab", "--midi-map", "--gate", "--tuning-a4"})
    options.push_back({name, true, false});
  for (const char* name : {"--no-connect", "--no-editor", "--quiet", "-q", "--verbose", "-v", "--fresh",
                           "--error-window", "--tuner", "--tuner-thru", "--mute"})
    options.push_back({name, false, false});
  return options;
}

// "A,B" as its parts; empty parts are refused.
Outcome<std::vector<std::string>> portList(const std::string& text, const std::string& option, std::size_t most) {
  std::vector<std::string> ports;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    ports.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (ports.back().empty()) return usageFailure(option + " expects PORT[,PORT], got " + quoted(text));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (ports.size() > most)
    return usageFailure(option + " takes at most " + std::to_string(most) + " ports, got " + quoted(text));
  return ports;
}

}  // namespace

// Turns the parsed command line into play::PlayOptions and refuses each bad value before
// play::runPlay is reached. Options not given keep the defaults of PlayOptions. The status of
// play::runPlay is returned unchanged.
Status runPlay(const Arguments& arguments) {
  Outcome<ParsedArguments> parsed = parseArguments(arguments, playOptions(), "play");
  if (!parsed) return parsed.failure();
  if (parsed->helpRequested) {
    std::fputs(playHelp, stdout);
    return std::nullopt;
  }
  if (Status count = expectPositionals(*parsed, 0, 0, "play")) return count;

  play::PlayOptions options;
  if (const std::string* name = parsed->value("--name")) {
    if (name->empty()) return usageFailure("--name needs a client name");
    options.clientName = *name;
  }
  if (const std::string* in = parsed->value("--in")) {
    Outcome<std::vector<std::string>> ports = portList(*in, "--in", 2);
    if (!ports) return ports.failure();
    options.inputs = *ports;
  }
  if (const std::string* out = parsed->value("--out")) {
    Outcome<std::vector<std::string>> ports = portList(*out, "--out", 2);
    if (!ports) return ports.failure();
    // --out needs exactly two ports, whereas --in takes one or two.
    if (ports->size() != 2) return usageFailure("--out expects two ports, PORT,PORT");
    options.outputs = *ports;
  }
  options.connect = !parsed->has("--no-connect");
  // Port names only matter when connecting, so naming them together with --no-connect is refused
  // rather than ignored.
  if (!options.connect && (parsed->has("--in") || parsed->has("--out")))
    return usageFailure("--no-connect cannot be used with --in or --out");
  Outcome<SettingsRequest> settings = parseSettingsRequest(*parsed);
  if (!settings) return settings.failure();
  options.settings = std::move(*settings);
  options.pluginPath = pluginPath(parsed->value("--plugin"));
  if (const std::string* cab = parsed->value("--cab")) options.cabinet = CabinetRequest{*cab, true};
  if (const std::string* map = parsed->value("--midi-map")) options.midiMapPath = *map;
  options.editor = !parsed->has("--no-editor");
  options.quiet = parsed->has("--quiet") || parsed->has("-q");
  options.verbose = parsed->has("--verbose") || parsed->has("-v");
  options.fresh = parsed->has("--fresh");
  options.errorWindow = parsed->has("--error-window");
  if (const std::string* gate = parsed->value("--gate")) {
    // "off" turns the gate off. Any other text must be a decimal in the gate threshold range, and
    // a valid one also turns the gate on. Its error message is extended to mention that off is
    // accepted too.
    if (*gate == "off") {
      options.gate = false;
    } else {
      Outcome<double> threshold = parseDecimal(*gate, "--gate", play::lowestGateThreshold, play::highestGateThreshold);
      if (!threshold) return usageFailure(threshold.failure().message + " (or off)");
      options.gate = true;
      options.gateThresholdDb = *threshold;
    }
  }
  if (const std::string* a4 = parsed->value("--tuning-a4")) {
    Outcome<double> reference = parseDecimal(*a4, "--tuning-a4", play::lowestReference, play::highestReference);
    if (!reference) return reference.failure();
    options.referenceA4 = *reference;
  }
  options.tuner = parsed->has("--tuner");
  options.tunerThru = parsed->has("--tuner-thru");
  options.mute = parsed->has("--mute");
  Status result = play::runPlay(options);
  // When play fails and --error-window was given, the message is also shown in a window; the
  // failure is still returned either way.
  if (result && options.errorWindow) play::showErrorWindow(result->message);
  return result;
}

}  // namespace tamzor::cli
