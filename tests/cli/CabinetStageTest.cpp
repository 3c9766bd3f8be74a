// SPDX-License-Identifier: GPL-3.0-or-later
// The partitioned convolution against the direct sum, fed in blocks of every
// size a render can use, and the stage's timing: nothing added but the tail.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/cli/cabinet/CabinetStage.h"

namespace tamzor::cli {
namespace {

// Builds the reference as the full linear convolution in double, so its length is signal length
// plus response length minus one; for example, 20000 samples with a 700-tap response give 20699
// values.
std::vector<double> directConvolution(const std::vector<float>& signal, const std::vector<double>& response) {
  std::vector<double> out(signal.size() + response.size() - 1, 0.0);
  for (std::size_t i = 0; i < signal.size(); ++i)
    for (std::size_t k = 0; k < response.size(); ++k) out[i + k] += static_cast<double>(signal[i]) * response[k];
  return out;
}

// Runs one channel through the stage in blocks cycling through `blocks`.
std::vector<float> throughStage(const CabinetResponse& response, const std::vector<float>& signal,
                                const std::vector<long>& blocks) {
  // The largest block in the pattern is the stage's maximum block size, so no later process call
  // asks for more frames than the stage was built for.
  long largest = *std::max_element(blocks.begin(), blocks.end());
  CabinetStage stage(response, 1, largest);
  std::vector<float> out;
  std::size_t at = 0;
  // Block sizes repeat through `blocks` by index modulo its size; for example, {1, 7, 4096} feeds
  // 1, 7, 4096, 1, 7, … frames. The last block is cut to whatever remains of the signal.
  for (std::size_t b = 0; at < signal.size(); ++b) {
    const long count = std::min<long>(blocks[b % blocks.size()], static_cast<long>(signal.size() - at));
    const ReadyFrames ready = stage.process(signal.data() + at, count);
    out.insert(out.end(), ready.interleaved, ready.interleaved + ready.frames);
    at += static_cast<std::size_t>(count);
  }
  // Drain is called until it returns zero frames; only then is the convolution tail complete and
  // the output as long as the reference.
  for (ReadyFrames ready = stage.drain(); ready.frames > 0; ready = stage.drain())
    out.insert(out.end(), ready.interleaved, ready.interleaved + ready.frames);
  return out;
}

TEST(CabinetStage, MatchesDirectConvolutionForAnyBlockSizes) {
  // A fixed seed makes the signal and the responses the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> signal(20000);
  for (float& s : signal) s = uniform(random);
  // Responses within one partition, over a few, and over many.
  for (const std::size_t length : {5u, 700u, 9000u}) {
    CabinetResponse response;
    response.sampleRate = 44100;
    response.channels.emplace_back(length);
    for (std::size_t i = 0; i < length; ++i)
      response.channels[0][i] = std::exp(-6.0 * static_cast<double>(i) / static_cast<double>(length)) * uniform(random);
    const std::vector<double> expected = directConvolution(signal, response.channels[0]);
    for (const std::vector<long>& blocks :
         {std::vector<long>{1, 7, 4096}, std::vector<long>{512}, std::vector<long>{65536}}) {
      const std::vector<float> out = throughStage(response, signal, blocks);
      ASSERT_EQ(out.size(), expected.size()) << length;
      double worst = 0.0;
      for (std::size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::abs(out[i] - expected[i]) / (1.0 + std::abs(expected[i])));
      EXPECT_LT(worst, 1e-6) << "length " << length << ", first block " << blocks[0];
    }
  }
}

// A one-tap response per channel must act as a plain gain: every frame comes back from the same
// process call, and there is nothing left to drain and no tail reported.
TEST(CabinetStage, SingleSampleIsAGainWithoutDelayOrTail) {
  CabinetResponse response;
  response.sampleRate = 44100;
  response.channels = {{1.0}, {-0.5}};
  // There are two channels and a maximum block of 4; `in` holds three interleaved stereo frames,
  // and 3 ≤ 4.
  CabinetStage stage(response, 2, 4);
  const float in[] = {0.1f, 0.2f, -0.3f, 0.4f, 1e-30f, 0.0f};
  const ReadyFrames ready = stage.process(in, 3);
  ASSERT_EQ(ready.frames, 3);
  for (int i = 0; i < 3; ++i) {
    // Exact equality holds here because the expected values are the inputs times 1 and times -0.5,
    // which are exact in float.
    EXPECT_EQ(ready.interleaved[2 * i], in[2 * i]);
    EXPECT_EQ(ready.interleaved[2 * i + 1], in[2 * i + 1] * -0.5f);
  }
  EXPECT_EQ(stage.drain().frames, 0);
  EXPECT_EQ(stage.tailFrames(), 0);
}

}  // namespace
}  // namespace tamzor::cli
