// SPDX-License-Identifier: GPL-3.0-or-later
// The amp model as a host hears it: blocks through processReplacing of the
// built module.
#include <cmath>
#include <vector>

#include "LoadedPlugin.h"
#include "tests/support/TestSignals.h"

namespace {

using tamzor::test::LoadedPlugin;

// Both output channels of one render, each as long as the rendered signal.
struct Stereo {
  std::vector<float> left, right;
};

class AudioTest : public LoadedPlugin {
protected:
  // Renders the signal in blocks; the right input is the left one scaled.
  Stereo render(const std::vector<float>& signal, int block = 512, float rightGain = 0.5f) {
    // The outputs start zeroed and have the input's length, so comparing with == covers every
    // sample the plug-in wrote.
    Stereo out{std::vector<float>(signal.size()), std::vector<float>(signal.size())};
    std::vector<float> right(signal.size());
    // With the default gain of 0.5 the right input is the left at half level. A test that finds
    // equal outputs therefore shows the right input did not reach the right output.
    for (size_t i = 0; i < signal.size(); ++i) right[i] = signal[i] * rightGain;
    for (size_t at = 0; at < signal.size(); at += static_cast<size_t>(block)) {
      // The last block is shorter when the length is not a multiple of block. For example, 44100
      // samples in blocks of 512 give 86 full blocks (44032 samples) and a final block of 68
      // frames.
      const auto frames = static_cast<VstInt32>(std::min<size_t>(static_cast<size_t>(block), signal.size() - at));
      // processReplacing takes float** for its inputs, so the const signal's storage is passed
      // through const_cast.
      float* inputs[] = {const_cast<float*>(signal.data() + at), right.data() + at};
      float* outputs[] = {out.left.data() + at, out.right.data() + at};
      plugin->processReplacing(inputs, outputs, frames);
    }
    return out;
  }

  static double rms(const std::vector<float>& v, size_t from = 0) {
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i) sum += static_cast<double>(v[i]) * v[i];
    // Computes the mean square from index from to the end. from must be below v.size(); at from ==
    // v.size() the division is 0/0.
    return std::sqrt(sum / static_cast<double>(v.size() - from));
  }

  // Each test gets its own copy of the same signal, so results from separate instances can be
  // compared sample for sample.
  const std::vector<float> riff = tamzor::testsignal::pluckedString(44100.0, 1.0);
};

TEST_F(AudioTest, MonoRepeatsTheLeftOutputOnTheRightWhateverTheRightInputHolds) {
  const Stereo out = render(riff);
  EXPECT_GT(rms(out.left), 1e-3);
  // Parameter 10 stays at its default here. The right output equals the left even though the right
  // input is half as loud.
  EXPECT_EQ(out.left, out.right);
}

TEST_F(AudioTest, StereoRunsTwoIndependentSides) {
  plugin->setParameter(10, 1.0f);
  const Stereo same = render(riff, 512, 1.0f);
  EXPECT_EQ(same.left, same.right);  // identical inputs, identical states

  // An unused instance replaces the first, so the scaled run starts from the same state as the
  // identical run did.
  auto other = tamzor::test::loadBuiltPlugin();
  plugin.swap(other);
  plugin->setParameter(10, 1.0f);
  const Stereo scaled = render(riff, 512, 0.25f);
  EXPECT_NE(scaled.left, scaled.right);
  EXPECT_LT(rms(scaled.right), rms(scaled.left));
  // Both runs fed the same left input to fresh instances, so any difference on the left would mean
  // the right side reached it.
  EXPECT_EQ(scaled.left, same.left);  // the left side never sees the right one
}

TEST_F(AudioTest, InPlaceBuffersGiveTheSameOutputAsSeparateOnes) {
  plugin->setParameter(10, 1.0f);
  const Stereo separate = render(riff, 256);

  auto fresh = tamzor::test::loadBuiltPlugin();
  fresh->setParameter(10, 1.0f);
  std::vector<float> left = riff, right(riff.size());
  for (size_t i = 0; i < riff.size(); ++i) right[i] = riff[i] * 0.5f;
  // These are the same blocks of 256 as the separate render. Here each block's inputs and outputs
  // are the same memory, so the plug-in overwrites its input as it goes.
  for (size_t at = 0; at < riff.size(); at += 256) {
    const auto frames = static_cast<VstInt32>(std::min<size_t>(256, riff.size() - at));
    float* buffers[] = {left.data() + at, right.data() + at};
    fresh->processReplacing(buffers, buffers, frames);
  }
  EXPECT_EQ(left, separate.left);
  EXPECT_EQ(right, separate.right);
}

