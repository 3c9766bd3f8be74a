// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/model/AmpChain.h"
#include "dsp/engine/ChannelModel.h"
#include "dsp/model/Preamp.h"
#include "dsp/engine/RateConfiguration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tamzor::dsp {
namespace {

constexpr double fs = 176400.0;

class PreampTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Zeroing the whole chain first gives every field a defined start, including any that
    // configureChain and designPreampTriodes leave untouched; SetUp is called again inside tests
    // to bring back this fresh chain and the default controls.
    std::memset(static_cast<void*>(&chain), 0, sizeof chain);
    configureChain(chain, fs);
    designPreampTriodes(chain.triodes, fs);
    // Tests below change channelSelect, boostOn, driveCurve and mixPls by name from these
    // defaults.
    controls = PreampControls{0, 0, 0.29855, 0.5, fs};
  }

  // Runs a 440 Hz tone of the given amplitude through the preamp, returns the last output.
  double run(AmpChain& c, int pairs, double amplitude = 0.1) {
    double last = 0.0;
    // Each step feeds two consecutive samples, 2n and 2n+1, so the tone stays continuous across
    // the pair; processPreamp replaces both in place. The phase restarts at zero on every call.
    for (int n = 0; n < pairs; ++n) {
      double a = amplitude * std::sin(2.0 * 3.141592653589793 * 440.0 * (2.0 * n) / fs);
      double b = amplitude * std::sin(2.0 * 3.141592653589793 * 440.0 * (2.0 * n + 1.0) / fs);
      processPreamp(c, controls, a, b);
      // The odd sample is the later one, so the returned value is the newest output.
      last = b;
    }
    return last;
  }

  AmpChain chain;
  PreampControls controls;
};

TEST_F(PreampTest, MixSelectsBetweenTheNormalAndTheTreblePath) {
  for (double mix : {0.0, 1.0}) {
    controls.mixPls = mix;
    // The copy is taken before either chain runs, so both start from the same state.
    AmpChain disturbed = chain;
    // Disturb the path the mix leaves out: its coupling output jumps.
    const int unused = mix == 0.0 ? plsTrebleStage : plsNormalStage;
    disturbed.triodes[unused].y += 5.0;
    const double reference = run(chain, 200);
    const double other = run(disturbed, 200);
    // Exact equality: no part of the disturbed stage's output may reach the mix.
    EXPECT_EQ(reference, other) << mix;
    // The unused path still runs on.
    EXPECT_NE(disturbed.triodes[unused].Vp, 0.0);
    SetUp();
  }
}

TEST_F(PreampTest, DriveAtZeroStillPassesSignal) {
  controls.driveCurve = 0.089125;
  run(chain, 2000);
  double largest = 0.0;
  // Because run restarts its phase, each call feeds the same pair: 0 and 0.1·sin(2π·440/176400),
  // about 0.00157; an output above 0.01 shows the chain still amplifies at this drive value.
  for (int n = 0; n < 400; ++n) {
    largest = std::max(largest, std::fabs(run(chain, 1)));
  }
  EXPECT_GT(largest, 0.01);
}

TEST_F(PreampTest, McjBoostSettlesAtItsOffsetInSilence) {
  controls.channelSelect = 1;
  controls.boostOn = 1;
  // 88200 pairs are 176400 oversampled samples, one second at this rate, which leaves time for the
  // boost stage to settle on its offset.
  const double settled = run(chain, 88200, 0.0);
  EXPECT_NEAR(settled, -0.1, 1e-6);
  controls.boostOn = 0;
  EXPECT_NEAR(run(chain, 88200, 0.0), 0.0, 1e-6);
}

TEST_F(PreampTest, UnselectedChannelKeepsItsState) {
  AmpChain before = chain;
  run(chain, 500);  // PLS
  // The three stages from mcjFirstStage and the two filters from mcjFirstLowpass must stay
  // bit-identical while the other channel runs.
  EXPECT_EQ(std::memcmp(&before.triodes[mcjFirstStage], &chain.triodes[mcjFirstStage], 3 * sizeof(TriodeStage)), 0);
  EXPECT_EQ(
      std::memcmp(&before.preampFilters[mcjFirstLowpass], &chain.preampFilters[mcjFirstLowpass], 2 * sizeof(Biquad)),
      0);

  controls.channelSelect = 1;
  before = chain;
  run(chain, 500);  // MCJ
  // With channel 1 selected, the first three triode stages must stay bit-identical in the same
  // way.
  EXPECT_EQ(std::memcmp(&before.triodes[0], &chain.triodes[0], 3 * sizeof(TriodeStage)), 0);
}

TEST_F(PreampTest, EveryElementSeesBothSamplesInTimeOrder) {
  for (int channel : {0, 1}) {
    controls.channelSelect = channel;
    // Both copies are made before chain runs, so all three chains process their pairs from the
    // same start.
    AmpChain swapped = chain;
    AmpChain otherLater = chain;

    double a = 0.3;
    double b = -0.2;
    processPreamp(chain, controls, a, b);
    // Swapped inputs do not give swapped outputs: the stages have memory.
    double a2 = -0.2;
    double b2 = 0.3;
    processPreamp(swapped, controls, a2, b2);
    EXPECT_FALSE(a == b2 && b == a2) << channel;
    // The earlier output does not depend on the later input.
    double a3 = 0.3;
    double b3 = 7.0;
    processPreamp(otherLater, controls, a3, b3);
    // The first output depends only on the first input; changing the second input from -0.2 to 7.0
    // may change only the second output.
    EXPECT_EQ(a, a3) << channel;
    EXPECT_NE(b, b3) << channel;
    // Restores a fresh chain for the next channel.
    SetUp();
  }
}

}  // namespace
}  // namespace tamzor::dsp
