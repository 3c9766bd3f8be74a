// SPDX-License-Identifier: GPL-3.0-or-later
// The params extension: the core's thirteen parameters, 0..1 each, with the
// names, defaults, kinds and texts of its table; the switches and Channel
// stepped.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dsp/support/FloatingPointScope.h"
#include "formats/clap/ClapExtensions.h"
#include "formats/clap/ClapPlugin.h"

namespace tamzor::clap {

namespace {

// Recovers the instance through plugin_data, which the constructor points at the object, so each
// entry below expects a record that create handed out.
ClapPlugin* self(const clap_plugin_t* plugin) { return ClapPlugin::from(plugin); }

std::uint32_t CLAP_ABI countEntry(const clap_plugin_t* plugin) { return self(plugin)->parameterCount(); }

bool CLAP_ABI infoEntry(const clap_plugin_t* plugin, std::uint32_t index, clap_param_info_t* info) {
  // A null info pointer is refused before the instance is reached; otherwise the instance fills
  // the record and its answer is returned.
  return info != nullptr && self(plugin)->parameterInfo(index, *info);
}

bool CLAP_ABI valueEntry(const clap_plugin_t* plugin, clap_id id, double* value) {
  // A null value pointer gives false without asking the instance.
  return value != nullptr && self(plugin)->parameterValue(id, *value);
}

// Texts and flushes run the core's arithmetic in the model's floating-point
// state.
bool CLAP_ABI valueToTextEntry(const clap_plugin_t* plugin, clap_id id, double value, char* text,
                               std::uint32_t capacity) {
  const FloatingPointScope floatingPoint;
  return self(plugin)->valueToText(id, value, text, capacity);
}

bool CLAP_ABI textToValueEntry(const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
  const FloatingPointScope floatingPoint;
  // Null text or value pointers are refused with false; the floating-point scope is entered either
  // way.
  return text != nullptr && value != nullptr && self(plugin)->textToValue(id, text, *value);
}

void CLAP_ABI flushEntry(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
  const FloatingPointScope floatingPoint;
  self(plugin)->flush(in, out);
}

}  // namespace

// Members follow the order of clap_plugin_params_t: count, get_info, get_value, value_to_text,
// text_to_value, flush; ClapPlugin::extension hands out this table's address for CLAP_EXT_PARAMS.
const clap_plugin_params_t kParamsExtension = {countEntry,       infoEntry,        valueEntry,
                                               valueToTextEntry, textToValueEntry, flushEntry};

float ClapPlugin::effectValueOf(clap_id id, double value) {
  // Clamping comes first, so a host's 1.7 is taken as 1.0 and -0.2 as 0.0.
  const double within = std::clamp(value, 0.0, 1.0);
  const core::ParameterInfo* info = core::parameterAt(static_cast<int>(id));
  // Two-state parameters split at the midpoint, so 0.49 gives 0 and 0.5 gives 1; an id with no
  // table entry is only clamped.
  if (info != nullptr && core::isTwoState(*info)) return within >= 0.5 ? 1.0f : 0.0f;
  return static_cast<float>(within);
}

// Before init has made the effect the count is zero, which makes every index check below refuse.
std::uint32_t ClapPlugin::parameterCount() const { return effect != nullptr ? core::kNumParameters : 0; }

bool ClapPlugin::parameterInfo(std::uint32_t index, clap_param_info_t& info) {
  if (index >= parameterCount()) return false;
  const core::ParameterInfo& parameter = core::kParameters[index];
  // Zeroing first leaves module and every field not set below empty, and since strncpy copies at
  // most one byte less than the name buffer, the name stays terminated.
  std::memset(&info, 0, sizeof info);
  info.id = index;
  // Every parameter is automatable; only two-state ones add the stepped flag.
  info.flags = CLAP_PARAM_IS_AUTOMATABLE | (core::isTwoState(parameter) ? CLAP_PARAM_IS_STEPPED : 0u);
  info.cookie = nullptr;
  std::strncpy(info.name, parameter.name, sizeof info.name - 1);
  info.min_value = 0.0;
  info.max_value = 1.0;
  // The table's default goes through the same clamp and step as a host's value, so a two-state
  // default of 0.7 is reported as 1.
  info.default_value = effectValueOf(index, static_cast<double>(parameter.defaultValue));
  return true;
}

bool ClapPlugin::parameterValue(clap_id id, double& value) {
  if (id >= parameterCount()) return false;
  // As the host would set it: a loaded state may hold values outside 0..1
  // (the model hears them within), which a host must not be shown.
  value = static_cast<double>(effectValueOf(id, effect->parameter(static_cast<int>(id))));
  return true;
}

// The display and, after a space, the label.
bool ClapPlugin::valueToText(clap_id id, double value, char* buffer, std::uint32_t capacity) {
  // NaN is refused here because it would pass the clamp unchanged.
  if (id >= parameterCount() || buffer == nullptr || capacity == 0 || std::isnan(value)) return false;
  const core::ParameterInfo& parameter = core::kParameters[id];
  char display[core::kDisplayLength + 1] = {};
  // The text is of the value the effect would take, so a stepped parameter asked about 0.3 shows
  // its off text.
  core::displayText(parameter.index, effectValueOf(id, value), display);
  std::string shown = display;
  if (*parameter.label != '\0') {
    shown += ' ';
    shown += parameter.label;
  }
  // At most capacity - 1 bytes are copied so the terminator fits: "250.0 ms" (8 chars) with
  // capacity 8 is cut to "250.0 m".
  const std::size_t length = std::min<std::size_t>(shown.size(), capacity - 1);
  std::memcpy(buffer, shown.data(), length);
  buffer[length] = '\0';
  return true;
}

bool ClapPlugin::textToValue(clap_id id, const char* shown, double& value) {
  if (id >= parameterCount()) return false;
  // Parsing is left to the core, which writes the result into value; the id check keeps ids past
  // the count from reaching it.
  return core::valueOfText(static_cast<int>(id), shown, value);
}

}  // namespace tamzor::clap
