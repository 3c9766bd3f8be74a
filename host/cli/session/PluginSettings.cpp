// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/session/PluginSettings.h"

#include <cctype>

#include "host/cli/files/FileBytes.h"
#include "host/cli/commands/NumberParsing.h"

namespace tamzor::cli {

namespace {

// The largest preset file read, 64 << 20 = 67,108,864 bytes, handed to readFileBytes as its limit.
constexpr std::size_t presetSizeLimit = 64u << 20;

// Drops spaces, '_' and '-' and lowercases the rest, so "Power_Amp" and "power amp" both become
// "poweramp"; the cast to unsigned char keeps bytes above 127 from reaching tolower as negative
// values.
std::string normalisedName(const std::string& name) {
  std::string result;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-') continue;
    result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return result;
}

}  // namespace

// Only --set has its third field true; parseSettingsRequest reads it with values() and the other
// two with value().
std::vector<OptionRule> settingsOptions() {
  return {{"--program", true, false}, {"--preset", true, false}, {"--set", true, true}};
}

// Splits at the first '=', so "gain=a=b" gives the name "gain" and the value text "a=b"; a missing
// '=' or an empty name (leading '=') is a usage failure, and the parsed value is narrowed to
// float.
Outcome<ParameterSetting> parseParameterSetting(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return usageFailure("--set expects NAME=VALUE, got " + quoted(text));
  ParameterSetting setting;
  setting.name = text.substr(0, equals);
  Outcome<double> value = parseUnitValue(text.substr(equals + 1), "--set " + setting.name);
  if (!value) return value.failure();
  setting.value = static_cast<float>(*value);
  return setting;
}

// --program is only checked against 0 to 1 << 20 (1,048,576) here; applySettings checks it against
// the plug-in's own count. The first bad --set fails the whole request, and the rest keep the
// order given.
Outcome<SettingsRequest> parseSettingsRequest(const ParsedArguments& parsed) {
  SettingsRequest request;
  if (const std::string* program = parsed.value("--program")) {
    Outcome<long> number = parseWholeNumber(*program, "--program", 0, 1 << 20);
    if (!number) return number.failure();
    request.program = *number;
  }
  if (const std::string* preset = parsed.value("--preset")) request.presetPath = *preset;
  for (const std::string& text : parsed.values("--set")) {
    Outcome<ParameterSetting> setting = parseParameterSetting(text);
    if (!setting) return setting.failure();
    request.parameters.push_back(*setting);
  }
  return request;
}

// Compares normalised forms and returns the first match, so two parameters that normalise alike
// always resolve to the lower index; with no match, the failure lists every reported name,
// comma-separated.
Outcome<int> findParameter(host::Plugin& plugin, const std::string& name) {
  const std::string wanted = normalisedName(name);
  const int count = plugin.effect()->numParams;
  std::string known;
  for (int index = 0; index < count; ++index) {
    const std::string reported = plugin.parameterName(index);
    // The emptiness test keeps a name made only of spaces, '_' or '-' from matching a parameter
    // whose reported name also normalises to nothing.
    if (!wanted.empty() && normalisedName(reported) == wanted) return index;
    known += (index == 0 ? "" : ", ") + reported;
  }
  return usageFailure("unknown parameter " + quoted(name) + " (parameters: " + known + ")");
}

// Checks run in order (read, decode, plug-in ID, chunk support) before setChunk is reached, so
// none of these failures touches the plug-in; a setChunk result of 0 counts as a refusal.
Outcome<PresetFile> loadPreset(host::Plugin& plugin, const std::string& path) {
  Outcome<std::vector<unsigned char>> bytes = readFileBytes(path, presetSizeLimit);
  if (!bytes) return bytes.failure();
  Outcome<PresetFile> preset = decodePreset(*bytes, path);
  if (!preset) return preset;
  const VstInt32 ownId = plugin.effect()->uniqueID;
  if (preset->pluginId != ownId)
    return pluginFailure("preset " + quoted(path) + " is for another plug-in (ID " + fourCharText(preset->pluginId) +
                         ", this plug-in is " + fourCharText(ownId) + ")");
  // True for a program preset, false for any other kind; it tells setChunk which of the two the
  // chunk is.
  const bool program = preset->kind == PresetKind::program;
  if ((plugin.effect()->flags & effFlagsProgramChunks) == 0)
    return pluginFailure("the plug-in does not take chunks, so it cannot load " + quoted(path));
  if (plugin.setChunk(preset->chunk, program) == 0)
    return pluginFailure("the plug-in refused the " + std::to_string(preset->chunk.size()) + "-byte " +
                         presetKindName(preset->kind) + " chunk of " + quoted(path));
  return preset;
}

// Program, then preset, then parameters: a preset overrides the program's values and each --set
// overrides both. With numPrograms 8 the range is 0 to 7; with 0, last is -1 and any --program
// fails.
Status applySettings(host::Plugin& plugin, const SettingsRequest& request) {
  if (request.program) {
    const long last = plugin.effect()->numPrograms - 1;
    if (*request.program > last)
      return usageFailure("--program: " + std::to_string(*request.program) + " is out of range (0 to " +
                          std::to_string(last) + ")");
    plugin.setProgram(static_cast<VstInt32>(*request.program));
  }
  if (request.presetPath) {
    Outcome<PresetFile> preset = loadPreset(plugin, *request.presetPath);
    if (!preset) return preset.failure();
  }
  // Names are checked before any value is set, so a mistake changes nothing.
  std::vector<int> indices;
  for (const ParameterSetting& setting : request.parameters) {
    Outcome<int> index = findParameter(plugin, setting.name);
    if (!index) return index.failure();
    indices.push_back(*index);
  }
  // indices[i] pairs with parameters[i] because both were filled in the same order; a name given
  // twice sets the same parameter twice, and the later value stays.
  for (std::size_t i = 0; i < indices.size(); ++i) plugin.setParameter(indices[i], request.parameters[i].value);
  return std::nullopt;
}

}  // namespace tamzor::cli
