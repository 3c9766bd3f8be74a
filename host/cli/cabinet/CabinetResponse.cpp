// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/cabinet/CabinetResponse.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "host/cli/cabinet/RealFourierTransform.h"
#include "host/cli/files/SoundFile.h"

namespace tamzor::cli {

namespace {

// The threshold is relative to the response's own peak, not an absolute level.
constexpr double trailingFloor = 1e-6;  // -120 dB of the peak
// The fade lasts 10 ms: 480 samples at 48 kHz.
constexpr double fadeSeconds = 0.010;
// The smallest transform used for the band measurement is 32768 points.
constexpr int analysisLeast = 1 << 15;
// A file is read at most 16384 frames at a time.
constexpr long responseReadFrames = 1 << 14;

// Gives 0 for no channels or no samples, which callers treat as silence.
double peakOf(const std::vector<std::vector<double>>& channels) {
  double peak = 0.0;
  for (const auto& channel : channels)
    for (double sample : channel) peak = std::max(peak, std::abs(sample));
  return peak;
}

// Every channel is cut to the last index that is loud in any channel. For example, if the left
// channel is last loud at 900 and the right at 1200, both keep 1200 samples. The scan stops at
// `keep`, so later channels search only beyond it.
void dropTrailingQuiet(std::vector<std::vector<double>>& channels, double peak) {
  std::size_t keep = 0;
  for (const auto& channel : channels)
    for (std::size_t i = channel.size(); i > keep; --i)
      if (std::abs(channel[i - 1]) > peak * trailingFloor) {
        keep = i;
        break;
      }
  for (auto& channel : channels) channel.resize(keep);
}

// Applies a raised-cosine fade-out to the last `fade` samples. The last sample gets t =
// 1/(fade+1), a weight near 0. The weight rises towards 1 going back in time and never reaches
// exactly 0 or 1.
void truncateWithFade(std::vector<std::vector<double>>& channels, std::size_t length, int sampleRate) {
  const std::size_t fade = std::min(length, static_cast<std::size_t>(fadeSeconds * sampleRate));
  for (auto& channel : channels) {
    channel.resize(length);
    for (std::size_t i = 0; i < fade; ++i) {
      const double t = (static_cast<double>(i) + 1.0) / static_cast<double>(fade + 1);
      channel[length - 1 - i] *= 0.5 - 0.5 * std::cos(M_PI * t);
    }
  }
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// The output holds ceil(frames·ratio)+1 frames; for example, 1000 frames from 44100 to 48000 Hz
// gives 1090. The ratio is checked before src_simple runs.
Outcome<std::vector<float>> resampled(const std::vector<float>& interleaved, int channels, int from, int to,
                                      const std::string& path) {
  const double ratio = static_cast<double>(to) / from;
  const long frames = static_cast<long>(interleaved.size() / static_cast<std::size_t>(channels));
  std::vector<float> output(static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * ratio) + 1) *
                            static_cast<std::size_t>(channels));
  SRC_DATA data{};
  data.data_in = interleaved.data();
  data.input_frames = frames;
  data.data_out = output.data();
  data.output_frames = static_cast<long>(output.size() / static_cast<std::size_t>(channels));
  data.src_ratio = ratio;
  if (src_is_valid_ratio(ratio) == 0)
    return fileFailure("cannot resample " + quoted(path) + " from " + std::to_string(from) + " to " +
                       std::to_string(to) + " Hz");
  if (const int error = src_simple(&data, SRC_SINC_BEST_QUALITY, channels); error != 0)
    return fileFailure("cannot resample " + quoted(path) + ": " + src_strerror(error));
  // Only the frames that were actually generated are kept.
  output.resize(static_cast<std::size_t>(data.output_frames_gen) * static_cast<std::size_t>(channels));
  // Samples of a response are weights per sample period: at a higher rate
  // each weighs less, so that the response keeps its gain at every frequency.
  const auto weight = static_cast<float>(1.0 / ratio);
  // For example, doubling the rate halves every sample.
  for (float& sample : output) sample *= weight;
  return output;
}

}  // namespace

// Precondition: channels is not empty. The transform is at least twice the response length, so the
// zero padding keeps the whole response in one frame; for example, 40000 samples need 131072
// points. Power is summed over all channels together. The result is -HUGE_VAL when the band holds
// nothing.
double bandPowerGainDb(const std::vector<std::vector<double>>& channels, int sampleRate) {
  int size = analysisLeast;
  while (static_cast<std::size_t>(size) < 2 * channels[0].size()) size *= 2;
  RealFourierTransform transform(size);
  std::vector<double> time(static_cast<std::size_t>(size));
  std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(transform.bins()));
  // At rates too low for the band, the same share of what there is.
  const double low = std::min(normalisedBandLowHz, 0.02 * sampleRate);
  const double high = std::min(normalisedBandHighHz, 0.45 * sampleRate);
  double weighted = 0.0;
  double weights = 0.0;
  for (const auto& channel : channels) {
    std::fill(time.begin(), time.end(), 0.0);
    std::copy(channel.begin(), channel.end(), time.begin());
    transform.forward(time.data(), spectrum.data());
    for (int k = 1; k < transform.bins(); ++k) {
      // Bin k lies at k·rate/size Hz, and bin 0 (DC) is skipped.
      const double frequency = static_cast<double>(k) * sampleRate / size;
      if (frequency < low || frequency > high) continue;
      // Equal weight per octave: bins are evenly spaced, so each weighs 1/f.
      const double weight = 1.0 / frequency;
      weighted += weight * std::norm(spectrum[static_cast<std::size_t>(k)]);
      weights += weight;
    }
  }
  return weights > 0.0 && weighted > 0.0 ? 10.0 * std::log10(weighted / weights) : -HUGE_VAL;
}

