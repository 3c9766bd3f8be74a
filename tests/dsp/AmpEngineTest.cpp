// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/engine/AmpEngine.h"
#include "dsp/engine/BlockSettings.h"
#include "dsp/engine/EnginePath.h"
#include "dsp/model/Limiter.h"

#include "tests/support/EngineRender.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tamzor::dsp {
namespace {

using testsignal::defaultControls;
using testsignal::pluckedString;
using testsignal::render;

// Compares bit patterns rather than float values, so a NaN matches a NaN with the same bits, while
// -0 and +0 count as different.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Compares every byte of the two chains, so any state field that differs makes the two runs count
// as different.
bool sameChain(const AmpChain& a, const AmpChain& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Posts the rate and quality, applies them at once instead of leaving them pending, then designs
// the triodes for the new settings, so the next process call already runs at the chosen
// oversampling factor.
void configure(AmpEngine& engine, float rate, int highQuality) {
  engine.postConfiguration(rate, highQuality);
  engine.applyPendingConfiguration();
  engine.designTriodes();
}

TEST(LimiterTest, SoftensOnlyThePositiveHalf) {
  // Negative input passes through unchanged and zero stays zero. Near zero the slope is 1 (1e-6
  // comes out as 1e-6 to one part in a million), even 1e6 stays at or below 40, and NaN comes out
  // as NaN.
  EXPECT_NEAR(limitPositiveHalf(40.0), 25.284822353142307, 1e-14);  // 40 (1 - 1/e)
  EXPECT_EQ(limitPositiveHalf(-40.0), -40.0);
  EXPECT_EQ(limitPositiveHalf(0.0), 0.0);
  EXPECT_NEAR(limitPositiveHalf(1e-6) / 1e-6, 1.0, 1e-6);
  EXPECT_LT(limitPositiveHalf(1e6), 40.0 + 1e-12);
  EXPECT_TRUE(std::isnan(limitPositiveHalf(std::numeric_limits<double>::quiet_NaN())));
}

// A sine of 10^-10 at 1 kHz, counted back from the block's last sample: at
// 4 kHz its remaining = 1, 2, 3 fall on a crest, a zero and a trough.
TEST(BlockSettingsTest, AntiDenormalTermRestartsEachBlockAndEndsAtZero) {
  // The term is 1e-10 sin(2 pi 1000 step remaining). At remaining 0 it is 0, so each block's last
  // sample gets nothing added. At step 1/4000 the phase advances by pi/2 per sample: remaining 1,
  // 2 and 3 give 1e-10, 0 and -1e-10. At 176.4 kHz, remaining 7 gives 2 pi 7000 / 176400, about
  // 0.2493 rad, and 1e-10 sin of that is about 2.4676e-11.
  EXPECT_EQ(antiDenormalTerm(1.0 / 176400.0, 0), 0.0);
  EXPECT_NEAR(antiDenormalTerm(1.0 / 4000.0, 1), 1e-10, 1e-20);
  EXPECT_NEAR(antiDenormalTerm(1.0 / 4000.0, 2), 0.0, 1e-15);
  EXPECT_NEAR(antiDenormalTerm(1.0 / 4000.0, 3), -1e-10, 1e-20);
  EXPECT_NEAR(antiDenormalTerm(1.0 / 176400.0, 7), 2.4675769505935e-11, 1e-23);
  double table[8];
  // An eight-entry table, read within its range, must hand back the stored entry exactly. Past its
  // end (remaining 9, nine quarter turns, a crest) the term is computed directly instead.
  fillAntiDenormalTable(table, 8, 1.0 / 4000.0);
  const AntiDenormalTable read{table, 8};
  EXPECT_EQ(antiDenormalTerm(read, 1.0 / 4000.0, 3), table[3]);
  EXPECT_NEAR(antiDenormalTerm(read, 1.0 / 4000.0, 9), 1e-10, 1e-19);  // beyond the table
  // A non-finite sample becomes just the anti-denormal term, so NaN and -infinity enter the model
  // as silence. A finite sample gets the term added in double and is then rounded back to float.
  EXPECT_EQ(modelInput(std::numeric_limits<float>::quiet_NaN(), 0.0), 0.0f);
  EXPECT_EQ(modelInput(-std::numeric_limits<float>::infinity(), 1e-10), 1e-10f);
  EXPECT_EQ(modelInput(0.25f, 1e-10), static_cast<float>(0.25 + 1e-10));
}

// The one choice of path, for both kinds of build.
TEST(EnginePathTest, FastPathsBuildAndStereoChooseThePath) {
  struct Case {
    bool fastPaths;
    int stereoMode;
    bool lanesBuilt;
    EnginePath path;
  };
  // Without fast paths the reference path is always chosen. With them but without SSE2 lanes
  // built, the pipelined plain path runs in mono and in stereo alike. With the lanes built, mono
  // takes the one-side SSE2 path and stereo takes the stereo SSE2 path.
  const Case cases[] = {
      {false, 0, true, EnginePath::reference},      {false, 1, false, EnginePath::reference},
      {true, 0, false, EnginePath::pipelinedPlain}, {true, 1, false, EnginePath::pipelinedPlain},
      {true, 0, true, EnginePath::oneSideSse2},     {true, 1, true, EnginePath::stereoSse2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseEnginePath(c.fastPaths, c.stereoMode, c.lanesBuilt), c.path)
        << c.fastPaths << c.stereoMode << c.lanesBuilt;
  }
  // The engine reports a lockstep path exactly when the build has the SSE2 lanes.
  EXPECT_EQ(AmpEngine::hasLockstepPath(), sse2LanesBuilt);
}

TEST(AmpEngineTest, NonPositiveFrameCountsTouchNothing) {
  AmpEngine engine;
  const AmpChain leftBefore = engine.leftChain;
  const AmpChain rightBefore = engine.rightChain;
  float left[4] = {1, 2, 3, 4};
  float right[4] = {5, 6, 7, 8};
  const float* inputs[2] = {left, right};
  // The outputs alias the inputs, so any write at all would show up in the checks below.
  float* outputs[2] = {left, right};
  auto controls = defaultControls();
  controls.stereoMode = 1;
  // Zero, -1 and the most negative int, each also with null buffers, must neither write samples
  // nor move either chain's state.
  for (int frames : {0, -1, std::numeric_limits<int>::min()}) {
    engine.process(inputs, outputs, frames, controls);
    engine.process(nullptr, nullptr, frames, controls);
  }
  EXPECT_EQ(left[3], 4.0f);
  EXPECT_EQ(right[0], 5.0f);
  EXPECT_TRUE(sameChain(engine.leftChain, leftBefore));
  EXPECT_TRUE(sameChain(engine.rightChain, rightBefore));
}

class FactorTest : public ::testing::TestWithParam<int> {};

TEST_P(FactorTest, EachHostSampleGivesExactlyOneOutputSample) {
  // Factor 2 is 96 kHz at normal quality, 4 is 44.1 kHz at normal quality, and 8 is 44.1 kHz at
  // high quality. The assertion below checks that the engine agrees.
  const int highQuality = GetParam() == 8 ? 1 : 0;
  const float rate = GetParam() == 2 ? 96000.0f : 44100.0f;
  AmpEngine engine;
  configure(engine, rate, highQuality);
  ASSERT_EQ(engine.oversamplingFactor(), GetParam());
  auto controls = defaultControls();
  controls.stereoMode = 1;
  const auto signal = pluckedString(rate, 0.01);
  const int frames = static_cast<int>(signal.size());
  // One extra slot holds the sentinel -7, so any write past the last frame shows up.
  std::vector<float> left(signal.size() + 1, -7.0f);
  std::vector<float> right(signal.size() + 1, -7.0f);
  const float* inputs[2] = {signal.data(), signal.data()};
  float* outputs[2] = {left.data(), right.data()};
  engine.process(inputs, outputs, frames, controls);
  EXPECT_EQ(left[signal.size()], -7.0f);
  EXPECT_EQ(right[signal.size()], -7.0f);
  int changed = 0;
  for (int i = 0; i < frames; ++i) {
    // Each of the frames must have been written; an output equal to the sentinel would count as
    // missed.
    changed += left[static_cast<std::size_t>(i)] != -7.0f;
  }
  EXPECT_EQ(changed, frames);
}

TEST_P(FactorTest, SilenceSettlesToZero) {
  const int highQuality = GetParam() == 8 ? 1 : 0;
  const float rate = GetParam() == 2 ? 96000.0f : 44100.0f;
  for (int channel : {0, 1}) {
    AmpEngine engine;
    configure(engine, rate, highQuality);
    auto controls = defaultControls();
    controls.channelSelect = channel;
    // Three seconds of silence, then the last 4410 samples (0.1 s at 44.1 kHz, less time at 96
    // kHz) must have decayed below 1e-6.
    const std::vector<float> silence(static_cast<std::size_t>(rate * 3.0f), 0.0f);
    const auto out = render(engine, silence, controls);
    float tail = 0.0f;
    for (std::size_t n = out.left.size() - 4410; n < out.left.size(); ++n) {
      tail = std::max(tail, std::fabs(out.left[n]));
    }
    EXPECT_LT(tail, 1e-6f) << "channel " << channel;
  }
}

// The pipelined paths (and in the SSE2 build the stereo lanes) against the
// plain one-sample-at-a-time path.
TEST_P(FactorTest, FastPathsMatchTheOneSamplePath) {
  const int highQuality = GetParam() == 8 ? 1 : 0;
  const float rate = GetParam() == 2 ? 96000.0f : 44100.0f;
  // Two different plucks, one hot and one quiet, so the two sides do not take the same course. The
  // NaN in the right input tests that both paths treat a non-finite sample alike.
  const auto left = pluckedString(rate, 0.5, 0.8, 1u);
  auto right = pluckedString(rate, 0.5, 0.05, 2u);
  right[100] = std::numeric_limits<float>::quiet_NaN();
  // Every combination of channel (bit 0), boost (bit 1) and stereo (bit 2).
  for (int combination = 0; combination < 8; ++combination) {
    auto controls = defaultControls();
    controls.channelSelect = combination & 1;
    controls.boostOn = (combination >> 1) & 1;
    controls.stereoMode = (combination >> 2) & 1;
    controls.driveCurve = testsignal::driveCurveFor(0.9);
    AmpEngine reference;
    configure(reference, rate, highQuality);
    // The reference engine is forced onto the plain one-sample path; the other engine may take
    // whichever fast path this build chooses.
    reference.setFastPathsEnabled(false);
    AmpEngine fast;
    configure(fast, rate, highQuality);
    fast.setFastPathsEnabled(true);
    // Runs of every length: whole runs, a partial run, and single frames
    // (shorter than a half-band filter's chain of sections), mono and stereo.
    const int blockSize = combination == 3 || combination == 6 ? 1 : 100;
    const auto a = render(reference, left, right, controls, blockSize);
    const auto b = render(fast, left, right, controls, blockSize);
    EXPECT_TRUE(sameBits(a.left, b.left)) << combination;
    EXPECT_TRUE(sameBits(a.right, b.right)) << combination;
    // Beyond the outputs, the whole state of both chains must end up byte for byte the same, so a
    // later block would carry on alike too.
    EXPECT_TRUE(sameChain(reference.leftChain, fast.leftChain)) << combination;
    EXPECT_TRUE(sameChain(reference.rightChain, fast.rightChain)) << combination;
  }
}

INSTANTIATE_TEST_SUITE_P(Factors, FactorTest, ::testing::Values(2, 4, 8));

TEST(AmpEngineTest, MonoRepeatsTheLeftOutputAndLeavesTheRightSideAlone) {
  AmpEngine engine;
  const AmpChain rightBefore = engine.rightChain;
  const auto left = pluckedString(44100.0, 0.5);
  // The right input is all NaN: in mono it must affect nothing, since the right output repeats the
  // left output and the right chain keeps its starting state.
  std::vector<float> right(left.size(), std::numeric_limits<float>::quiet_NaN());
  const auto out = render(engine, left, right, defaultControls());
  EXPECT_TRUE(sameBits(out.left, out.right));
  EXPECT_TRUE(sameChain(engine.rightChain, rightBefore));
  float largest = 0.0f;
  for (float v : out.left) {
    largest = std::max(largest, std::fabs(v));
  }
  // Guards against passing only because both outputs are silent.
  EXPECT_GT(largest, 0.01f);
}

TEST(AmpEngineTest, StereoSidesWithEqualInputsAndStatesAgree) {
  AmpEngine engine;
  auto controls = defaultControls();
  controls.stereoMode = 1;
  const auto signal = pluckedString(44100.0, 0.5);
  const auto out = render(engine, signal, controls);
  EXPECT_TRUE(sameBits(out.left, out.right));
}

TEST(AmpEngineTest, StereoResumesTheRightSideFromItsOwnState) {
  const auto signal = pluckedString(44100.0, 0.4);
  auto stereo = defaultControls();
  stereo.stereoMode = 1;
  AmpEngine engine;
  AmpEngine reference;
  // Both engines run the same stereo pass, then only one gets a mono pass in between. The right
  // side is paused during that pass, so its next stereo output matches the reference. The left
  // side kept running, so its output differs.
  render(engine, signal, stereo);
  render(reference, signal, stereo);
  render(engine, signal, defaultControls());  // mono: right side paused
  const auto resumed = render(engine, signal, stereo);
  const auto expected = render(reference, signal, stereo);
  EXPECT_TRUE(sameBits(resumed.right, expected.right));
  EXPECT_FALSE(sameBits(resumed.left, expected.left));
}

TEST(AmpEngineTest, VolumeZeroGivesZeros) {
  AmpEngine engine;
  auto controls = defaultControls();
  controls.volume = 0.0;
  controls.stereoMode = 1;
  const auto out = render(engine, pluckedString(44100.0, 0.3, 0.9), controls);
  for (std::size_t n = 0; n < out.left.size(); ++n) {
    ASSERT_EQ(out.left[n], 0.0f);
    ASSERT_EQ(out.right[n], 0.0f);
  }
}

// The separate engine renders in 64-frame blocks as well, so any difference comes only from the
// shared buffers and not from how the frames were split.
TEST(AmpEngineTest, OutputBuffersMayBeTheInputBuffers) {
  const auto left = pluckedString(44100.0, 0.3, 0.5, 3u);
  const auto right = pluckedString(44100.0, 0.3, 0.5, 4u);
  for (int stereoMode : {0, 1}) {
    auto controls = defaultControls();
    controls.stereoMode = stereoMode;
    AmpEngine separate;
    const auto expected = render(separate, left, right, controls, 64);

    AmpEngine inPlace;
    std::vector<float> l = left;
    std::vector<float> r = right;
    for (std::size_t start = 0; start < l.size(); start += 64) {
      const int frames = static_cast<int>(std::min<std::size_t>(64, l.size() - start));
      float* buffers[2] = {l.data() + start, r.data() + start};
      inPlace.process(buffers, buffers, frames, controls);
    }
    EXPECT_TRUE(sameBits(l, expected.left)) << stereoMode;
    EXPECT_TRUE(sameBits(r, expected.right)) << stereoMode;
  }
}

TEST(AmpEngineTest, NonFiniteInputCountsAsSilenceAndTheSoundRecovers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const auto clean = pluckedString(44100.0, 1.0);
  auto poisoned = clean;
  auto silenced = clean;
  for (std::size_t n = 10000; n < 10300; ++n) {
    // Three hundred samples cycle through NaN, +infinity and -infinity. The output must equal, bit
    // for bit, that of the same signal with zeros there.
    poisoned[n] = (n % 3 == 0) ? nan : (n % 3 == 1 ? inf : -inf);
    silenced[n] = 0.0f;
  }
  for (int channel : {0, 1}) {
    auto controls = defaultControls();
    controls.stereoMode = 1;
    controls.channelSelect = channel;
    AmpEngine a;
    AmpEngine b;
    const auto out = render(a, poisoned, controls);
    const auto reference = render(b, silenced, controls);
    EXPECT_TRUE(sameBits(out.left, reference.left));
    EXPECT_TRUE(sameBits(out.right, reference.right));
    for (float v : out.left) {
      ASSERT_TRUE(std::isfinite(v));
    }
    // After the burst the amp plays on: the last half second carries signal.
    float tail = 0.0f;
    // 22050 samples is the last half second at 44.1 kHz.
    for (std::size_t n = out.left.size() - 22050; n < out.left.size(); ++n) {
      tail = std::max(tail, std::fabs(out.left[n]));
    }
    EXPECT_GT(tail, 0.01f);
  }
}

TEST(AmpEngineTest, NonFiniteControlsCountAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto signal = pluckedString(44100.0, 0.5);
  // Each of the nine double controls in turn is set to NaN, and the result must equal that of
  // setting it to zero.
  for (double AmpBlockControls::*control :
       {&AmpBlockControls::input, &AmpBlockControls::low, &AmpBlockControls::mid, &AmpBlockControls::high,
        &AmpBlockControls::contour, &AmpBlockControls::powerAmp, &AmpBlockControls::volume, &AmpBlockControls::mixPls,
        &AmpBlockControls::driveCurve}) {
    auto poisoned = defaultControls();
    poisoned.*control = nan;
    auto zeroed = defaultControls();
    zeroed.*control = 0.0;
    AmpEngine a;
    AmpEngine b;
    const auto out = render(a, signal, poisoned);
    EXPECT_TRUE(sameBits(out.left, render(b, signal, zeroed).left));
    // And the sound comes back once the control is sane again.
    const auto after = render(a, signal, defaultControls());
    EXPECT_TRUE(std::isfinite(after.left.back()));
    EXPECT_GT(std::fabs(*std::max_element(after.left.begin(), after.left.end())), 0.01f);
  }
}

TEST(AmpEngineTest, HugeFiniteInputKeepsTheModelFinite) {
  auto signal = pluckedString(44100.0, 1.0);
  for (std::size_t n = 1000; n < 1100; ++n) {
    // Values near the largest float, alternating in sign, at full input, on both channels in
    // stereo; every output sample on both sides must stay finite.
    signal[n] = n % 2 == 0 ? 3e38f : -3e38f;
  }
  for (int channel : {0, 1}) {
    auto controls = defaultControls();
    controls.input = 1.0;
    controls.channelSelect = channel;
    controls.stereoMode = 1;
    AmpEngine engine;
    const auto out = render(engine, signal, controls);
    for (std::size_t n = 0; n < out.left.size(); ++n) {
      ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << n;
    }
  }
}

}  // namespace
}  // namespace tamzor::dsp
