// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor render --cab, run as a user runs it: the cabinet's arithmetic
// against the head alone, resampled responses, refused responses, --plot.
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "ToolFixture.h"

namespace tamzor::cli::testing {
namespace {

class CabinetTest : public ToolFixture {
protected:
  // Renders in.wav (the fixture's stereo input) into a float WAV.
  ToolRun render(const std::string& out, std::vector<std::string> options) {
    std::vector<std::string> arguments{"render", "in.wav", out, "--bits", "float", "--set", "Drive=0.7"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return run(arguments);
  }
  void SetUp() override {
    ToolFixture::SetUp();
    stereoInput();
    ASSERT_EQ(render("head.wav", {}).exitCode, 0);
    head = readSound(path("head.wav"));
  }
  void writeResponse(const std::string& name, int channels, int rate, const std::vector<float>& samples,
                     int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
    writeSound(path(name), format, channels, rate, samples);
  }
  Sound head;
};

// The head's output convolved with a response, per channel, in double, and
// the sum of the terms' magnitudes (the scale of rounding errors).
struct Convolved {
  std::vector<double> values;
  std::vector<double> magnitudes;
};

Convolved convolved(const Sound& head, const std::vector<std::vector<double>>& response) {
  const std::size_t length = response[0].size();
  const auto frames = static_cast<std::size_t>(head.frames());
  Convolved out{std::vector<double>((frames + length - 1) * 2, 0.0),
                std::vector<double>((frames + length - 1) * 2, 0.0)};
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t i = 0; i < frames; ++i)
      for (std::size_t k = 0; k < length; ++k) {
        const double term = head.samples[i * 2 + c] * response[std::min(c, response.size() - 1)][k];
        out.values[(i + k) * 2 + c] += term;
        out.magnitudes[(i + k) * 2 + c] += std::abs(term);
      }
  return out;
}

// The same samples, bit for bit (float WAV files carry a time stamp).
bool sameBits(const Sound& a, const Sound& b) {
  return a.channels == b.channels && a.samples.size() == b.samples.size() &&
         std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
}

TEST_F(CabinetTest, UnitSampleResponseLeavesTheOutputBitIdentical) {
  ASSERT_EQ(render("none.wav", {"--cab", "none"}).exitCode, 0);
  EXPECT_TRUE(sameBits(readSound(path("none.wav")), head));
  // A lone sample of any height, trailing zeros, stereo: all the identity.
  const std::vector<std::pair<int, std::vector<float>>> responses{
      {1, {1.0f}}, {1, {0.25f, 0.0f, 0.0f, 0.0f}}, {2, {1.0f, 1.0f, 0.0f, 0.0f}}};
  for (std::size_t i = 0; i < responses.size(); ++i) {
    const std::string name = "unit" + std::to_string(i) + ".wav";
    writeResponse(name, responses[i].first, 44100, responses[i].second);
    const ToolRun run = render("cab.wav", {"--cab", name});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sameBits(readSound(path("cab.wav")), head)) << name;
  }
}

TEST_F(CabinetTest, ShortResponseGivesTheDirectConvolution) {
  // Left and right differ; the leading zero is the response's own delay.
  const std::vector<std::vector<double>> response{{0.0, 0.5, -0.25, 0.125, 0.3, -0.1},
                                                  {0.0, 0.9, 0.2, -0.4, 0.05, 0.01}};
  std::vector<float> interleaved;
  for (std::size_t i = 0; i < response[0].size(); ++i)
    for (const auto& channel : response) interleaved.push_back(static_cast<float>(channel[i]));
  writeResponse("short.wav", 2, 44100, interleaved);
  for (const char* block : {"512", "37"}) {
    ASSERT_EQ(render("cab.wav", {"--cab", "short.wav", "--cab-raw", "--block", block}).exitCode, 0);
    ASSERT_EQ(render("head.wav", {"--block", block}).exitCode, 0);
    const Convolved expected = convolved(readSound(path("head.wav")), response);
    const Sound out = readSound(path("cab.wav"));
    ASSERT_EQ(out.frames(), head.frames() + 5) << "the tail follows the input";
    // The response file holds floats: each term may be off by a float's
    // rounding, and so may the result; where all terms are zero the
    // transforms leave a trace far below the 24-bit floor.
    std::size_t outside = 0;
    for (std::size_t i = 0; i < out.samples.size(); ++i)
      if (std::abs(out.samples[i] - expected.values[i]) > 2.5e-7 * expected.magnitudes[i] + 1e-12) ++outside;
    EXPECT_EQ(outside, 0u) << "block " << block;
  }
}

TEST_F(CabinetTest, NormalisedLevelDoesNotDependOnTheFilesLevel) {
  std::vector<float> loud(2000), quiet(2000);
  for (std::size_t i = 0; i < loud.size(); ++i) {
    loud[i] = static_cast<float>(std::exp(-0.004 * static_cast<double>(i)) * std::sin(0.3 * static_cast<double>(i)));
    quiet[i] = loud[i] / 64.0f;
  }
  writeResponse("loud.wav", 1, 44100, loud);
  writeResponse("quiet.wav", 1, 44100, quiet);
  ASSERT_EQ(render("loud-out.wav", {"--cab", "loud.wav"}).exitCode, 0);
  ASSERT_EQ(render("quiet-out.wav", {"--cab", "quiet.wav"}).exitCode, 0);
  const Sound a = readSound(path("loud-out.wav"));
  const Sound b = readSound(path("quiet-out.wav"));
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (std::size_t i = 0; i < a.samples.size(); ++i) ASSERT_NEAR(a.samples[i], b.samples[i], 1e-5) << i;
}

double rmsDb(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

// Where the output lines up best with the head, in frames.
long bestLag(const Sound& out, const Sound& head, long most) {
  long best = -1;
  double bestSum = -1e30;
  for (long lag = 0; lag <= most; ++lag) {
    double sum = 0.0;
    for (long i = 0; i + lag < out.frames() && i < head.frames(); ++i)
      sum += out.samples[static_cast<std::size_t>((i + lag) * 2)] * head.samples[static_cast<std::size_t>(i * 2)];
    if (sum > bestSum) {
      bestSum = sum;
      best = lag;
    }
  }
  return best;
}

TEST_F(CabinetTest, ResponseAtAnotherRateIsResampled) {
  // A click 2.27 ms in: 200 samples at 88.2 kHz, 50 at 22.05 kHz, 100 at 44.1 kHz.
  for (const auto& [rate, at] : {std::pair{88200, 200}, std::pair{22050, 50}}) {
    std::vector<float> click(static_cast<std::size_t>(at) * 2, 0.0f);
    click[static_cast<std::size_t>(at)] = 1.0f;
    writeResponse("click.wav", 1, rate, click, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    const ToolRun run = render("cab.wav", {"--cab", "click.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(bestLag(readSound(path("cab.wav")), head, 300), 100) << rate;
    // At its own level a click passes the head's level unchanged at any rate.
    ASSERT_EQ(render("raw.wav", {"--cab", "click.wav", "--cab-raw"}).exitCode, 0);
    EXPECT_NEAR(rmsDb(readSound(path("raw.wav")).samples), rmsDb(head.samples), 0.5) << rate;
  }
}

TEST_F(CabinetTest, UnusableResponsesAreRefusedAndNothingIsWritten) {
  writeResponse("empty.wav", 1, 44100, {});
  writeResponse("silent.wav", 1, 44100, std::vector<float>(100, 0.0f));
  writeResponse("nan.wav", 1, 44100, {0.5f, std::numeric_limits<float>::quiet_NaN(), 0.1f});
  writeResponse("inf.wav", 2, 44100, {0.5f, 0.5f, std::numeric_limits<float>::infinity(), 0.0f});
  writeResponse("three.wav", 3, 44100, std::vector<float>(30, 0.1f));
  // Three seconds of silence, then sound: all of it past the two seconds used.
  std::vector<float> late(44100 * 3 + 100, 0.0f);
  late.back() = 0.5f;
  writeResponse("late.wav", 1, 44100, late);
  std::ofstream(path("text.wav")) << "this is not a sound file";
  struct Case {
    const char* cab;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"empty.wav", 2, "cabinet response 'empty.wav' is empty"},
      {"silent.wav", 2, "cabinet response 'silent.wav' is silent"},
      {"nan.wav", 2, "not finite numbers"},
      {"inf.wav", 2, "not finite numbers"},
      {"three.wav", 2, "has 3 channels; only mono and stereo responses"},
      {"late.wav", 2, "cabinet response 'late.wav' is silent in its first 2.00 s"},
      {"text.wav", 2, "cabinet response: cannot read 'text.wav'"},
      {"missing.wav", 2, "cabinet response: cannot read 'missing.wav'"},
      {"8x10", 1, "unknown cabinet '8x10' (built in: 4x12-closed, 2x12, 1x12-open"},
  };
  for (const Case& c : cases) {
    const ToolRun run = render("out.wav", {"--cab", c.cab});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.cab << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fileExists(path("out.wav"))) << c.cab;
  }
  for (const std::string& name : entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

TEST_F(CabinetTest, LongResponseIsCutWithAWarning) {
  std::vector<float> room(44100 * 3);
  for (std::size_t i = 0; i < room.size(); ++i)
    room[i] =
        static_cast<float>(std::exp(-1.0 * static_cast<double>(i) / 44100.0) * std::sin(0.05 * static_cast<double>(i)));
  writeResponse("room.wav", 1, 44100, room);
  const ToolRun run = render("cab.wav", {"--cab", "room.wav"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("warning: cabinet response 'room.wav' lasts 3.00 s; only its first 2.00 s are used"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(readSound(path("cab.wav")).frames(), head.frames() + 2 * 44100 - 1);
}

TEST_F(CabinetTest, BuiltInCabinetAndPlot) {
  const ToolRun run = render("cab.wav", {"--cab", "4x12-closed", "--plot", "tone.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("cabinet 4x12-closed"), std::string::npos) << run.out;
  EXPECT_EQ(fileBytes(path("tone.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
  const ToolRun wrongName = render("other.wav", {"--plot", "tone.jpg"});
  EXPECT_EQ(wrongName.exitCode, 1);
  EXPECT_NE(wrongName.err.find("name it *.png"), std::string::npos) << wrongName.err;
  EXPECT_FALSE(fileExists(path("other.wav")));
}

}  // namespace
}  // namespace tamzor::cli::testing
