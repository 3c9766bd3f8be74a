// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/model/PowerAmp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamzor::dsp {
namespace {

TEST(PowerAmp, GainsFollowContourAndPowerAmp) {
  // Worked out by hand from the stage's gain formulas.
  struct Case {
    double contour;
    double powerAmp;
    double makeup;
    double drive;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0209, 0.1},
      {1.0, 1.0, 0.057784, 1.0},
      {0.5, 0.5, 0.040419, 0.55},
      {0.25, 0.75, 0.03092875, 0.775},
  };
  for (const Case& c : cases) {
    const PowerAmpGains gains = powerAmpGains(c.contour, c.powerAmp);
    EXPECT_NEAR(gains.contourMakeup, c.makeup, 1e-15) << c.contour;
    EXPECT_NEAR(gains.powerAmpDrive, c.drive, 1e-15) << c.powerAmp;
  }
}

// A section that passes its input unchanged.
Biquad passThrough() {
  Biquad s{};
  s.g = 1.0;
  s.b0 = 1.0;
  return s;
}

// Through a pass-through DC blocker, samples scaled by both gains onto rows
// of the curve's published table: the row's y, whatever the code's formula.
TEST(PowerAmp, ScalesThenShapes) {
  struct Case {
    double contour;
    double powerAmp;
    double gain;  // makeup times drive, worked out by hand
    double x;     // the curve's input the sample must reach
    double y;     // the curve's table at x
  };
  const Case cases[] = {
      {1.0, 1.0, 0.057784, 1.0, -0.397022777},   {1.0, 0.0, 0.0057784, 0.5, -0.287433471},
      {0.0, 1.0, 0.0209, -0.4, 0.19486097},      {0.5, 0.5, 0.02223045, 2.0, -0.407345927},
      {0.0, 0.0, 0.00209, -0.1, 0.03998617},     {1.0, 1.0, 0.057784, 0.0, 0.001348233},
      {1.0, 1.0, 0.057784, -288.92, 0.41458735}, {1.0, 1.0, 0.057784, 288.92, -0.415087843},
      {0.0, 0.0, 0.00209, 100.0, -0.414829698},
  };
  for (const Case& c : cases) {
    Biquad through = passThrough();
    double sample = c.x / c.gain;
    processPowerAmp(through, powerAmpGains(c.contour, c.powerAmp), sample);
    EXPECT_NEAR(sample, c.y, 5e-9) << c.contour << " " << c.powerAmp << " " << c.x;
  }
  Biquad through = passThrough();
  double sample = std::nan("");
  processPowerAmp(through, powerAmpGains(1.0, 1.0), sample);
  EXPECT_EQ(sample, -0.415087843);
}

TEST(PowerAmp, SilenceFromAFreshDcBlockerIsExactlyZero) {
  Biquad dcBlocker{};
  designHighpass(dcBlocker, 2.0, 0.7, 176400.0);
  const PowerAmpGains gains = powerAmpGains(0.3, 0.8);
  for (int n = 0; n < 10000; ++n) {
    double sample = 0.0;
    processPowerAmp(dcBlocker, gains, sample);
    ASSERT_EQ(sample, 0.0) << "n = " << n;
  }
}

TEST(PowerAmp, ConstantInputDecaysToZero) {
  constexpr double fs = 88200.0;
  Biquad dcBlocker{};
  designHighpass(dcBlocker, 2.0, 0.7, fs);
  const PowerAmpGains gains = powerAmpGains(1.0, 1.0);
  double sample = 0.0;
  double largest = 0.0;
  for (int n = 0; n < static_cast<int>(5.0 * fs); ++n) {
    sample = 10.0;
    processPowerAmp(dcBlocker, gains, sample);
    largest = std::max(largest, std::abs(sample));
  }
  EXPECT_GT(largest, 0.1);
  EXPECT_LT(std::abs(sample), 1e-9);
}

}  // namespace
}  // namespace tamzor::dsp
