// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor render never destroys its input, and never renders a file at a rate
// the plug-in does not take: both are refused with one clear line, before
// anything is written.
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "ToolFixture.h"

namespace tamzor::cli::testing {
namespace {

class InputProtectionTest : public ToolFixture {
protected:
  void SetUp() override {
    ToolFixture::SetUp();
    stereoInput("take.wav");
    original = fileBytes(path("take.wav"));
  }

  void expectRefusedAsInput(const std::vector<std::string>& arguments) {
    const ToolRun result = run(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("is the input file"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(fileBytes(path("take.wav")), original);
  }

  std::string original;
};

TEST_F(InputProtectionTest, AnOutputThatIsTheInputIsRefused) {
  ASSERT_EQ(::link(path("take.wav").c_str(), path("hard.wav").c_str()), 0);
  ASSERT_EQ(::symlink("take.wav", path("soft.wav").c_str()), 0);
  ASSERT_EQ(::symlink(path("take.wav").c_str(), path("absolute.wav").c_str()), 0);
  expectRefusedAsInput({"render", "take.wav", "take.wav"});
  expectRefusedAsInput({"render", "take.wav", "./take.wav"});
  expectRefusedAsInput({"render", "take.wav", path("take.wav")});
  expectRefusedAsInput({"render", "take.wav", "hard.wav"});
  expectRefusedAsInput({"render", "soft.wav", "take.wav"});
  expectRefusedAsInput({"render", "take.wav", "soft.wav"});
  expectRefusedAsInput({"render", "absolute.wav", "hard.wav"});
  // Nothing but the links themselves was left behind.
  EXPECT_EQ(entries().size(), 4u);

  // A copy is another file and may be replaced.
  std::ofstream(path("copy.wav"), std::ios::binary) << original;
  EXPECT_EQ(run({"render", "take.wav", "copy.wav", "-q"}).exitCode, 0);
  EXPECT_EQ(fileBytes(path("take.wav")), original);
  EXPECT_NE(fileBytes(path("copy.wav")), original);
}

// A 16-bit mono WAV file claiming `rate` frames per second.
void writeWavAtRate(const std::string& file, std::uint32_t rate) {
  std::string data;
  for (int i = 0; i < 2000; ++i) {
    const auto sample = static_cast<std::int16_t>((i % 50 - 25) * 300);
    data.append(reinterpret_cast<const char*>(&sample), 2);
  }
  auto word = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto half = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  const std::string format = half(1) + half(1) + word(rate) + word(rate * 2) + half(2) + half(16);
  const std::string body = "WAVEfmt " + word(static_cast<std::uint32_t>(format.size())) + format + "data" +
                           word(static_cast<std::uint32_t>(data.size())) + data;
  std::ofstream(file, std::ios::binary) << "RIFF" << word(static_cast<std::uint32_t>(body.size())) << body;
}

TEST_F(InputProtectionTest, ARateThePluginDoesNotTakeIsRefused) {
  for (std::uint32_t rate : {12000000u, 2000000000u}) {
    writeWavAtRate(path("fast.wav"), rate);
    const ToolRun result = run({"render", "fast.wav", "out.wav"});
    EXPECT_EQ(result.exitCode, 2) << rate << ": " << result.err;
    EXPECT_NE(result.err.find(std::to_string(rate) + " Hz"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("does not take"), std::string::npos) << result.err;
    EXPECT_FALSE(fileExists(path("out.wav")));
    // In a batch too: that take fails, the others are written.
    std::filesystem::create_directory(path("rendered"));
    const ToolRun batch = run({"render", "fast.wav", "take.wav", "--out-dir", "rendered", "-q"});
    EXPECT_EQ(batch.exitCode, 4) << rate << ": " << batch.err;
    EXPECT_NE(batch.err.find("does not take"), std::string::npos) << batch.err;
    EXPECT_FALSE(fileExists(path("rendered/fast.wav")));
    EXPECT_TRUE(fileExists(path("rendered/take.wav")));
  }
  // The highest rate it takes still renders.
  writeWavAtRate(path("fast.wav"), 10000000u);
  const ToolRun highest = run({"render", "fast.wav", "out.wav", "-q"});
  EXPECT_EQ(highest.exitCode, 0) << highest.err;
}

}  // namespace
}  // namespace tamzor::cli::testing
