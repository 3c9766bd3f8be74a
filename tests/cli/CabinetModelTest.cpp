// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in cabinets' magnitude responses, measured from the generated
// impulse responses, against the shapes their model documents.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>

#include "host/cli/cabinet/CabinetModel.h"
#include "host/cli/cabinet/RealFourierTransform.h"

namespace tamzor::cli {
namespace {

// The magnitude response in dB, read off a zero-padded transform.
class MagnitudeResponse {
public:
  // The response must be no longer than `size` samples, since it is copied into a zero-padded
  // buffer of that length.
  MagnitudeResponse(const std::vector<double>& response, int sampleRate) : rate(sampleRate) {
    RealFourierTransform transform(size);
    std::vector<double> time(size, 0.0);
    std::copy(response.begin(), response.end(), time.begin());
    std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(transform.bins()));
    transform.forward(time.data(), spectrum.data());
    // The 1e-30 keeps the logarithm finite for an exactly zero bin.
    for (const auto& bin : spectrum) db.push_back(20.0 * std::log10(std::abs(bin) + 1e-30));
  }
  // Rounds to the nearest bin: 1000 Hz at 44100 Hz gives 1000 × 65536 / 44100 ≈ 1486.08, so bin
  // 1486; frequencies above half the rate would index past the spectrum.
  double at(double hz) const { return db[static_cast<std::size_t>(std::lround(hz * size / rate))]; }
  // The largest level between two frequencies and where it lies.
  std::pair<double, double> peak(double fromHz, double toHz) const {
    // Starts far below any level, so the first bin examined always becomes the best.
    std::pair<double, double> best{-1e9, 0.0};
    // Steps one bin width, rate / size, which is about 0.67 Hz at 44100 Hz.
    for (double hz = fromHz; hz <= toHz; hz += static_cast<double>(rate) / size)
      if (at(hz) > best.first) best = {at(hz), hz};
    return best;
  }

private:
  static constexpr std::size_t size = 1 << 16;
  int rate;
  std::vector<double> db;
};

TEST(CabinetModel, EachVoicingHasItsDocumentedShape) {
  std::map<std::string, double> lowEndOverMids;
  for (const CabinetVoicing& voicing : cabinetVoicings()) {
    SCOPED_TRACE(voicing.name);
    const std::optional<CabinetResponse> cabinet = builtInCabinet(voicing.name, 44100);
    ASSERT_TRUE(cabinet.has_value());
    ASSERT_EQ(cabinet->channels.size(), 1u);
    const MagnitudeResponse response(cabinet->channels[0], 44100);
    const double mids = response.at(1000.0);

    const auto [lowPeak, lowPeakHz] = response.peak(50.0, 300.0);
    // The low resonance must fall between 85 and 140 Hz, with 40 Hz at least 10 dB below it.
    EXPECT_GE(lowPeakHz, 85.0) << "low resonance";
    EXPECT_LE(lowPeakHz, 140.0) << "low resonance";
    EXPECT_LE(response.at(40.0), lowPeak - 10.0) << "the box's low cut-off below the resonance";

    const auto [breakUp, breakUpHz] = response.peak(1500.0, 5000.0);
    // The break-up peak must rise at least 2 dB above the level at 1 kHz.
    EXPECT_GE(breakUp, mids + 2.0) << "cone break-up peak at " << breakUpHz << " Hz";

    EXPECT_LE(response.at(10000.0), mids - 20.0) << "roll-off above the break-up";
    // 8 kHz to 16 kHz is one octave, so an 18 dB drop between them means a slope of at least 18 dB
    // per octave.
    EXPECT_LE(response.at(16000.0), response.at(8000.0) - 18.0) << "at least 18 dB per octave";
    lowEndOverMids[voicing.name] = lowPeak - mids;
  }
  // The voicings' low-end emphasis over the mids must be ordered: 4x12-closed first, then 2x12,
  // then 1x12-open.
  EXPECT_GT(lowEndOverMids["4x12-closed"], lowEndOverMids["2x12"]);
  EXPECT_GT(lowEndOverMids["2x12"], lowEndOverMids["1x12-open"]);
}

TEST(CabinetModel, KeepsItsShapeAtOtherRatesAndItsLevelNormalised) {
  for (const int rate : {32000, 48000, 96000}) {
    const std::optional<CabinetResponse> cabinet = builtInCabinet("4x12-closed", rate);
    ASSERT_TRUE(cabinet.has_value());
    const MagnitudeResponse response(cabinet->channels[0], rate);
    EXPECT_GE(response.peak(1500.0, 5000.0).first, response.at(1000.0) + 2.0) << rate;
    // Above a 32 kHz rate's 16 kHz Nyquist limit nothing is measured, so 12 kHz is used instead of
    // the 16 kHz from the test above.
    EXPECT_LE(response.at(12000.0), response.at(1000.0) - 20.0) << rate;
    // A band power gain of 0 dB, within 1e-9, means the response's level is normalised.
    EXPECT_NEAR(bandPowerGainDb(cabinet->channels, rate), 0.0, 1e-9) << rate;
  }
  // Rates a sound file may declare, far below any cabinet's band.
  for (const int rate : {1, 8, 1000}) {
    // At such rates the model's frequencies are beyond Nyquist, yet the samples must stay finite
    // and the level normalised.
    const std::optional<CabinetResponse> cabinet = builtInCabinet("1x12-open", rate);
    ASSERT_TRUE(cabinet.has_value());
    for (double sample : cabinet->channels[0]) ASSERT_TRUE(std::isfinite(sample)) << rate;
    EXPECT_NEAR(bandPowerGainDb(cabinet->channels, rate), 0.0, 1e-9) << rate;
  }
  // An unknown name gives no response rather than a fallback cabinet.
  EXPECT_FALSE(builtInCabinet("8x10", 44100).has_value());
}

}  // namespace
}  // namespace tamzor::cli
