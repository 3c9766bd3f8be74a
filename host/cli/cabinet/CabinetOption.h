// SPDX-License-Identifier: GPL-3.0-or-later
// The cabinet a render asks for with --cab: "none" (the default), the name of
// a built-in voicing, or an impulse response file. Built-in names come first;
// a file of the same name is reached as ./NAME.
#pragma once

#include <optional>
#include <string>

#include "host/cli/cabinet/CabinetResponse.h"

namespace tamzor::cli {

struct CabinetRequest {
  std::string value = "none";
  bool normalise = true;  // false with --cab-raw
  bool wanted() const { return value != "none"; }
};

// Prepared at `sampleRate`; nothing for "none".
Outcome<std::optional<CabinetResponse>> cabinetFor(const CabinetRequest& request, int sampleRate);

// Shows the response's warnings on standard error.
void warnAbout(const CabinetResponse& response);

}  // namespace tamzor::cli
