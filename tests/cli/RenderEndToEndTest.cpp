// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor render, run as a user runs it, on small generated files.
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "ToolFixture.h"

namespace tamzor::cli::testing {
namespace {

class RenderTest : public ToolFixture {};

// A render counts as audible if any sample's magnitude exceeds 1e-3.
bool audible(const Sound& sound) {
  return std::any_of(sound.samples.begin(), sound.samples.end(), [](float s) { return std::abs(s) > 1e-3f; });
}

TEST_F(RenderTest, ReadsEachInputFormatAndWritesStereoAtItsRate) {
  struct Case {
    const char* name;
    int format;
    int channels;
    int rate;
  };
  // The cases cover mono and stereo, integer, float and lossy encodings, and rates from 22050 to
  // 96000 Hz.
  const Case cases[] = {
      {"in16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
      {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000},
      {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 22050},
      {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 32000},
      {"in-float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 96000},
  };
  for (const Case& c : cases) {
    // A quarter second at each file's own rate, for example 12000 frames at 48000 Hz.
    const int frames = c.rate / 4;
    writeSound(path(c.name), c.format, c.channels, c.rate, testSignal(c.channels, frames, c.rate));
    const ToolRun run = this->run({"render", c.name, "out.wav"});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    // The fixture sends standard error to a file, so the tool sees no terminal and must draw no
    // bar.
    EXPECT_EQ(run.err.find("rendering ["), std::string::npos)
        << "no progress bar when standard error is not a terminal";
    // Whatever the input, the default output is a 32-bit float stereo WAV at the input's sample
    // rate.
    EXPECT_NE(run.out.find("wrote out.wav (32-bit float WAV, stereo, " + std::to_string(c.rate) + " Hz)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("x real time"), std::string::npos) << run.out;
    const Sound out = readSound(path("out.wav"));
    EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT) << c.name;
    EXPECT_EQ(out.channels, 2) << c.name;
    EXPECT_EQ(out.sampleRate, c.rate) << c.name;
    // The output keeps the input's frame count exactly.
    EXPECT_EQ(out.frames(), frames) << c.name;
    EXPECT_TRUE(audible(out)) << c.name;
  }
}

TEST_F(RenderTest, OutputFormatFollowsExtensionAndBits) {
  const std::string input = stereoInput();
  struct Case {
    const char* out;
    std::vector<std::string> options;
    int format;
  };
  // Without --bits, FLAC defaults to 24-bit and AIFF to float. Extensions are matched without
  // regard to case, as "g.AIF" shows, and both "--bits=float" and "--bits float" are accepted.
  const Case cases[] = {
      {"a.wav", {"--bits", "16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"b.wav", {"--bits", "32"}, SF_FORMAT_WAV | SF_FORMAT_PCM_32},
      {"c.wav", {"--bits=float"}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"d.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"e.flac", {"--bits", "16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"f.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"i.wav", {"--bits", "24"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"g.AIF", {"--bits", "float"}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"h.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"render", input, c.out};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = this->run(arguments);
    ASSERT_EQ(run.exitCode, 0) << c.out << ": " << run.err;
    const Sound out = readSound(path(c.out));
    EXPECT_EQ(out.format, c.format) << c.out;
    EXPECT_EQ(out.channels, 2) << c.out;
    // stereoInput writes 11025 frames, which must all come back.
    EXPECT_EQ(out.frames(), 11025) << c.out;
  }
}

TEST_F(RenderTest, MonoInputFeedsBothInputsAndGivesTwoEqualChannels) {
  writeSound(path("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, testSignal(1, 11025, 44100));
  for (const char* stereoMode : {"0", "1"}) {
    const ToolRun run = this->run(
        {"render", "mono.wav", "out.wav", "--bits", "float", "--set", std::string("Mono/Stereo=") + stereoMode});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Sound out = readSound(path("out.wav"));
    ASSERT_EQ(out.channels, 2);
    EXPECT_TRUE(audible(out));
    // Every frame must have exactly equal left and right samples, in both Mono/Stereo modes.
    for (long i = 0; i < out.frames(); ++i)
      ASSERT_EQ(out.samples[static_cast<std::size_t>(2 * i)], out.samples[static_cast<std::size_t>(2 * i + 1)])
          << "frame " << i << " in stereo mode " << stereoMode;
  }
}

TEST_F(RenderTest, EveryOptionRendersAndRepeatsBitForBit) {
  const std::string input = stereoInput();
  // The presets are saved before the cases that load them with --preset.
  ASSERT_EQ(run({"preset", "save", "p.fxp", "--set", "Drive=0.7"}).exitCode, 0);
  ASSERT_EQ(run({"preset", "save", "b.fxb", "--program", "4", "--set", "Low=0.2"}).exitCode, 0);
  // The plug-in path is given at build time and passed either with --plugin or through
  // TAMZOR_PLUGIN in the environment.
  const std::string plugin = TAMZOR_PLUGIN_PATH;
  struct Case {
    std::vector<std::string> options;
    std::string environment;
  };
  const std::vector<Case> cases{
      {{}, ""},
      {{"--program", "3"}, ""},
      {{"--set", "Channel=1", "--set", "Drive=0.8", "--set", "power_amp=0.3", "--set", "mcj boost=1"}, ""},
      {{"--set", "LowQ/HighQ=1", "--set", "Mono/Stereo=1"}, ""},
      {{"--preset", "p.fxp"}, ""},
      {{"--program", "4", "--preset", "b.fxb"}, ""},
      {{"--block", "1"}, ""},
      {{"--block", "4096"}, ""},
      {{"--block", "333", "--set", "Volume=0.9"}, ""},
      {{"--plugin", plugin}, ""},
      {{}, "TAMZOR_PLUGIN='" + plugin + "'"},
  };
  for (const Case& c : cases) {
    // The description is used only in failure messages, to name the case.
    std::string description = c.environment;
    for (const std::string& option : c.options) description += " " + option;
    std::vector<std::string> first{"render", input, "first.wav"};
    first.insert(first.end(), c.options.begin(), c.options.end());
    std::vector<std::string> second{"render", input, "second.wav"};
    second.insert(second.end(), c.options.begin(), c.options.end());
    // Each case renders twice into separate files and compares the bytes, so any run-to-run
    // difference fails.
    const ToolRun firstRun = run(first, c.environment);
    ASSERT_EQ(firstRun.exitCode, 0) << description << ": " << firstRun.err;
    ASSERT_EQ(run(second, c.environment).exitCode, 0) << description;
    const Sound out = readSound(path("first.wav"));
    EXPECT_EQ(out.frames(), 11025) << description;
    EXPECT_EQ(out.channels, 2) << description;
    EXPECT_EQ(fileBytes(path("first.wav")), fileBytes(path("second.wav"))) << description;
  }
}

TEST_F(RenderTest, QuietRenderPrintsNothingAndLeavesOnlyTheOutput) {
  const std::string input = stereoInput();
  const ToolRun run = this->run({"render", input, "out.flac", "-q", "--set", "Volume=0.1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // After a quiet render the scratch directory holds only the input and the output; the fixture
  // keeps its capture files outside that directory.
  EXPECT_EQ(entries(), (std::vector<std::string>{"in.wav", "out.flac"}));
}

TEST_F(RenderTest, SettingsAndTheFileRateReachTheAmp) {
  const std::vector<float> signal = testSignal(2, 11025, 44100);
  writeSound(path("at44.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, signal);
  writeSound(path("at96.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 96000, signal);
  // arguments[2] is the output file name, which the lambda reads back after the run.
  const auto render = [&](std::vector<std::string> arguments) {
    const ToolRun run = this->run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readSound(path(arguments[2])).samples;
  };
  const std::vector<float> plain = render({"render", "at44.wav", "plain.wav", "--bits", "float"});
  const std::vector<float> driven =
      render({"render", "at44.wav", "driven.wav", "--bits", "float", "--set", "Drive=0.9"});
  const std::vector<float> muted = render({"render", "at44.wav", "muted.wav", "--bits", "float", "--set", "Volume=0"});
  const std::vector<float> faster = render({"render", "at96.wav", "faster.wav", "--bits", "float"});
  ASSERT_EQ(plain.size(), signal.size());
  EXPECT_NE(plain, signal) << "the amp changes the sound";
  EXPECT_NE(driven, plain);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](float s) { return s == 0.0f; })) << "Volume 0 is silence";
  // The same samples written at 96000 Hz must render differently from those at 44100 Hz.
  EXPECT_NE(faster, plain) << "the file's sample rate is announced to the plug-in";
}

// A DI-like 110 Hz sine at -21 dBFS through the closed 4x12 goes beyond full
// scale at the default settings (the cabinet's low resonance): the default
// float file keeps every peak without a word; integer samples are held at
// full scale and the tool says how many.
TEST_F(RenderTest, PeaksBeyondFullScaleAreKeptByDefaultAndClippedInIntegersWithAWarning) {
  // 22050 samples is half a second at 44100 Hz.
  std::vector<float> sine(22050);
  for (std::size_t n = 0; n < sine.size(); ++n)
    sine[n] = static_cast<float>(0.0891 * std::sin(2.0 * 3.141592653589793 * 110.0 * static_cast<double>(n) / 44100.0));
  // The sine is stored as 16-bit mono.
  writeSound(path("di.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, sine);
  const auto peakOf = [](const Sound& sound) {
    float peak = 0.0f;
    for (float sample : sound.samples) peak = std::max(peak, std::abs(sample));
    return peak;
  };

  const ToolRun kept = this->run({"render", "di.wav", "kept.wav", "--cab", "4x12-closed"});
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  // The float render must print nothing at all to standard error.
  EXPECT_EQ(kept.err, "");
  const Sound keptSound = readSound(path("kept.wav"));
  EXPECT_EQ(keptSound.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_GT(peakOf(keptSound), 1.0f) << "the peaks beyond full scale are in the file";

  const ToolRun clipped = this->run({"render", "di.wav", "out.wav", "--cab", "4x12-closed", "--bits", "24"});
  ASSERT_EQ(clipped.exitCode, 0) << clipped.err;
  EXPECT_NE(clipped.err.find("tamzor: warning: "), std::string::npos) << clipped.err;
  EXPECT_NE(clipped.err.find("samples beyond full scale were clipped in 'out.wav'"), std::string::npos) << clipped.err;
  const float peak = peakOf(readSound(path("out.wav")));
  // A peak just under or at 1.0 shows the samples were held at full scale; a wrapped sample would
  // not reach that.
  EXPECT_GT(peak, 0.99f) << "held at full scale, not wrapped around";
  EXPECT_LE(peak, 1.0f);
}

TEST_F(RenderTest, EmptyInputGivesAnEmptyOutput) {
  // A file with no frames is written, so the render must cope with zero frames.
  writeSound(path("empty.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, {});
  const ToolRun run = this->run({"render", "empty.wav", "out.wav"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readSound(path("out.wav")).frames(), 0);
}

}  // namespace
}  // namespace tamzor::cli::testing
