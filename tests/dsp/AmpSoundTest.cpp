// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/engine/AmpEngine.h"

#include "tests/support/EngineRender.h"
#include "tests/support/TestSignals.h"
#include "FrequencyContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tamzor::dsp {
namespace {

using testsignal::defaultControls;
using testsignal::driveCurveFor;
using testsignal::PowerSpectrum;
using testsignal::powerSpectrum;

constexpr double rate = 44100.0;

// Each render starts a new engine, so runs with different controls share no state.
std::vector<float> renderMono(const std::vector<float>& input, const AmpBlockControls& controls) {
  AmpEngine engine;
  auto out = testsignal::render(engine, input, controls).left;
  // Skip the first half second: start-up of the stages.
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(rate / 2));
  return out;
}

double rms(const std::vector<float>& signal) {
  double sum = 0.0;
  for (float v : signal) {
    sum += static_cast<double>(v) * static_cast<double>(v);
  }
  return std::sqrt(sum / static_cast<double>(signal.size()));
}

double mean(const std::vector<float>& signal) {
  double sum = 0.0;
  for (float v : signal) {
    sum += static_cast<double>(v);
  }
  return sum / static_cast<double>(signal.size());
}

// Share of the energy of a sine's response that lies in its harmonics: the
// bins outside +-3 bins of the fundamental, up to 10 kHz.
double harmonicShare(const PowerSpectrum& spectrum, double fundamental) {
  // Example: with 1.0 of energy from 20 Hz to 10 kHz and 0.9 of it within three bins of the
  // fundamental, the share is 0.1.
  const double total = spectrum.band(20.0, 10000.0);
  const double around = spectrum.band(fundamental - 3.0 * spectrum.binWidth, fundamental + 3.0 * spectrum.binWidth);
  return (total - around) / total;
}

class AmpSoundTest : public ::testing::Test {
protected:
  std::vector<float> pluck = testsignal::pluckedString(rate, 4.0);
};

TEST_F(AmpSoundTest, DefaultSettingsGiveAHealthyLevelWithoutDc) {
  const auto out = renderMono(pluck, defaultControls());
  const double level = rms(out);
  EXPECT_GT(level, 0.02);
  // The level must fall between 0.02 and 0.7 RMS and the peak below 1.5, while the mean stays
  // under 0.2 percent of the RMS.
  EXPECT_LT(level, 0.7);
  float peak = 0.0f;
  for (float v : out) {
    peak = std::max(peak, std::fabs(v));
  }
  EXPECT_LT(peak, 1.5f);
  EXPECT_LT(std::fabs(mean(out)), 0.002 * level);

  // With boost on, MCJ carries an internal offset that must not reach the output.
  auto boosted = defaultControls();
  // Channel 1 with boost on is the MCJ case; its mean is held to the same 0.2 percent bound.
  boosted.channelSelect = 1;
  boosted.boostOn = 1;
  const auto mcj = renderMono(pluck, boosted);
  EXPECT_LT(std::fabs(mean(mcj)), 0.002 * rms(mcj));
}

TEST_F(AmpSoundTest, MoreDriveGivesMoreHarmonicsAndMoreLevel) {
  // A 220 Hz sine at 0.2 for two seconds, so its harmonics fall in clear bins away from the
  // fundamental.
  const auto sine = testsignal::sine(rate, 2.0, 220.0, 0.2);
  for (int channel : {0, 1}) {
    auto clean = defaultControls();
    clean.channelSelect = channel;
    // Only the drive curve differs between the two settings, taken at drive 0.1 and 1.0, on each
    // channel.
    clean.driveCurve = driveCurveFor(0.1);
    auto driven = clean;
    driven.driveCurve = driveCurveFor(1.0);
    const auto a = renderMono(sine, clean);
    const auto b = renderMono(sine, driven);
    EXPECT_GT(harmonicShare(powerSpectrum(b, rate), 220.0), harmonicShare(powerSpectrum(a, rate), 220.0)) << channel;
    EXPECT_GT(rms(b), rms(a)) << channel;

    const auto pa = powerSpectrum(renderMono(pluck, clean), rate);
    const auto pb = powerSpectrum(renderMono(pluck, driven), rate);
    // The upper harmonics of the plucked notes come up in level.
    EXPECT_GT(pb.band(2000.0, 10000.0), 1.3 * pa.band(2000.0, 10000.0)) << channel;
  }
}

TEST_F(AmpSoundTest, McjDistortsMoreThanPlsAtEqualDrive) {
  const auto sine = testsignal::sine(rate, 2.0, 220.0, 0.2);
  // At drive 0.3 and at drive 0.7, the channel 1 (MCJ) response must carry a larger share of
  // harmonics than the channel 0 (PLS) response.
  for (double drive : {0.3, 0.7}) {
    auto pls = defaultControls();
    pls.driveCurve = driveCurveFor(drive);
    auto mcj = pls;
    mcj.channelSelect = 1;
    EXPECT_GT(harmonicShare(powerSpectrum(renderMono(sine, mcj), rate), 220.0),
              harmonicShare(powerSpectrum(renderMono(sine, pls), rate), 220.0))
        << drive;
  }
}

TEST_F(AmpSoundTest, ToneControlsMoveEnergyWhereAGuitaristExpects) {
  for (int channel : {0, 1}) {
    auto base = defaultControls();
    base.channelSelect = channel;

    auto dull = base;
    dull.high = 0.0;
    auto bright = base;
    bright.high = 1.0;
    const auto d = powerSpectrum(renderMono(pluck, dull), rate);
    const auto b = powerSpectrum(renderMono(pluck, bright), rate);
    // Turning High from 0 to 1 must raise the 2 to 20 kHz energy by more than half, and turning
    // Low from 0 to 1 must do the same for 20 to 200 Hz, on each channel.
    EXPECT_GT(b.band(2000.0, 20000.0), 1.5 * d.band(2000.0, 20000.0)) << channel;

    auto thin = base;
    thin.low = 0.0;
    auto fat = base;
    fat.low = 1.0;
    const auto t = powerSpectrum(renderMono(pluck, thin), rate);
    const auto f = powerSpectrum(renderMono(pluck, fat), rate);
    EXPECT_GT(f.band(20.0, 200.0), 1.5 * t.band(20.0, 200.0)) << channel;
  }
}

}  // namespace
}  // namespace tamzor::dsp