TEST_F(AudioTest, ZeroOrNegativeFrameCountsTouchNothing) {
  // Each frame count is tried on untouched buffers filled with 9, so any write would show.
  for (VstInt32 frames : {0, -1, -512}) {
    float in[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    float out[2][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    plugin->processReplacing(inputs, outputs, frames);
    for (auto& channel : out)
      for (float v : channel) EXPECT_EQ(v, 9.0f) << frames;
  }
  // Nothing was processed, so the model is still where a new one starts.
  auto fresh = tamzor::test::loadBuiltPlugin();
  // a comes from the instance that received the empty calls. After the swap, the same riff is
  // rendered on an instance that never saw them.
  const Stereo a = render(riff);
  plugin.swap(fresh);
  EXPECT_EQ(render(riff).left, a.left);
}

TEST_F(AudioTest, VolumeZeroGivesExactZeros) {
  plugin->setParameter(9, 0.0f);
  const Stereo out = render(riff);
  // ASSERT stops at the first non-zero sample instead of reporting every failing sample of the
  // riff.
  for (float v : out.left) ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioTest, SilenceSettlesToZero) {
  // Two seconds of zeros at the default rate. The check below looks only at the last 4410 samples,
  // a tenth of a second at 44100.
  const Stereo out = render(std::vector<float>(44100 * 2, 0.0f));
  float tail = 0.0f;
  for (size_t i = out.left.size() - 4410; i < out.left.size(); ++i) tail = std::max(tail, std::fabs(out.left[i]));
  EXPECT_LT(tail, 1e-6f);
}

TEST_F(AudioTest, EveryRateAndQualityGivesOneOutputPerInput) {
  // Rates across the three oversampling factors; each block writes exactly
  // its frames and nothing beyond them.
  for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f}) {
    for (float quality : {0.0f, 1.0f}) {
      dispatch(effSetSampleRate, 0, 0, nullptr, rate);
      plugin->setParameter(11, quality);
      // out has one extra slot after the 300 written frames, holding 42. That value must survive
      // every call.
      std::vector<float> in(300, 0.1f), out(301, 42.0f);
      // Both inputs share one buffer and both outputs share another, so the two sides write the
      // same memory.
      float* inputs[] = {in.data(), in.data()};
      float* outputs[] = {out.data(), out.data()};
      plugin->processReplacing(inputs, outputs, 300);
      for (size_t i = 0; i < 300; ++i) ASSERT_TRUE(std::isfinite(out[i])) << rate << " " << quality;
      EXPECT_EQ(out[300], 42.0f);
    }
  }
}

TEST_F(AudioTest, SuspendAndResumeChangeNothing) {
  const Stereo first = render(riff);
  auto other = tamzor::test::loadBuiltPlugin();
  std::swap(plugin, other);
  // 22016 is 43 blocks of 512. The split therefore falls on a block boundary, and the second
  // part's blocks line up with the reference's.
  const Stereo half = render(std::vector<float>(riff.begin(), riff.begin() + 22016));
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
  const Stereo rest = render(std::vector<float>(riff.begin() + 22016, riff.end()));
  // After the suspend and resume, the instance must continue exactly where the uninterrupted one
  // was at the same sample.
  for (size_t i = 0; i < rest.left.size(); ++i) ASSERT_EQ(rest.left[i], first.left[22016 + i]) << i;
}

TEST_F(AudioTest, UnusableSampleRatesAreIgnored) {
  const Stereo reference = render(riff);
  auto other = tamzor::test::loadBuiltPlugin();
  std::swap(plugin, other);
  // None of these rates may change what the instance plays at its default rate.
  for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1e12f}) dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  EXPECT_EQ(render(riff).left, reference.left);
}

