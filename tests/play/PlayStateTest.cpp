// SPDX-License-Identifier: GPL-3.0-or-later
// The state play keeps between runs: saved on SIGTERM, restored at the next
// start; a damaged state file is set aside, never fatal.
#include <unistd.h>

#include <fstream>
#include <string>

#include "JackServer.h"
#include "PlayFixture.h"

namespace playtest {
namespace {

class PlayStateTest : public ::testing::Test {
protected:
  // Every test first needs its own JACK server, started here with a unique name and a period of
  // 256 frames; if it fails to start, the test stops at once instead of waiting on a play that
  // cannot connect.
  void SetUp() override { ASSERT_TRUE(server.start()); }

  std::unique_ptr<PlayProcess> startPlay(std::vector<std::string> options) {
    return startHeadlessPlay(server.name(), folder.path(), std::move(options));
  }
  std::filesystem::path config() const { return folder.path() / "config"; }
  // Each test reads the saved state through this path, which sits under the fixture's own
  // temporary folder, so no test sees another's state.
  std::filesystem::path stateFile() const { return config() / "tamzor" / "play.fxb"; }

  JackServer server{uniqueServerName(), 256};
  TemporaryFolder folder;
};

TEST_F(PlayStateTest, SigtermSavesTheStateAndTheNextStartRestoresIt) {
  // The later checks expect Drive at index 2 and Volume at index 9 of the saved parameters, so
  // these two values must differ from what a fresh start would save.
  auto first = startPlay({"--program", "2", "--set", "Drive=0.3", "--set", "Volume=0.25", "--cab", "2x12"});
  // Terminating only after play reports processing means it got through startup, so the state
  // written on exit reflects these options.
  ASSERT_TRUE(first->waitFor("processing from JACK frame")) << first->errors();
  EXPECT_EQ(first->terminate(), 0) << first->errors();
  auto saved = readSavedState(stateFile());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->program, 2);
  EXPECT_EQ(saved->cabinet, "2x12");
  EXPECT_FLOAT_EQ(saved->parameters[2], 0.3f);
  EXPECT_FLOAT_EQ(saved->parameters[9], 0.25f);

  // No options: everything comes back (a start from the defaults would have
  // saved program 0 and no cabinet). An option overrides its part only.
  auto second = startPlay({"--set", "Volume=0.5"});
  ASSERT_TRUE(second->waitFor("processing from JACK frame")) << second->errors();
  // The cabinet restored from the file is reported on the error stream, which is the only sign of
  // it before the next save.
  EXPECT_NE(second->errors().find("cabinet 2x12"), std::string::npos) << second->errors();
  EXPECT_EQ(second->terminate(), 0) << second->errors();
  saved = readSavedState(stateFile());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->program, 2);
  EXPECT_EQ(saved->cabinet, "2x12");
  EXPECT_FLOAT_EQ(saved->parameters[2], 0.3f);
  // The result mixes both sources: Volume 0.5 comes from the option, while Drive 0.3, program 2
  // and the cabinet come from the saved state.
  EXPECT_FLOAT_EQ(saved->parameters[9], 0.5f);
}

TEST_F(PlayStateTest, ASavedCabinetFileThatIsGoneLeavesTheCabinetOffAndIsRememberedStill) {
  // A short path: the state file's note keeps a cabinet path of some 70
  // characters at most.
  const std::filesystem::path response =
      std::filesystem::temp_directory_path() / ("tamzor-room-" + std::to_string(getpid()) + ".wav");
  // 4800 frames at 48000 Hz is 0.1 s: a single 0.5 at frame 0 followed by silence, written to both
  // channels.
  std::vector<float> impulse(4800, 0.0f);
  impulse[0] = 0.5f;
  writeStereoWav(response, impulse, impulse, 48000);
  auto first = startPlay({"--cab", response.string()});
  ASSERT_TRUE(first->waitFor("processing from JACK frame")) << first->errors();
  EXPECT_EQ(first->terminate(), 0) << first->errors();
  // The saved cabinet is the full path as given, so it has to be checked before the file is
  // removed.
  ASSERT_EQ(readSavedState(stateFile())->cabinet, response.string()) << first->errors();
  // With the file gone, the next start finds a saved cabinet it cannot load.
  std::filesystem::remove(response);

  auto second = startPlay({});
  ASSERT_TRUE(second->waitFor("processing from JACK frame")) << second->errors();
  EXPECT_NE(second->errors().find("warning: the saved cabinet cannot be used, so the cabinet is off"),
            std::string::npos)
      << second->errors();
  EXPECT_EQ(second->terminate(), 0) << second->errors();
  const auto saved = readSavedState(stateFile());
  ASSERT_TRUE(saved);
  // Play ran without the cabinet but still saved its path rather than "none".
  EXPECT_EQ(saved->cabinet, response.string());

  // Asked for on the command line, the same file is an error.
  auto third = startPlay({"--cab", response.string()});
  // The saved cabinet only brought a warning, but the same missing file named by an option must
  // end play with a nonzero status.
  const int code = third->waitForExit();
  EXPECT_NE(code, 0) << third->errors();
  EXPECT_NE(code, -1) << third->errors();
}

TEST_F(PlayStateTest, ADamagedStateFileIsSetAsideAndPlayStartsAfresh) {
  // Play has not run yet, so the folder does not exist; it is created before text that is no valid
  // bank is written where the state belongs.
  std::filesystem::create_directories(stateFile().parent_path());
  const std::string damaged = "CcnK and then nothing a bank should hold";
  std::ofstream(stateFile()) << damaged;
  auto play = startPlay({});
  ASSERT_TRUE(play->waitFor("processing from JACK frame")) << play->errors();
  const std::string errors = play->errors();
  EXPECT_NE(errors.find("warning: the saved state"), std::string::npos) << errors;
  EXPECT_NE(errors.find("set aside as"), std::string::npos) << errors;
  EXPECT_EQ(play->terminate(), 0) << play->errors();

  std::vector<std::filesystem::path> setAside;
  // rfind with position 0 is a starts-with test; only the prefix is checked, not what follows it.
  for (const auto& entry : std::filesystem::directory_iterator(stateFile().parent_path()))
    if (entry.path().filename().string().rfind("play.fxb.damaged-", 0) == 0) setAside.push_back(entry.path());
  ASSERT_EQ(setAside.size(), 1u);
  std::ifstream kept(setAside[0]);
  // The set-aside copy must hold the damaged text byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
  // Terminating the play that started afresh saved a new state with program 0 and cabinet "none".
  const auto fresh = readSavedState(stateFile());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->program, 0);
  EXPECT_EQ(fresh->cabinet, "none");
}

}  // namespace
}  // namespace playtest
