// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/clap/ParameterText.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/clap/EffectRecord.h"

namespace tamzor::clap {

namespace {

// Only spaces and tabs are skipped, and the returned pointer points into the same text.
const char* skipSpaces(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

// The two must have the same length and match letter for letter without regard to case. Each char
// goes through unsigned char because tolower is undefined for negative values other than EOF.
bool equalIgnoringCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return a[i] == '\0' && i == b.size();
}

// Trailing spaces are no part of a label.
std::string trimmed(const char* text) {
  std::string result = skipSpaces(text);
  while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
  return result;
}

// Whether a display showing `shown` has reached `wanted`; "-0.00000" comes
// before "0.000000".
bool reaches(double shown, double wanted) {
  // Signed zeros compare equal, so they are ordered by sign here: a shown -0 reaches only a wanted
  // -0, while a shown +0 reaches either.
  if (shown == 0.0 && wanted == 0.0) return !std::signbit(shown) || std::signbit(wanted);
  return shown >= wanted;
}

}  // namespace

bool parseDisplayNumber(const char* text, double& number, const char** rest) {
  text = skipSpaces(text);
  // The words are tried first because from_chars reads none of them. A match is by prefix, and
  // rest then points just past the word.
  for (const auto& [word, meaning] : {std::pair<const char*, double>{"-oo", -std::numeric_limits<double>::infinity()},
                                      {"-inf", -std::numeric_limits<double>::infinity()},
                                      {"Huge!", std::numeric_limits<double>::infinity()}}) {
    const std::size_t length = std::strlen(word);
    if (std::strncmp(text, word, length) == 0) {
      number = meaning;
      *rest = text + length;
      return true;
    }
  }
  // from_chars takes no leading plus sign, so one is stepped over here. A NaN result is refused
  // like no number at all.
  const char* start = *text == '+' ? text + 1 : text;
  const char* end = start + std::strlen(start);
  const auto [past, error] = std::from_chars(start, end, number, std::chars_format::general);
  if (error != std::errc{} || std::isnan(number)) return false;
  *rest = past;
  return true;
}

ParameterText::ParameterText() = default;
ParameterText::~ParameterText() = default;

EffectRecord* ParameterText::instance() {
  // The instance is made on first use. failed keeps a creation that gave nullptr from being tried
  // again on every call. The null listener means nothing this instance reports reaches anyone.
  if (formatter == nullptr && !failed) {
    formatter = EffectRecord::create(nullptr);
    failed = formatter == nullptr;
  }
  return formatter.get();
}

std::string ParameterText::format(VstInt32 index, float value) {
  EffectRecord* effect = instance();
  if (effect == nullptr) return {};
  effect->setParameter(index, value);
  std::string text = effect->parameterText(effGetParamDisplay, index);
  // The label is trimmed at both ends so that exactly one space joins it to the display, for
  // example "3.5" and " dB " give "3.5 dB".
  const std::string label = trimmed(effect->parameterText(effGetParamLabel, index).c_str());
  if (!label.empty()) {
    text += ' ';
    text += label;
  }
  return text;
}

double ParameterText::displayedNumber(VstInt32 index, float value) {
  EffectRecord* effect = instance();
  effect->setParameter(index, value);
  double number = std::numeric_limits<double>::quiet_NaN();
  const char* rest = nullptr;
  const std::string display = effect->parameterText(effGetParamDisplay, index);
  if (!parseDisplayNumber(display.c_str(), number, &rest)) return std::numeric_limits<double>::quiet_NaN();
  return number;
}

bool ParameterText::parse(VstInt32 index, bool stepped, const char* text, double& value) {
  EffectRecord* effect = instance();
  if (effect == nullptr || text == nullptr) return false;
  double number = 0.0;
  const char* rest = nullptr;
  if (!parseDisplayNumber(text, number, &rest)) return false;
  // Anything after the number must be the parameter's label, compared without case, so "3 db"
  // passes a "dB" label, but any trailing text fails when the label is empty.
  rest = skipSpaces(rest);
  if (*rest != '\0') {
    const std::string label = trimmed(effect->parameterText(effGetParamLabel, index).c_str());
    if (label.empty() || !equalIgnoringCase(trimmed(rest).c_str(), label)) return false;
  }
  if (stepped) {
    // This range test also turns away infinities. For example, 0.5 becomes 1 and 0.49 becomes 0.
    if (!(number >= 0.0 && number <= 1.0)) return false;
    value = number >= 0.5 ? 1.0 : 0.0;
    return true;
  }
  // The display grows with the value: search the floats of 0..1 (whose bit
  // patterns are in the same order) for the first that displays the number.
  std::uint32_t low = std::bit_cast<std::uint32_t>(0.0f);
  std::uint32_t high = std::bit_cast<std::uint32_t>(1.0f);
  const double lowest = displayedNumber(index, 0.0f);
  const double highest = displayedNumber(index, 1.0f);
  // The number must lie between what 0 and 1 display, or no value in 0..1 could show it.
  if (std::isnan(lowest) || std::isnan(highest) || !reaches(number, lowest) || !reaches(highest, number)) return false;
  // When 0 already displays the number, 0 is the answer. Past this point, low is known not to
  // reach the number.
  if (reaches(lowest, number)) {
    value = 0.0;
    return true;
  }
  // Invariant: low does not reach the number and high does. The span of bit patterns from 0 to
  // that of 1.0f takes about 30 halvings, each one a display request to the silent instance.
  while (high - low > 1) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (reaches(displayedNumber(index, std::bit_cast<float>(middle)), number)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  // When the loop ends, high is the smallest float whose display reaches the number.
  value = static_cast<double>(std::bit_cast<float>(high));
  return true;
}

}  // namespace tamzor::clap
