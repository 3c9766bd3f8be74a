// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "host/cli/commands/CommandLine.h"
#include "host/cli/commands/Commands.h"
#include "host/cli/commands/HelpTexts.h"
#include "host/cli/commands/PluginReport.h"
#include "host/cli/session/PluginSession.h"
#include "host/cli/session/PluginSettings.h"

namespace tamzor::cli {

// Parses the settings options plus --plugin and takes no positional arguments. It opens the
// plug-in at 44100 Hz with 512-frame blocks and applies any requested settings. Then it prints
// identity, parameters and programs, separated by blank lines. A help request prints the text and
// succeeds without opening anything.
Status runInfo(const Arguments& arguments) {
  std::vector<OptionRule> options = settingsOptions();
  options.push_back({"--plugin", true, false});
  Outcome<ParsedArguments> parsed = parseArguments(arguments, options, "info");
  if (!parsed) return parsed.failure();
  if (parsed->helpRequested) {
    std::fputs(infoHelp, stdout);
    return std::nullopt;
  }
  if (Status count = expectPositionals(*parsed, 0, 0, "info")) return count;
  Outcome<SettingsRequest> settings = parseSettingsRequest(*parsed);
  if (!settings) return settings.failure();

  Outcome<std::unique_ptr<host::Plugin>> plugin = openPlugin(pluginPath(parsed->value("--plugin")), 44100.0, 512);
  if (!plugin) return plugin.failure();
  host::Plugin& effect = **plugin;
  // Settings are applied before printing, so the report shows the values they set rather than the
  // plug-in's defaults.
  if (Status applied = applySettings(effect, *settings)) return applied;

  printIdentity(stdout, effect);
  std::fputs("\n", stdout);
  printParameters(stdout, effect);
  std::fputs("\n", stdout);
  printPrograms(stdout, effect);
  return std::nullopt;
}

}  // namespace tamzor::cli