TEST_F(AudioTest, VeryLowHostRatesStayFinite) {
  for (float rate : {1000.0f, 4000.0f, 4999.0f}) {
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    // The signal is generated at the host rate, so the plug-in gets material made for that rate.
    const Stereo out = render(tamzor::testsignal::pluckedString(rate, 0.5));
    for (float v : out.left) ASSERT_TRUE(std::isfinite(v)) << rate;
    EXPECT_GT(rms(out.left), 1e-4) << rate;
  }
}

TEST_F(AudioTest, ControlsOutsideTheRangeSoundLikeTheNearestEnd) {
  // Values are stored as given, but the model takes each control within 0..1,
  // so no stored value can be louder than the loudest legal setting.
  plugin->setParameter(10, 1.0f);
  struct Case {
    VstInt32 index;
    float stored, heard;
  };
  // Fourteen cases, each run with channel 0 and with channel 1. Each pairs an out-of-range value
  // for one control with the end of 0..1 it is expected to sound like.
  const Case cases[] = {{0, 1e30f, 1.0f}, {0, -3.0f, 0.0f}, {2, 1e30f, 1.0f},  {2, -1e30f, 0.0f}, {3, 7.0f, 1.0f},
                        {3, -7.0f, 0.0f}, {4, 1e30f, 1.0f}, {5, -1e30f, 0.0f}, {6, 1e30f, 1.0f},  {7, 1e30f, 1.0f},
                        {7, -2.0f, 0.0f}, {8, 1e30f, 1.0f}, {9, 1e30f, 1.0f},  {9, -1e30f, 0.0f}};
  // 8192 samples is sixteen blocks of 512, which keeps the 28 pairs of renders short.
  const std::vector<float> shortRiff(riff.begin(), riff.begin() + 8192);
  for (const Case& c : cases) {
    for (float channel : {0.0f, 1.0f}) {
      auto stored = tamzor::test::loadBuiltPlugin();
      auto heard = tamzor::test::loadBuiltPlugin();
      for (auto* p : {stored.get(), heard.get()}) {
        p->setParameter(10, 1.0f);
        p->setParameter(1, channel);
      }
      stored->setParameter(c.index, c.stored);
      heard->setParameter(c.index, c.heard);
      // The stored value reads back unchanged, so only its effect on the sound is limited.
      EXPECT_EQ(stored->getParameter(c.index), c.stored);
      // Swapping moves each prepared instance into the fixture so that render uses it. The
      // fixture's own instance ends up in stored.
      plugin.swap(stored);
      const Stereo out = render(shortRiff);
      plugin.swap(heard);
      const Stereo expected = render(shortRiff);
      EXPECT_EQ(out.left, expected.left) << "parameter " << c.index << " at " << c.stored;
      EXPECT_EQ(out.right, expected.right) << "parameter " << c.index << " at " << c.stored;
    }
  }
}

TEST_F(AudioTest, NonFiniteInputIsTreatedAsSilenceAndTheAmpRecovers) {
  plugin->setParameter(10, 1.0f);
  const Stereo clean = render(riff);

  auto other = tamzor::test::loadBuiltPlugin();
  std::swap(plugin, other);
  plugin->setParameter(10, 1.0f);
  std::vector<float> poisoned = riff;
  // Samples 1000 to 1099 cycle through +inf, -inf and NaN by i % 3. For example, 1000 % 3 is 1,
  // giving +inf; 1001 gives -inf; 1002 gives NaN.
  for (size_t i = 1000; i < 1100; ++i) poisoned[i] = (i % 3 == 0) ? NAN : (i % 3 == 1 ? INFINITY : -INFINITY);
  const Stereo out = render(poisoned);
  for (size_t i = 0; i < out.left.size(); ++i) {
    ASSERT_TRUE(std::isfinite(out.left[i])) << i;
    ASSERT_TRUE(std::isfinite(out.right[i])) << i;
  }
  // Once the burst has passed the amp plays on at its normal level.
  const double after = rms(out.left, 22050), reference = rms(clean.left, 22050);
  // From sample 22050 on, long after the burst, the level must be within 5% of the clean run's
  // level.
  EXPECT_NEAR(after / reference, 1.0, 0.05);
}

}  // namespace
