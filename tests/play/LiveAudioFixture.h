// SPDX-License-Identifier: GPL-3.0-or-later
// What the live audio tests share: play instances started on a private
// server under the real-time guard, the frame their first period started
// at, a start frame for the test's signal after it, the guard's verdict and
// connections made by the test's clients.
#pragma once

#include <jack/jack.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JackServer.h"
#include "PlayFixture.h"
#include "TestClients.h"

namespace playtest {

inline constexpr int rate = 48000;

struct LiveRun {
  std::unique_ptr<PlayProcess> process;
  std::filesystem::path folder;
  unsigned firstFrame = 0;
};

class LiveAudioFixture : public ::testing::Test {
protected:
  // Starts one play instance named `name` on the server, with the guard.
  LiveRun startPlay(const JackServer& server, const std::string& name, std::vector<std::string> options) {
    LiveRun run;
    run.folder = folder.path() / name;
    std::filesystem::create_directories(run.folder);
    std::map<std::string, std::string> environment = {
        {"JACK_DEFAULT_SERVER", server.name()}, {"DISPLAY", ""}, {"XDG_CONFIG_HOME", (run.folder / "config").string()}};
#ifdef TAMZOR_RT_GUARD
    environment["LD_PRELOAD"] = TAMZOR_RT_GUARD;
    environment["TAMZOR_RT_GUARD_REPORT"] = (run.folder / "guard.txt").string();
#endif
    options.insert(options.end(), {"--name", name, "--no-connect", "--no-editor", "--quiet", "--verbose", "--fresh"});
    run.process = std::make_unique<PlayProcess>(options, environment, run.folder);
    return run;
  }

  void waitUntilProcessing(LiveRun& run) {
    ASSERT_TRUE(run.process->waitFor("processing from JACK frame")) << run.process->errors();
    run.firstFrame = *run.process->firstFrame();
  }

  // A period boundary at least `settle` after play's first period and
  // safely in the future.
  static jack_nframes_t startFrameAfter(const LiveRun& run, const TestClient& client, int period, double settle) {
    const auto first = static_cast<long long>(run.firstFrame);
    long long wanted = first + static_cast<long long>(settle * rate);
    wanted =
        std::max(wanted, first + static_cast<long long>(static_cast<std::int32_t>(client.frameNow() - run.firstFrame)) +
                             rate / 2);
    const long long periods = (wanted - first + period - 1) / period;
    return static_cast<jack_nframes_t>(first + periods * period);
  }

  static void expectRealTimeSafe(const LiveRun& run) {
#ifdef TAMZOR_RT_GUARD
    std::ifstream report(run.folder / "guard.txt");
    std::string word;
    unsigned long callbacks = 0, violations = 0;
    std::string first;
    while (report >> word) {
      if (word == "callbacks") report >> callbacks;
      if (word == "violations") report >> violations;
      if (word == "first") report >> first;
    }
    EXPECT_GT(callbacks, 100u) << "the guard saw no process callbacks";
    EXPECT_EQ(violations, 0u) << "the process callback called " << first;
#else
    (void)run;
#endif
  }

  static void connect(jack_client_t* client, const std::string& from, const std::string& to) {
    ASSERT_EQ(jack_connect(client, from.c_str(), to.c_str()), 0) << from << " -> " << to;
  }

  TemporaryFolder folder;
};

}  // namespace playtest