// The steps run in this order: empty, non-finite, silent, trim quiet tail, cap length, normalise.
// Trimming comes first, so a quiet tail does not count towards the length limit or trigger its
// warning.
Status prepareResponse(CabinetResponse& response, bool normalise, const std::string& what) {
  if (response.length() == 0) return fileFailure(what + " is empty");
  for (const auto& channel : response.channels)
    for (double sample : channel)
      if (!std::isfinite(sample))
        return fileFailure(what + " holds samples that are not finite numbers (NaN or infinity)");
  const double peak = peakOf(response.channels);
  if (peak == 0.0) return fileFailure(what + " is silent");
  dropTrailingQuiet(response.channels, peak);

  const auto longest = static_cast<std::size_t>(longestResponseSeconds * response.sampleRate);
  if (response.length() > longest) {
    // sourceSeconds reports the file's full length when reading was capped, so the warning gives
    // the true duration.
    const double seconds =
        std::max(response.sourceSeconds, static_cast<double>(response.length()) / response.sampleRate);
    response.warnings.push_back(what + " lasts " + secondsText(seconds) + "; only its first " +
                                secondsText(longestResponseSeconds) + " are used");
    truncateWithFade(response.channels, longest, response.sampleRate);
    // What sounds may all lie past the part that is used.
    if (peakOf(response.channels) == 0.0)
      return fileFailure(what + " is silent in its first " + secondsText(longestResponseSeconds));
  }
  if (!normalise) return std::nullopt;

  // For example, channels of 0.5 and -0.25 become 1 and -0.5.
  if (response.length() == 1) {
    // A single sample is a plain gain: the larger channel becomes exactly 1.
    for (auto& channel : response.channels) channel[0] /= peak;
    return std::nullopt;
  }
  const double gainDb = bandPowerGainDb(response.channels, response.sampleRate);
  // Below -100 dB, the scale would exceed 10^5.
  if (gainDb < -100.0)
    return fileFailure(what +
                       " passes almost nothing between 100 Hz and 5 kHz; it cannot be brought to a comparable level");
  // Brings the band's weighted power to 0 dB; for example, a measured -6 dB gives a scale of about
  // 2.
  const double scale = std::pow(10.0, -gainDb / 20.0);
  for (auto& channel : response.channels)
    for (double& sample : channel) sample *= scale;
  return std::nullopt;
}

// Reads, resamples to `sampleRate`, de-interleaves and prepares the response. At most four times
// the usable length plus one frame is read, however long the file claims to be.
Outcome<CabinetResponse> loadResponseFile(const std::string& path, int sampleRate, bool normalise) {
  Outcome<SoundFileReader> reader = SoundFileReader::open(path);
  if (!reader) return Failure{ExitCode::file, "cabinet response: " + reader.failure().message};
  const int channels = reader->channels();
  const std::string what = "cabinet response " + quoted(path);
  if (channels > 2)
    return fileFailure(what + " has " + std::to_string(channels) +
                       " channels; only mono and stereo responses can be used");
  if (reader->frames() <= 0) return fileFailure(what + " is empty");
  const auto longestRead = static_cast<long long>(4.0 * longestResponseSeconds * reader->sampleRate()) + 1;
  const long long frames = std::min(reader->frames(), longestRead);
  // A piece at a time: the header's frame count is only a claim, and a short
  // file claiming seconds should not cost seconds' worth of memory.
  std::vector<float> interleaved;
  // A short read ends the loop. The buffer is shrunk to the frames actually read, so a header that
  // overstates the length costs nothing.
  for (long long left = frames; left > 0;) {
    const long piece = static_cast<long>(std::min<long long>(left, responseReadFrames));
    const std::size_t at = interleaved.size();
    interleaved.resize(at + static_cast<std::size_t>(piece) * static_cast<std::size_t>(channels));
    Outcome<long> got = reader->read(interleaved.data() + at, piece);
    if (!got) return got.failure();
    interleaved.resize(at + static_cast<std::size_t>(*got) * static_cast<std::size_t>(channels));
    if (*got < piece) break;
    left -= piece;
  }
  for (float sample : interleaved)
    if (!std::isfinite(sample))
      return fileFailure(what + " holds samples that are not finite numbers (NaN or infinity)");

  // The rate is converted only when it differs and something was read. The later length checks
  // then count frames at the render's rate.
  if (reader->sampleRate() != sampleRate && !interleaved.empty()) {
    Outcome<std::vector<float>> converted = resampled(interleaved, channels, reader->sampleRate(), sampleRate, path);
    if (!converted) return converted.failure();
    interleaved = std::move(*converted);
  }
  CabinetResponse response;
  const auto slash = path.find_last_of('/');
  // The name is the part after the last '/', or the whole path if there is none.
  response.name = slash == std::string::npos ? path : path.substr(slash + 1);
  response.sampleRate = sampleRate;
  // sourceSeconds is set only when reading stopped short of the file's stated length.
  if (reader->frames() > frames) response.sourceSeconds = static_cast<double>(reader->frames()) / reader->sampleRate();
  response.channels.assign(static_cast<std::size_t>(channels), {});
  const std::size_t length = interleaved.size() / static_cast<std::size_t>(channels);
  // De-interleaves: frame i of channel c sits at i·channels + c.
  for (int c = 0; c < channels; ++c) {
    auto& channel = response.channels[static_cast<std::size_t>(c)];
    channel.resize(length);
    for (std::size_t i = 0; i < length; ++i)
      channel[i] = interleaved[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
  }
  // If preparation fails, its Failure is returned in place of the response.
  if (Status prepared = prepareResponse(response, normalise, what)) return *prepared;
  return response;
}

}  // namespace tamzor::cli
