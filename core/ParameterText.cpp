// SPDX-License-Identifier: GPL-3.0-or-later
// Values to display texts and back. The displays truncate their digits, so a
// text stands for a run of values; text to value answers the first float of
// 0 to 1 whose display reaches the text's number, found by bisecting the
// floats (whose bit patterns are in the same order as their values).
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/Parameters.h"
#include "core/ValueStrings.h"

namespace tamzor::core {

namespace {

std::string_view withoutSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The number a display shows, with the words the displays use for the
// infinities; `rest` is what follows it.
bool displayNumber(std::string_view text, double& number, std::string_view& rest) {
  text = withoutSpaces(text);
  for (const auto& [word, meaning] :
       {std::pair<std::string_view, double>{"-oo", -HUGE_VAL}, {"-inf", -HUGE_VAL}, {"Huge!", HUGE_VAL}}) {
    if (text.starts_with(word)) {
      number = meaning;
      rest = text.substr(word.size());
      return true;
    }
  }
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [past, error] =
      std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  if (error != std::errc{} || std::isnan(number)) return false;
  rest = text.substr(static_cast<std::size_t>(past - text.data()));
  return true;
}

double shownNumber(int index, float value) {
  char text[kDisplayLength + 1] = {};
  displayText(index, value, text);
  double number = std::numeric_limits<double>::quiet_NaN();
  std::string_view rest;
  return displayNumber(text, number, rest) ? number : std::numeric_limits<double>::quiet_NaN();
}

// Whether a display showing `shown` has reached `wanted`; "-0.00000" comes
// before "0.000000".
bool reaches(double shown, double wanted) {
  if (shown == 0.0 && wanted == 0.0) return !std::signbit(shown) || std::signbit(wanted);
  return shown >= wanted;
}

}  // namespace

void displayText(int index, float value, char* text) {
  const ParameterInfo* info = parameterAt(index);
  if (info == nullptr || text == nullptr) return;
  if (info->display == DisplayKind::decibels) {
    dB2string(value, text, kDisplayLength);
  } else {
    float2string(value, text, kDisplayLength);
  }
}

bool valueOfText(int index, std::string_view text, double& value) {
  const ParameterInfo* info = parameterAt(index);
  if (info == nullptr) return false;
  double number = 0.0;
  std::string_view rest;
  if (!displayNumber(text, number, rest)) return false;
  rest = withoutSpaces(rest);
  if (!rest.empty() && (*info->label == '\0' || !equalIgnoringCase(rest, info->label))) return false;
  if (isTwoState(*info)) {
    if (!(number >= 0.0 && number <= 1.0)) return false;
    value = number >= 0.5 ? 1.0 : 0.0;
    return true;
  }
  const double lowest = shownNumber(index, 0.0f);
  const double highest = shownNumber(index, 1.0f);
  if (std::isnan(lowest) || std::isnan(highest) || !reaches(number, lowest) || !reaches(highest, number)) return false;
  if (reaches(lowest, number)) {
    value = 0.0;
    return true;
  }
  std::uint32_t low = std::bit_cast<std::uint32_t>(0.0f);
  std::uint32_t high = std::bit_cast<std::uint32_t>(1.0f);
  while (high - low > 1) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (reaches(shownNumber(index, std::bit_cast<float>(middle)), number)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  value = static_cast<double>(std::bit_cast<float>(high));
  return true;
}

}  // namespace tamzor::core
