// SPDX-License-Identifier: GPL-3.0-or-later
// Play's saved state with its switches: the gate, the tuner's reference and
// the mute come back as they were saved (the tuner itself starts off); a
// file from before they were kept gives their defaults; a damaged line sets
// the file aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/cli/files/FileBytes.h"
#include "host/cli/files/PresetFile.h"
#include "host/PluginHost.h"
#include "host/play/StateFile.h"

namespace {

using tamzor::play::LiveSwitches;
using tamzor::play::PlayState;

class StateFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
    ASSERT_TRUE(loaded) << loaded.error;
    plugin = std::move(loaded.plugin);
    folder = std::filesystem::temp_directory_path() / ("play-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "play.fxb").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The state file written with `note` in place of play's own.
  void writeWithNote(const std::string& note) {
    ASSERT_FALSE(
        tamzor::play::writeStateFile(path, tamzor::play::captureState(*plugin, "none", {}), *plugin->effect()));
    auto bytes = tamzor::cli::readFileBytes(path, 1u << 24);
    ASSERT_TRUE(bytes);
    auto file = tamzor::cli::decodePreset(*bytes, path);
    ASSERT_TRUE(file);
    file->bankNote = note;
    const auto encoded = tamzor::cli::encodePreset(*file);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  }

  std::unique_ptr<tamzor::host::Plugin> plugin;
  std::filesystem::path folder;
  std::string path;
};

TEST_F(StateFileTest, TheSwitchesComeBackAsSavedWithTheTunerOff) {
  LiveSwitches switches;
  switches.tuner = true;
  switches.gate = true;
  switches.gateThresholdDb = -62.5;
  switches.mute = true;
  switches.referenceA4 = 432.0;
  const PlayState state = tamzor::play::captureState(*plugin, "4x12-closed", switches);
  ASSERT_FALSE(tamzor::play::writeStateFile(path, state, *plugin->effect()));
  const auto read = tamzor::play::readStateFile(path, *plugin);
  ASSERT_TRUE(read);
  switches.tuner = false;
  EXPECT_EQ(read->switches, switches);
  EXPECT_EQ(read->cabinet, "4x12-closed");
}

TEST_F(StateFileTest, AnOlderFileGivesTheDefaultsAndADamagedLineSetsTheFileAside) {
  writeWithNote("program=2\ncab=none\n");
  const auto older = tamzor::play::readStateFile(path, *plugin);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->switches, LiveSwitches{});
  EXPECT_EQ(older->program, 2);
  for (const char* damaged : {"program=0\ngate=maybe -50\n", "program=0\ngate=on -500\n", "program=0\na4=12\n",
                              "program=0\nmute=yes\n", "program=10\ncab=none\n"}) {
    writeWithNote(damaged);
    EXPECT_FALSE(tamzor::play::readStateFile(path, *plugin)) << damaged;
    EXPECT_FALSE(std::filesystem::exists(path)) << damaged;
  }
}

}  // namespace
