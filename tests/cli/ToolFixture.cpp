// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolFixture.h"

#include <dirent.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tamzor::cli::testing {

namespace {

// The text is wrapped in single quotes, and each quote inside becomes '\'' (close the quotes, an
// escaped quote, then reopen). For example, it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quotedText = "'";
  for (char c : text) quotedText += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quotedText + "'";
}

}  // namespace

std::vector<float> testSignal(int channels, int frames, int sampleRate) {
  std::vector<float> samples(static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    for (int c = 0; c < channels; ++c) {
      // Channel c gets a tone at 110·(c+1) Hz, so 110 Hz on the left and 220 Hz on the right, plus
      // 0.3 of a 1234 Hz tone shared by all channels.
      const double tone = std::sin(2.0 * M_PI * (110.0 * (c + 1)) * t) + 0.3 * std::sin(2.0 * M_PI * 1234.0 * t);
      // Samples are interleaved at index i·channels+c, and the 0.25·e^(-3t) envelope keeps each
      // peak at or below 0.325.
      samples[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(0.25 * std::exp(-3.0 * t) * tone);
    }
  }
  return samples;
}

void writeSound(const std::string& path, int format, int channels, int sampleRate, const std::vector<float>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  // The sample count is divided by the channel count to give the frame count libsndfile expects.
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)));
  sf_close(file);
}

Sound readSound(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  Sound sound;
  // A file that fails to open records a non-fatal failure and returns an empty Sound, whose
  // frames() is 0, so the test can go on.
  if (file == nullptr) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return sound;
  }
  sound.format = info.format;
  sound.channels = info.channels;
  sound.sampleRate = info.samplerate;
  sound.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  sf_readf_float(file, sound.samples.data(), info.frames);
  sf_close(file);
  return sound;
}

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Reads the whole file as raw bytes; a missing file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

bool fileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

void ToolFixture::SetUp() {
  char pattern[] = "/tmp/tamzor-cli-XXXXXX";
  // mkdtemp replaces the XXXXXX in the pattern in place and creates a unique directory.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory = pattern;
}

void ToolFixture::TearDown() {
  std::error_code ignored;
  // The error_code overload does not throw. The check skips removal when SetUp failed and left the
  // directory empty.
  if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
}

ToolRun ToolFixture::run(const std::vector<std::string>& arguments, const std::string& environment) const {
  // The environment text is left unquoted so that the shell parses it as variable assignments for
  // the tool alone.
  std::string command = "cd " + shellQuoted(directory) + " && " + environment + " " + shellQuoted(TAMZOR_CLI);
  for (const std::string& argument : arguments) {
    command += ' ';
    command += shellQuoted(argument);
  }
  // Captured beside the scratch directory, so that they are not among its entries.
  const std::string outPath = directory + ".stdout";
  const std::string errPath = directory + ".stderr";
  // Standard input comes from /dev/null, and both outputs go to files, so the tool never sees a
  // terminal.
  command += " >" + shellQuoted(outPath) + " 2>" + shellQuoted(errPath) + " </dev/null";
  const int status = std::system(command.c_str());
  ToolRun result;
  // A run killed by a signal, or one that otherwise did not exit normally, gets exit code -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = fileBytes(outPath);
  result.err = fileBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

std::vector<std::string> ToolFixture::entries() const {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir gives no set order, so the names are sorted before tests compare them.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ToolFixture::stereoInput(const std::string& name) const {
  // 11025 frames at 44100 Hz is the quarter second the header promises.
  writeSound(path(name), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, testSignal(2, 11025, 44100));
  return name;
}

}  // namespace tamzor::cli::testing
