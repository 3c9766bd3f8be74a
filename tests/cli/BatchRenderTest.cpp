// SPDX-License-Identifier: GPL-3.0-or-later
// Batch takes on several threads in one process, each loading its own
// plug-in instance and cabinet: meant to run under ThreadSanitizer as well
// (scripts/lib/test-tsan.sh), where every shared access must be ordered.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <iterator>

#include "host/cli/render/BatchRender.h"

namespace tamzor::cli {
namespace {

// Reads a whole file as raw bytes for an exact comparison.
std::string bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Mono 24-bit 44.1 kHz sine at amplitude 0.3.
void writeTake(const std::string& path, int frames, double hz) {
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = 44100;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<std::size_t>(i)] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * hz * i / 44100.0));
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
}

TEST(BatchRender, TakesOnSeveralThreadsMatchTheSameTakeRenderedAlone) {
  // mkdtemp replaces the X's in place, so `pattern` then holds the created directory's name.
  char pattern[] = "/tmp/tamzor-batch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  ASSERT_EQ(mkdir((directory + "/one").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((directory + "/many").c_str(), 0777), 0);
  std::vector<std::string> inputs;
  // Five takes from 6000 to 10000 frames at 110 to 550 Hz, so no two outputs could match by
  // chance.
  for (int i = 0; i < 5; ++i) {
    inputs.push_back(directory + "/take" + std::to_string(i) + ".wav");
    writeTake(inputs.back(), 6000 + 1000 * i, 110.0 * (i + 1));
  }
  // A file that does not exist: exactly one take must fail, and it is the last take in the report.
  inputs.push_back(directory + "/missing.wav");

  RenderSetup setup;
  setup.plugin = TAMZOR_PLUGIN_PATH;
  setup.quiet = true;
  setup.cabinet.value = "2x12";
  setup.settings.parameters = {{"Drive", 0.8f}};
  Outcome<std::vector<BatchTake>> many = planBatch(inputs, directory + "/many");
  ASSERT_TRUE(many.ok());
  const BatchReport report = renderBatch(*many, setup, 3, false);
  EXPECT_EQ(report.jobs, 3);
  ASSERT_EQ(report.takes.size(), inputs.size());
  EXPECT_EQ(report.failed(), 1);
  EXPECT_TRUE(report.takes.back().failure.has_value());

  Outcome<std::vector<BatchTake>> one = planBatch({inputs[0], inputs[4]}, directory + "/one");
  ASSERT_TRUE(one.ok());
  // Takes 0 and 4 rendered again on a single job, to compare with the three-job batch.
  EXPECT_EQ(renderBatch(*one, setup, 1, false).failed(), 0);
  for (const std::string name : {"take0.wav", "take4.wav"}) {
    const std::string alone = bytes(directory + "/one/" + name);
    // Guards against two equally empty or truncated files comparing equal.
    EXPECT_GT(alone.size(), 1000u);
    EXPECT_TRUE(alone == bytes(directory + "/many/" + name)) << name;
  }
  // The error_code overload, so a failed cleanup does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace
}  // namespace tamzor::cli
