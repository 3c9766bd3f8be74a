// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/cabinet/CabinetOption.h"

#include <cstdio>
#include <filesystem>

#include "host/cli/cabinet/CabinetModel.h"

namespace tamzor::cli {

// The checks run in this order: "none" gives success with no cabinet, an empty value is a usage
// failure, a built-in name wins, and only then is a file tried.
Outcome<std::optional<CabinetResponse>> cabinetFor(const CabinetRequest& request, int sampleRate) {
  if (!request.wanted()) return std::optional<CabinetResponse>();
  if (request.value.empty())
    return usageFailure("--cab needs 'none', a cabinet name (" + cabinetNames() + ") or a file");
  if (std::optional<CabinetResponse> builtIn = builtInCabinet(request.value, sampleRate, request.normalise))
    return builtIn;
  Outcome<CabinetResponse> loaded = loadResponseFile(request.value, sampleRate, request.normalise);
  if (!loaded) {
    // A bare word that is no file is more likely a misspelt cabinet name.
    std::error_code error;
    // "ampcab" with no such file is reported as an unknown cabinet name. "irs/cab.wav" or
    // "cab.wav" instead gets the loader's own failure.
    if (!std::filesystem::exists(request.value, error) && request.value.find('/') == std::string::npos &&
        request.value.find('.') == std::string::npos)
      return usageFailure("unknown cabinet " + quoted(request.value) + " (built in: " + cabinetNames() +
                          "; or give an impulse response file)");
    return loaded.failure();
  }
  return std::optional<CabinetResponse>(std::move(*loaded));
}

// Writes one stderr line per warning, in the order they were added.
void warnAbout(const CabinetResponse& response) {
  for (const std::string& warning : response.warnings) std::fprintf(stderr, "tamzor: warning: %s\n", warning.c_str());
}

}  // namespace tamzor::cli
