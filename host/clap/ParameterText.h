// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter values as text and back, in the effect's own words: a second,
// silent instance of the effect (never processing, never heard by the host)
// is set to the value in question and asked for its display and label, as
// a host would ask. Text goes back to a value by finding, among the values
// 0..1, the first whose display reaches the number in the text. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin/VstInterface.h"

namespace tamzor::clap {

class EffectRecord;

class ParameterText {
public:
  ParameterText();
  ~ParameterText();
  ParameterText(const ParameterText&) = delete;
  ParameterText& operator=(const ParameterText&) = delete;

  // "display label" (or "display" without a label) for `value`; empty when
  // the effect cannot be had.
  std::string format(VstInt32 index, float value);
  // The value whose text `text` is: a number, optionally followed by the
  // parameter's label. Stepped parameters take 0 or 1 (the number rounded);
  // others the first value in 0..1 whose display reaches the number. False
  // for text that is no such number or lies outside what 0..1 displays.
  bool parse(VstInt32 index, bool stepped, const char* text, double& value);

private:
  EffectRecord* instance();
  double displayedNumber(VstInt32 index, float value);

  std::unique_ptr<EffectRecord> formatter;
  bool failed = false;
};

// The number at the start of a display text: "-oo" is minus infinity,
// "Huge!" plus infinity; false when there is none. `rest` receives what
// follows it.
bool parseDisplayNumber(const char* text, double& number, const char** rest);

}  // namespace tamzor::clap
