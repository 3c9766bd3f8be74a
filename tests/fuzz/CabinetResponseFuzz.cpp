// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes impulse response files as the cabinet stage reads them (--cab FILE):
// any bytes in a file named .wav, read through libsndfile at a render's rate,
// resampled when the file's own rate differs, and prepared (trimmed, cut,
// scaled). A refused file gets a file error naming it. An accepted response
// has one or two channels of equal length, at most the longest response the
// stage takes, every sample finite; normalised, a single sample is exactly
// 1 at its peak. The cabinet stage made from it turns a short block into
// finite output no louder than the response's absolute sum allows.
//
// Normalising takes a transform of at least 32768 points and resampling a
// long filter, each many times what the rest of a run costs, so each gets a
// share of the inputs, chosen by a hash of the whole input so that a mutated
// file does not simply inherit its parent's choice: an eighth are
// normalised; a quarter are rendered at 44.1 or 96 kHz, and resampled unless
// the file has that rate; the rest at the file's own rate, as a render with
// a response recorded for it does.
#include <algorithm>
#include <cmath>

#include "FuzzHost.h"
#include "InputFile.h"
#include "host/cli/cabinet/CabinetResponse.h"
#include "host/cli/cabinet/CabinetStage.h"
#include "host/cli/files/SoundFile.h"

namespace {

using namespace tamzor::fuzz;
using tamzor::cli::CabinetResponse;
using tamzor::cli::CabinetStage;

void checkStage(const CabinetResponse& response) {
  constexpr int channels = 2;
  constexpr long frames = 64;
  double largestSum = 0.0;
  for (const auto& channel : response.channels) {
    double sum = 0.0;
    for (double sample : channel) sum += std::fabs(sample);
    largestSum = std::max(largestSum, sum);
  }
  // Single precision input and output, transforms in double.
  const double bound = largestSum * (1.0 + 1e-3) + 1e-6;

  CabinetStage stage(response, channels, frames);
  float input[frames * channels] = {};
  input[0] = 1.0f;
  input[1] = -1.0f;
  const auto checkFrames = [&](tamzor::cli::ReadyFrames ready, long most) {
    check(ready.frames >= 0 && ready.frames <= most, "the stage returned more frames than it may");
    for (long i = 0; i < ready.frames * channels; ++i)
      check(std::isfinite(ready.interleaved[i]) && std::fabs(ready.interleaved[i]) <= bound,
            "a cabinet output sample is not finite or louder than the response allows");
  };
  checkFrames(stage.process(input, frames), frames);
  checkFrames(stage.drain(), frames + static_cast<long>(response.length()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static InputFile file("response.wav");
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  const bool normalise = (hash & 7) == 0;
  const std::string& path = file.write(bytes, size);
  int rate = (hash & 32) != 0 ? 96000 : 44100;
  if ((hash & 24) != 0) {
    tamzor::cli::Outcome<tamzor::cli::SoundFileReader> reader = tamzor::cli::SoundFileReader::open(path);
    if (reader) rate = reader->sampleRate();
  }

  tamzor::cli::Outcome<CabinetResponse> loaded = tamzor::cli::loadResponseFile(path, rate, normalise);
  if (!loaded) {
    check(loaded.failure().code == tamzor::cli::ExitCode::file, "a refused response is no file error");
    check(loaded.failure().message.find(path) != std::string::npos, "the message does not name the file");
    return 0;
  }
  const CabinetResponse& response = *loaded;
  check(response.channels.size() == 1 || response.channels.size() == 2, "a response of neither one nor two channels");
  check(response.sampleRate == rate && response.name == "response.wav", "a response of another rate or name");
  const std::size_t length = response.length();
  check(length > 0 && length <= static_cast<std::size_t>(tamzor::cli::longestResponseSeconds * rate),
        "a response of no length or longer than the stage takes");
  double peak = 0.0;
  for (const auto& channel : response.channels) {
    check(channel.size() == length, "channels of different lengths");
    for (double sample : channel) {
      check(std::isfinite(sample), "a response sample is not finite");
      peak = std::max(peak, std::fabs(sample));
    }
  }
  check(peak > 0.0, "a silent response was taken");
  if (normalise && length == 1) check(peak == 1.0, "a single-sample response is not scaled to 1");
  checkStage(response);
  return 0;
}
