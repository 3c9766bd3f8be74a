// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor: renders audio files through the amp head plug-in, loaded through
// the VST 2.4 interface as a host loads it, and reads and writes its presets.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "commands/HelpTexts.h"
#include "render/Interruption.h"

#ifndef TAMZOR_VERSION
#define TAMZOR_VERSION "unknown"
#endif

namespace {

using tamzor::cli::Arguments;
using tamzor::cli::Status;

// Every command the tool knows. A command with sub-commands ("preset save")
// takes the sub-command's name as its first argument, also for help.
struct Command {
  const char* name;
  Status (*run)(const Arguments&);
};

constexpr std::array commands{
    Command{"render", tamzor::cli::runRender}, Command{"info", tamzor::cli::runInfo},
    Command{"preset", tamzor::cli::runPreset}, Command{"demo", tamzor::cli::runDemo},
    Command{"play", tamzor::cli::runPlay},
};

const Command* findCommand(const std::string& name) {
  for (const Command& command : commands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// "help", "help render", "help preset save".
Status runHelp(const Arguments& arguments) {
  if (arguments.empty()) {
    std::fputs(tamzor::cli::toolHelp, stdout);
    return std::nullopt;
  }
  const Command* command = findCommand(arguments[0]);
  if (command == nullptr)
    return tamzor::cli::usageFailure("no help for unknown command " + tamzor::cli::quoted(arguments[0]));
  Arguments helpArguments(arguments.begin() + 1, arguments.end());
  helpArguments.push_back("--help");
  return command->run(helpArguments);
}

Status runCommand(const std::string& name, const Arguments& arguments) {
  if (const Command* command = findCommand(name)) return command->run(arguments);
  if (name == "help" || name == "--help" || name == "-h") return runHelp(arguments);
  if (name == "--version") {
    std::printf("tamzor %s\n", TAMZOR_VERSION);
    return std::nullopt;
  }
  return tamzor::cli::usageFailure("unknown command " + tamzor::cli::quoted(name) + " (see 'tamzor --help')");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(tamzor::cli::toolHelp, stderr);
    return static_cast<int>(tamzor::cli::ExitCode::usage);
  }
  tamzor::cli::installInterruptionHandlers();
  const Arguments arguments(argv + 2, argv + argc);
  const Status failure = runCommand(argv[1], arguments);
  std::fflush(stdout);
  if (failure) {
    std::fprintf(stderr, "tamzor: error: %s\n", failure->message.c_str());
    return static_cast<int>(failure->code);
  }
  return 0;
}
