// SPDX-License-Identifier: GPL-3.0-or-later
// The params extension: the effect's thirteen parameters, 0..1 each, their
// names from the effect, defaults from a fresh effect, the switches and
// Channel stepped, and texts in the effect's own words.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/clap/ClapExtensions.h"
#include "host/clap/ClapPlugin.h"
#include "plugin/ParameterValues.h"

namespace tamzor::clap {

namespace {

// Recovers the instance from the CLAP plug-in record through ClapPlugin::from.
ClapPlugin* self(const clap_plugin_t* plugin) { return ClapPlugin::from(plugin); }

std::uint32_t CLAP_ABI countEntry(const clap_plugin_t* plugin) { return self(plugin)->parameterCount(); }

// The entries check the host's pointers, so the members can take references.
bool CLAP_ABI infoEntry(const clap_plugin_t* plugin, std::uint32_t index, clap_param_info_t* info) {
  return info != nullptr && self(plugin)->parameterInfo(index, *info);
}

bool CLAP_ABI valueEntry(const clap_plugin_t* plugin, clap_id id, double* value) {
  return value != nullptr && self(plugin)->parameterValue(id, *value);
}

bool CLAP_ABI valueToTextEntry(const clap_plugin_t* plugin, clap_id id, double value, char* text,
                               std::uint32_t capacity) {
  return self(plugin)->valueToText(id, value, text, capacity);
}

bool CLAP_ABI textToValueEntry(const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
  return text != nullptr && value != nullptr && self(plugin)->textToValue(id, text, *value);
}

void CLAP_ABI flushEntry(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
  self(plugin)->flush(in, out);
}

}  // namespace

// The order follows the fields of clap_plugin_params_t: count, get_info, get_value, value_to_text,
// text_to_value, flush.
const clap_plugin_params_t kParamsExtension = {countEntry,       infoEntry,        valueEntry,
                                               valueToTextEntry, textToValueEntry, flushEntry};

// Only these four ids are stepped; every other parameter is continuous.
bool ClapPlugin::isStepped(clap_id id) {
  return id == kChannel || id == kMonoStereo || id == kLowHighQ || id == kMcjBoost;
}

// Clamps first, then rounds stepped ids at 0.5. For example, 1.7 becomes 1.0, and on a stepped id
// 0.49 becomes 0 while 0.5 becomes 1.
float ClapPlugin::effectValueOf(clap_id id, double value) {
  const double within = std::clamp(value, 0.0, 1.0);
  if (isStepped(id)) return within >= 0.5 ? 1.0f : 0.0f;
  return static_cast<float>(within);
}

// Without an effect the count is 0, so every entry below rejects every id.
std::uint32_t ClapPlugin::parameterCount() const {
  return effect != nullptr ? static_cast<std::uint32_t>(effect->parameterCount()) : 0;
}

// The id equals the index. Zeroing the whole record first means the name stays terminated even
// when strncpy truncates it, since the last byte is never written. Defaults pass through
// effectValueOf, so a stepped default is reported as exactly 0 or 1.
bool ClapPlugin::parameterInfo(std::uint32_t index, clap_param_info_t& info) {
  if (index >= parameterCount()) return false;
  std::memset(&info, 0, sizeof info);
  info.id = index;
  info.flags = CLAP_PARAM_IS_AUTOMATABLE | (isStepped(index) ? CLAP_PARAM_IS_STEPPED : 0u);
  info.cookie = nullptr;
  const std::string name = effect->parameterText(effGetParamName, static_cast<VstInt32>(index));
  std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
  info.min_value = 0.0;
  info.max_value = 1.0;
  info.default_value = effectValueOf(index, static_cast<double>(defaults[index]));
  return true;
}

// Reports the effect's current value as it returns it, without clamping or stepping.
bool ClapPlugin::parameterValue(clap_id id, double& value) {
  if (id >= parameterCount()) return false;
  value = static_cast<double>(effect->getParameter(static_cast<VstInt32>(id)));
  return true;
}

// The value goes through effectValueOf, so the text shows what the effect would take. Empty text
// counts as a refusal. Longer text is cut to capacity - 1 bytes and terminated, so capacity 4
// turns "12.5 dB" into "12.".
bool ClapPlugin::valueToText(clap_id id, double value, char* buffer, std::uint32_t capacity) {
  if (id >= parameterCount() || buffer == nullptr || capacity == 0 || std::isnan(value)) return false;
  const std::string shown = text.format(static_cast<VstInt32>(id), effectValueOf(id, value));
  if (shown.empty()) return false;
  const std::size_t length = std::min<std::size_t>(shown.size(), capacity - 1);
  std::memcpy(buffer, shown.data(), length);
  buffer[length] = '\0';
  return true;
}

// Parsing goes to the parameter text, which is told whether the id is stepped.
bool ClapPlugin::textToValue(clap_id id, const char* shown, double& value) {
  if (id >= parameterCount()) return false;
  return text.parse(static_cast<VstInt32>(id), isStepped(id), shown, value);
}

}  // namespace tamzor::clap
