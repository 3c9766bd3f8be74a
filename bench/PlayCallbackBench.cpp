// SPDX-License-Identifier: GPL-3.0-or-later
// The whole JACK process callback of `tamzor play`, timed cycle by cycle: a
// private jackd (dummy backend, 48 kHz, 64 frames) runs play with HighQ
// stereo and the 4x12 cabinet while a client plays a plucked-string riff
// into it; the callback timer preloaded into play records every cycle, and
// JACK's DSP load is read every 100 ms. Options after the seconds go to
// play, for example the switches around the amp all on:
//   play_bench [SECONDS [PLAY-OPTION...]]     (default 60 s)
//   play_bench 60 --gate -60 --tuner --mute
#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/play/JackServer.h"
#include "tests/play/TestClients.h"
#include "tests/support/TestSignals.h"

namespace {

constexpr int rate = 48000;
// A 64-frame period at 48 kHz gives the 1333.3 us budget each callback is measured against.
constexpr int period = 64;

// Forks and runs the command-line tool's play in the child, and returns the child's pid to the
// parent.
pid_t startPlay(const std::string& server, const std::filesystem::path& folder, const std::string& times,
                const std::vector<std::string>& extra) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    // The configuration folder sits inside the run's temporary folder, so settings kept elsewhere
    // are not read.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // The preloaded callback timer records each cycle and writes the durations, when play exits,
    // to the file named here.
    setenv("LD_PRELOAD", TAMZOR_CALLBACK_TIMER, 1);
    setenv("TAMZOR_CALLBACK_TIMES", times.c_str(), 1);
    unsetenv("DISPLAY");
    // Play's error output goes to play.log, which the failure message below points to; its
    // standard output is discarded.
    dup2(open((folder / "play.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    dup2(open("/dev/null", O_WRONLY), 1);
    std::vector<std::string> command = {TAMZOR_CLI,      "play",         "--plugin",     TAMZOR_PLUGIN_PATH,
                                        "--fresh",       "--no-connect", "--no-editor",  "--quiet",
                                        "--verbose",     "--set",        "LowQ/HighQ=1", "--set",
                                        "Mono/Stereo=1", "--cab",        "4x12-closed"};
    command.insert(command.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // Non-const char pointers into command, which lives until execv replaces the process.
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    execv(TAMZOR_CLI, argv.data());
    // Reached only when execv fails. _exit skips the atexit handlers and stream flushes inherited
    // from the parent.
    _exit(127);
  }
  return child;
}

double percentile(const std::vector<double>& sorted, double fraction) {
  // Takes the floor of fraction × size as an index, capped at the last: of 1000 sorted values,
  // 0.99 picks index 990 and 1.0 picks 999.
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("play-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string times = (folder / "times.txt").string();

  playtest::JackServer server(playtest::uniqueServerName(), period, rate);
  if (!server.start()) {
    std::fprintf(stderr, "play_bench: jackd did not start\n");
    return 1;
  }
  // The arguments after the seconds. For play_bench 60 --gate -60 they are --gate and -60; with no
  // arguments at all, the range is empty.
  const std::vector<std::string> extra(argv + std::min(argc, 2), argv + argc);
  const pid_t play = startPlay(server.name(), folder, times, extra);
  playtest::SignalSource source;
  if (!source.open(server.name())) return 1;
  // Play's ports take connections once it is active.
  for (const char* c : {"1", "2"}) {
    const std::string from = source.port(std::string("out_") + c), to = std::string("tamzor:in_") + c;
    int attempt = 0;
    // Retries every 50 ms and gives up at 200 attempts, about ten seconds.
    while (jack_connect(source.handle(), from.c_str(), to.c_str()) != 0 && ++attempt < 200)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (attempt == 200) {
      std::fprintf(stderr, "play_bench: play did not come up (see %s)\n", (folder / "play.log").c_str());
      return 1;
    }
  }
  const std::vector<float> left = tamzor::testsignal::pluckedString(rate, seconds + 2.0);
  std::vector<float> right(left.size());
  // The right channel reads the riff 480 samples (10 ms) further on, at 0.8 of its level and
  // wrapping at the end, so the two sides differ.
  for (std::size_t i = 0; i < left.size(); ++i) right[i] = 0.8f * left[(i + 480) % left.size()];
  // Playback starts a tenth of a second, 4800 frames, after the current frame.
  source.play(left, right, source.frameNow() + rate / 10);

  std::vector<double> loads;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // JACK's DSP load in percent, sampled every 100 ms for the whole run.
    loads.push_back(jack_cpu_load(source.handle()));
  }
  // Play must exit before the file is read, since the timer writes it only at exit.
  kill(play, SIGTERM);
  waitpid(play, nullptr, 0);
  source.close();

  std::vector<double> microseconds;
  std::ifstream file(times);
  for (long long nanoseconds = 0; file >> nanoseconds;)
    microseconds.push_back(static_cast<double>(nanoseconds) / 1000.0);
  std::filesystem::remove_all(folder);
  if (microseconds.size() < 100) {
    std::fprintf(stderr, "play_bench: only %zu cycles were timed\n", microseconds.size());
    return 1;
  }
  // The first second sets itself up (the valves settle, caches fill).
  microseconds.erase(microseconds.begin(), microseconds.begin() + rate / period);
  std::sort(microseconds.begin(), microseconds.end());
  // 1e6 × 64 / 48000 = 1333.3 us a period; each figure is also shown as a share of it.
  const double budget = 1e6 * period / rate;
  std::sort(loads.begin(), loads.end());
  double loadSum = 0.0;
  // The sum gives the mean load, and the sorted list gives the median and, at its back, the
  // highest.
  for (double load : loads) loadSum += load;
  std::string with;
  // Each extra option is echoed in the title after a space.
  for (const std::string& option : extra) with += " " + option;
  std::printf("play callback, %d Hz, %d frames (%.0f us a period), HighQ stereo, 4x12-closed%s, %.0f s, %zu cycles\n",
              rate, period, budget, with.c_str(), seconds, microseconds.size());
  std::printf("  median %7.1f us (%4.1f %% of the period)\n", percentile(microseconds, 0.5),
              100.0 * percentile(microseconds, 0.5) / budget);
  std::printf("  p99    %7.1f us (%4.1f %%)\n", percentile(microseconds, 0.99),
              100.0 * percentile(microseconds, 0.99) / budget);
  // After sorting, the last duration is the slowest cycle.
  std::printf("  worst  %7.1f us (%4.1f %%)\n", microseconds.back(), 100.0 * microseconds.back() / budget);
  std::printf("JACK DSP load: mean %.1f %%, median %.1f %%, highest %.1f %% (read every 100 ms)\n",
              loadSum / static_cast<double>(loads.size()), percentile(loads, 0.5), loads.back());
  return 0;
}
