// SPDX-License-Identifier: GPL-3.0-or-later
// Strict parsing of numbers typed on the command line: the whole text must be
// the number, with nothing before or after it.
#pragma once

#include <string>

#include "host/cli/commands/Failure.h"

namespace tamzor::cli {

// A whole number in [least, most]; `what` names it in messages ("--block").
Outcome<long> parseWholeNumber(const std::string& text, const std::string& what, long least, long most);

// A finite decimal number in [0, 1], such as a normalised parameter value.
Outcome<double> parseUnitValue(const std::string& text, const std::string& what);

// A finite decimal number in [least, most] ("--gate": -100 to 0).
Outcome<double> parseDecimal(const std::string& text, const std::string& what, double least, double most);

}  // namespace tamzor::cli
