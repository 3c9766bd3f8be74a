// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Parameters.h"

#include "core/ProgramRecord.h"

namespace tamzor::core {

namespace {

// Indexed by parameter number, each entry naming its field in storage order: index 8 (Power Amp)
// maps to powerAmp, which is stored after lowHighQ.
constexpr float ParameterValues::*kParameterFields[kNumParameters] = {
    &ParameterValues::input,    &ParameterValues::channel, &ParameterValues::drive,      &ParameterValues::mixPls,
    &ParameterValues::low,      &ParameterValues::mid,     &ParameterValues::high,       &ParameterValues::contour,
    &ParameterValues::powerAmp, &ParameterValues::volume,  &ParameterValues::monoStereo, &ParameterValues::lowHighQ,
    &ParameterValues::mcjBoost,
};

}  // namespace

const ParameterInfo* parameterAt(int index) {
  return index >= 0 && index < kNumParameters ? &kParameters[index] : nullptr;
}

// Exact, case-sensitive comparison; "input" finds nothing.
const ParameterInfo* parameterNamed(std::string_view name) {
  for (const ParameterInfo& info : kParameters)
    if (name == info.name) return &info;
  return nullptr;
}

float ParameterValues::*parameterField(int index) {
  return index >= 0 && index < kNumParameters ? kParameterFields[index] : nullptr;
}

}  // namespace tamzor::core
