// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of `tamzor play` share: the play process itself (started
// with a private server name, its own config folder and optionally the
// real-time guard, stopped by its process id), offline renders through
// `tamzor render` for comparison, and the saved state read back through
// the plug-in.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace playtest {

using namespace std::chrono_literals;

class PlayProcess {
public:
  // Runs `tamzor play ARGS` with these variables added (an empty value
  // removes the variable). Standard output and error go to files; with
  // `onTerminal`, standard output is a pseudo-terminal (so that play shows
  // its status line) whose text goes to the file.
  PlayProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
              const std::filesystem::path& folder, bool onTerminal = false);
  ~PlayProcess();
  PlayProcess(const PlayProcess&) = delete;
  PlayProcess& operator=(const PlayProcess&) = delete;

  // Standard error so far, and standard output.
  std::string errors() const;
  std::string output() const;
  // Waits until standard error holds `text`; false on timeout or exit.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = 20s);
  // The JACK frame its first processed period started at (from --verbose).
  std::optional<unsigned> firstFrame() const;
  // SIGTERM, then the exit code (-1 if it did not exit by itself in time).
  int terminate();
  // The exit code once it ends by itself (-1 on timeout).
  int waitForExit(std::chrono::milliseconds timeout = 20s);
  bool running();
  pid_t id() const { return pid; }

private:
  pid_t pid = -1;
  int exitCode = -1;
  std::filesystem::path errorPath;
  std::filesystem::path outputPath;
  std::thread terminalReader;
  int terminalHold = -1;
};

// `tamzor play` on the server named `serverName`, without connections, panel
// or status line, with --verbose, and with its settings in `folder`/config.
std::unique_ptr<PlayProcess> startHeadlessPlay(const std::string& serverName, const std::filesystem::path& folder,
                                               std::vector<std::string> options);

// A float WAV file of two channels.
void writeStereoWav(const std::filesystem::path& path, const std::vector<float>& left, const std::vector<float>& right,
                    int rate);
std::vector<std::vector<float>> readWav(const std::filesystem::path& path);

// `tamzor render` with these extra options; fails the test on an error.
std::vector<std::vector<float>> renderOffline(const std::filesystem::path& folder, const std::vector<float>& left,
                                              const std::vector<float>& right, int rate,
                                              const std::vector<std::string>& options);

// What play should have sent out from the signal's start on: `tamzor render`
// (with these options) of the silence play processed before the signal,
// then the signal, cut to the `frames` frames from the signal's start.
// JACK's frame time can run ahead of the cycles run (after a late cycle on a
// busy machine the server skips the frames it lost), so play may have
// processed fewer silent frames than the frame times tell (`most`). The
// silence is tried from `most` down, a period at a time, until `matches`
// holds for the result (at most 8 tries); the result at `most` otherwise.
std::vector<std::vector<float>> renderAfterSilence(
    const std::filesystem::path& folder, const std::vector<float>& left, const std::vector<float>& right, int rate,
    const std::vector<std::string>& options, std::size_t most, std::size_t period, std::size_t frames,
    const std::function<bool(const std::vector<std::vector<float>>&)>& matches);

// The state play saved: the program selected, the cabinet and the current
// program's parameter values, read by loading the bank into the plug-in.
struct SavedState {
  int program = -1;
  std::string cabinet;
  std::vector<float> parameters;
};
std::optional<SavedState> readSavedState(const std::filesystem::path& file);

// Waits until `check` holds (polling every 50 ms); false on timeout.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds timeout);

// The riff the tests play: a plucked string (mono), with the right channel
// the left one at half the level.
std::vector<float> pluckedRiff(double rate, double seconds);

// Relative rms difference of b against a over their common length.
double relativeRmsDifference(const std::vector<float>& a, const std::vector<float>& b);

// A fresh folder under the build's test output, removed at the end.
class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return folder; }

private:
  std::filesystem::path folder;
};

}  // namespace playtest
