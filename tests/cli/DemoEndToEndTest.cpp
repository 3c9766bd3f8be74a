// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor demo: the README's first command.
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "ToolFixture.h"

namespace tamzor::cli::testing {
namespace {

// The fixture adds nothing; ToolFixture supplies run, path, directory and the sound-file helpers.
class DemoTest : public ToolFixture {};

// Index 0 is the dry mono riff and the four after it are stereo settings. The channel check and
// the cabinet test's loop from 1 both depend on this order.
const std::vector<std::string> demoFiles{"00-di-riff.wav", "01-clean-pls.wav", "02-crunch-pls.wav", "03-mcj-boost.wav",
                                         "04-highq-stereo.wav"};

TEST_F(DemoTest, WritesTheDryRiffAndFourSettingsAndSaysWhere) {
  // With no --out, the demo writes under out/demo in the fixture's directory, and the tool's
  // output must name that folder.
  const ToolRun run = this->run({"demo"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("The demo files are in " + directory + "/out/demo"), std::string::npos) << run.out;
  for (const std::string& name : demoFiles) {
    EXPECT_NE(run.out.find("out/demo/" + name), std::string::npos) << name;
    const Sound sound = readSound(path("out/demo/" + name));
    EXPECT_EQ(sound.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24) << name;
    EXPECT_EQ(sound.sampleRate, 44100) << name;
    // Eight seconds at 44100 Hz is 352800 frames.
    EXPECT_EQ(sound.frames(), 8 * 44100) << name;
    EXPECT_EQ(sound.channels, name == demoFiles[0] ? 1 : 2) << name;
    // The file must not be silent: at least one sample has a magnitude above 0.01.
    EXPECT_TRUE(std::any_of(sound.samples.begin(), sound.samples.end(), [](float s) { return std::abs(s) > 0.01f; }))
        << name;
  }
  const Sound dry = readSound(path("out/demo/00-di-riff.wav"));
  float peak = 0.0f;
  for (float s : dry.samples) peak = std::max(peak, std::abs(s));
  // The dry riff peaks at -12 dBFS to within 0.01 dB; a peak of about 0.2512 gives 20·log10 =
  // -12.0.
  EXPECT_NEAR(20.0 * std::log10(peak), -12.0, 0.01);
}

// Returns the mean square in decibels (10·log10 of power); for example, a constant 0.5 gives 0.25,
// about -6.02 dB.
double rmsDb(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

// The second difference: mostly what lies high in the spectrum.
std::vector<float> highs(const Sound& sound) {
  std::vector<float> out;
  // The step is the channel count, so in interleaved stereo each sample is differenced with the
  // two earlier samples of the same channel.
  const auto channels = static_cast<std::size_t>(sound.channels);
  // Starting at 2·channels keeps i − 2·channels from going below zero.
  for (std::size_t i = 2 * channels; i < sound.samples.size(); ++i)
    out.push_back(sound.samples[i] - 2.0f * sound.samples[i - channels] + sound.samples[i - 2 * channels]);
  return out;
}

TEST_F(DemoTest, EachSettingAlsoThroughACabinetAtAComparableLevelAndAPicture) {
  const ToolRun run = this->run({"demo"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Listen to 03-mcj-boost-cab.wav first"), std::string::npos) << run.out;
  for (std::size_t i = 1; i < demoFiles.size(); ++i) {
    const std::string head = demoFiles[i];
    // Drops the four characters ".wav" and appends "-cab.wav", so 01-clean-pls.wav becomes
    // 01-clean-pls-cab.wav.
    const std::string cabinet = head.substr(0, head.size() - 4) + "-cab.wav";
    EXPECT_NE(run.out.find("out/demo/" + cabinet), std::string::npos) << cabinet;
    const Sound dry = readSound(path("out/demo/" + head));
    const Sound wet = readSound(path("out/demo/" + cabinet));
    EXPECT_EQ(wet.channels, dry.channels) << cabinet;
    EXPECT_GT(wet.frames(), dry.frames()) << "the cabinet's tail";
    // The tail is longer than nothing but shorter than 4410 frames, a tenth of a second at 44100
    // Hz.
    EXPECT_LT(wet.frames(), dry.frames() + 44100 / 10) << "the cabinet's tail";
    // Loudness stays within 4 dB of the dry file, while the high band (next check) must drop by at
    // least 6 dB.
    EXPECT_NEAR(rmsDb(wet.samples), rmsDb(dry.samples), 4.0) << cabinet;
    EXPECT_LT(rmsDb(highs(wet)), rmsDb(highs(dry)) - 6.0) << cabinet;
  }
  // The picture must start with the eight-byte PNG file signature.
  EXPECT_EQ(fileBytes(path("out/demo/spectra.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Two runs into different folders, one of them nested, must produce byte-identical files; with -q
// nothing goes to standard output.
TEST_F(DemoTest, IsTheSameOnEveryRun) {
  ASSERT_EQ(run({"demo", "--out", "a", "-q"}).exitCode, 0);
  const ToolRun second = run({"demo", "--out", "b/c", "-q"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "");
  std::vector<std::string> names = demoFiles;
  for (std::size_t i = 1; i < demoFiles.size(); ++i)
    names.push_back(demoFiles[i].substr(0, demoFiles[i].size() - 4) + "-cab.wav");
  names.push_back("spectra.png");
  for (const std::string& name : names)
    EXPECT_TRUE(fileBytes(path("a/" + name)) == fileBytes(path("b/c/" + name))) << name;
}

}  // namespace
}  // namespace tamzor::cli::testing
