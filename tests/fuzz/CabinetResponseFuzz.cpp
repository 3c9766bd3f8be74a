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
// long filter, each many times what the rest of a run costs (so that they
// are checked about as often each second whatever their share), so each
// gets a share of the inputs, chosen by a hash of the whole input so that a
// mutated file does not simply inherit its parent's choice: a sixteenth are
// normalised; an eighth are rendered at 44.1 or 96 kHz, and resampled unless
// the file has that rate; the rest at the file's own rate, as a render with
// a response recorded for it does. Many mutated files decode to samples an
// earlier file gave (libsndfile skips much of a header), and all that
// follows the decoding depends on nothing else: a response is checked once
// for each rate and normalisation, and a file whose decoded samples, rate
// and frame count were checked so is only decoded.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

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

std::uint64_t fnv(std::uint64_t hash, const void* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const std::uint8_t*>(bytes)[i]) * 1099511628211u;
  return hash;
}

// What the response made of the file depends on: the samples libsndfile
// decodes, read as the stage reads them (pieces of 16384 frames up to four
// times the longest response, until a piece comes short), their channels,
// rate and claimed length; and the rate and normalisation asked for.
std::uint64_t responseKey(tamzor::cli::SoundFileReader& reader, int rate, bool normalise) {
  const long long claimed = reader.frames();
  const int channels = reader.channels();
  const int fileRate = reader.sampleRate();
  std::uint64_t key = 14695981039346656037u;
  for (const long long number : {claimed, static_cast<long long>(channels), static_cast<long long>(fileRate),
                                 static_cast<long long>(rate), static_cast<long long>(normalise)})
    key = fnv(key, &number, sizeof number);
  if (channels <= 0 || channels > 2 || claimed <= 0) return key;
  constexpr long pieceFrames = 1 << 14;
  static float piece[pieceFrames * 2];
  const auto longest = static_cast<long long>(4.0 * tamzor::cli::longestResponseSeconds * fileRate) + 1;
  for (long long left = std::min(claimed, longest); left > 0;) {
    const long wanted = static_cast<long>(std::min<long long>(left, pieceFrames));
    const tamzor::cli::Outcome<long> got = reader.read(piece, wanted);
    const long count = got ? *got : -1;
    key = fnv(key, &count, sizeof count);
    if (count <= 0) break;
    key = fnv(key, piece, static_cast<std::size_t>(count * channels) * sizeof(float));
    if (count < wanted) break;
    left -= wanted;
  }
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static InputFile file("response.wav");
  static std::unordered_set<std::uint64_t> checked;
  const std::uint32_t hash = static_cast<std::uint32_t>(fnv(2166136261u, bytes, size));
  const bool normalise = (hash & 31) == 0;
  const std::string& path = file.write(bytes, size);
  int rate = (hash & 128) != 0 ? 96000 : 44100;
  if (tamzor::cli::Outcome<tamzor::cli::SoundFileReader> reader = tamzor::cli::SoundFileReader::open(path)) {
    if ((hash & 120) != 0) rate = reader->sampleRate();
    if (checked.size() > 1u << 16) checked.clear();
    if (!checked.insert(responseKey(*reader, rate, normalise)).second) return 0;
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
