// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/commands/NumberParsing.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tamzor::cli {

// Accepts the text only when from_chars consumes all of it. For example, "12x" stops before the x
// and is refused as not a whole number, and an empty text or a leading plus or space gives
// invalid_argument. A value too large for long still reaches the end of the text, so it is
// reported as out of range, as is "70000" when most is 65536.
Outcome<long> parseWholeNumber(const std::string& text, const std::string& what, long least, long most) {
  long number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error == std::errc::invalid_argument || stop != end)
    return usageFailure(what + ": " + quoted(text) + " is not a whole number");
  if (error == std::errc::result_out_of_range || number < least || number > most)
    return usageFailure(what + ": " + text + " is out of range (" + std::to_string(least) + " to " +
                        std::to_string(most) + ")");
  return number;
}

namespace {

// The whole text as a finite decimal number.
Outcome<double> finiteNumber(const std::string& text, const std::string& what) {
  double number = 0.0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;  // from_chars refuses a leading plus
  const auto [stop, error] = std::from_chars(begin, end, number);
  // A lone "+" leaves begin at end and is refused. An overflowing value fails here as "not a
  // number" because any error code counts. "inf" and "nan" parse but are refused by the isfinite
  // check.
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(number))
    return usageFailure(what + ": " + quoted(text) + " is not a number");
  return number;
}

std::string shortNumber(double value) {
  char text[32];
  // %g keeps the limits short in messages; for example, -100 prints as "-100" and 0.5 as "0.5".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

Outcome<double> parseUnitValue(const std::string& text, const std::string& what) {
  Outcome<double> number = finiteNumber(text, what);
  if (!number) return number;
  // The bounds are inclusive, so exactly 0 and exactly 1 pass.
  if (*number < 0.0 || *number > 1.0) return usageFailure(what + ": " + text + " is outside 0 to 1");
  return number;
}

Outcome<double> parseDecimal(const std::string& text, const std::string& what, double least, double most) {
  Outcome<double> number = finiteNumber(text, what);
  if (!number) return number;
  if (*number < least || *number > most)
    return usageFailure(what + ": " + text + " is outside " + shortNumber(least) + " to " + shortNumber(most));
  return number;
}

}  // namespace tamzor::cli
