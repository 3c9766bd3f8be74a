// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor render IN... --out-dir DIR: parallel takes, each as a single render
// would write it, and a failing take that does not stop the others.
#include <sndfile.h>

#include <sys/stat.h>

#include <fstream>

#include "ToolFixture.h"

namespace tamzor::cli::testing {
namespace {

// An empty subclass that gives these tests their own suite name.
class BatchTest : public ToolFixture {};

TEST_F(BatchTest, EveryTakeAsASingleRenderWouldWriteItAndAFailingTakeIsReported) {
  // Inputs differ in container, sample format, channel count and rate, so each take is written in
  // its own input's format.
  writeSound(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, testSignal(2, 11025, 44100));
  writeSound(path("b.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, testSignal(1, 9000, 48000));
  writeSound(path("c.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, testSignal(1, 5000, 44100));
  // A text file with a sound file's name, so that exactly one take fails at reading.
  std::ofstream(path("broken.wav")) << "not a sound file";
  ASSERT_EQ(mkdir(path("out").c_str(), 0777), 0);
  const std::vector<std::string> settings{"--set", "Drive=0.8", "--cab", "2x12"};

  std::vector<std::string> batch{"render", "a.wav", "broken.wav", "b.flac", "c.wav", "--out-dir", "out", "-j", "2"};
  // The same settings follow the batch options, so every take renders exactly as the single
  // renders below do.
  batch.insert(batch.end(), settings.begin(), settings.end());
  const ToolRun run = this->run(batch);
  // Exit code 4 is the expected result when some takes fail and the rest are written.
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_NE(run.err.find("broken.wav: cannot read 'broken.wav'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 of 4 takes failed; the others were written"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("rendered 3 of 4 takes into out with 2 jobs"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("x real time"), std::string::npos) << run.out;

  for (const std::string name : {"a.wav", "b.flac", "c.wav"}) {
    std::vector<std::string> single{"render", name, "single-" + name};
    single.insert(single.end(), settings.begin(), settings.end());
    ASSERT_EQ(this->run(single).exitCode, 0) << name;
    // Byte equality shows that neither parallel jobs nor the batch path change what a take writes.
    EXPECT_TRUE(fileBytes(path("out/" + name)) == fileBytes(path("single-" + name))) << name;
  }
  EXPECT_FALSE(fileExists(path("out/broken.wav")));
}

TEST_F(BatchTest, ClashingNamesAndMisusedOptionsStopTheBatchBeforeItStarts) {
  const std::string input = stereoInput();
  ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(path("o").c_str(), 0777), 0);
  stereoInput("sub/in.wav");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"render", "in.wav", "sub/in.wav", "--out-dir", "o"}, 1, "would both be written to"},
      {{"render", "sub/in.wav", "--out-dir", "sub"}, 1, "would replace it"},
      {{"render", "in.wav", "--out-dir", "nowhere"}, 2, "no such directory"},
      {{"render", "in.wav", "--out-dir", "sub", "--plot", "x.png"}, 1, "cannot be used with --out-dir"},
      {{"render", "in.wav", "out.wav", "-j", "2"}, 1, "needs --out-dir"},
      {{"render", "in.wav", "--out-dir", "sub", "-j", "0"}, 1, "--jobs"},
  };
  for (const Case& c : cases) {
    const ToolRun run = this->run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // After every refused batch the directory still holds only what the test set up, and the input
  // in "sub" is unchanged.
  EXPECT_EQ(entries(), (std::vector<std::string>{"in.wav", "o", "sub"}));
  EXPECT_TRUE(fileBytes(path("sub/in.wav")) == fileBytes(path("in.wav")));
}

}  // namespace
}  // namespace tamzor::cli::testing
