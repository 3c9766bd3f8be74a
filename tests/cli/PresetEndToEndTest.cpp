// SPDX-License-Identifier: GPL-3.0-or-later
// tamzor preset save / show and info: settings go into the plug-in through
// the ABI, come back out as .fxp/.fxb files, and render the same as the
// settings themselves.
#include <cstdio>
#include <sstream>

#include "ToolFixture.h"

namespace tamzor::cli::testing {
namespace {

// Adds nothing to ToolFixture, so each test still gets its own fresh scratch directory from SetUp
// and TearDown.
class PresetTest : public ToolFixture {};

// The line of a parameter table that starts with the parameter's index and name.
std::string parameterLine(const std::string& listing, int index, const std::string& name) {
  std::istringstream lines(listing);
  std::string line;
  char prefix[64];
  // The prefix is two spaces, the index right-aligned in two columns, two spaces, the name and one
  // space. For example, index 2 and "Drive" give "   2  Drive ". The trailing space means the name
  // must end there. A name too long for the 64-byte buffer is cut short by snprintf.
  std::snprintf(prefix, sizeof prefix, "  %2d  %s ", index, name.c_str());
  while (std::getline(lines, line))
    if (line.rfind(prefix, 0) == 0) return line;
  // No matching line gives an empty string. Any find on it then returns npos, so the caller's
  // EXPECT_NE fails and prints the whole listing.
  return "";
}

TEST_F(PresetTest, ProgramPresetHoldsTheSettingsAndItsName) {
  const ToolRun saved =
      run({"preset", "save", "lead.fxp", "--set", "Drive=0.8", "--set", "MCJ Boost=1", "--name", "Lead"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  // The save summary reports the program number, its name, the chunk size and the plug-in id in
  // one line.
  EXPECT_NE(saved.out.find("wrote program preset lead.fxp: program 0 \"Lead\", 208-byte chunk, plug-in QTMZ"),
            std::string::npos)
      << saved.out;
  const std::string bytes = fileBytes(path("lead.fxp"));
  // The file must be exactly the 60-byte program header followed by the 208-byte chunk, with
  // nothing before or after.
  ASSERT_EQ(bytes.size(), 60u + 208u);
  EXPECT_EQ(bytes.substr(0, 4), "CcnK");
  EXPECT_EQ(bytes.substr(8, 4), "FPCh");
  EXPECT_EQ(bytes.substr(16, 4), "QTMZ");
  // The five-character comparison includes the '\0', so it checks that the name field at offset 28
  // is terminated right after "Lead".
  EXPECT_EQ(bytes.substr(28, 5), std::string("Lead\0", 5));
  // Offset 60 is where the chunk starts, so the plug-in's own record also begins with the program
  // name.
  EXPECT_EQ(bytes.substr(60, 5), std::string("Lead\0", 5)) << "the chunk is the plug-in's program record";

  const ToolRun shown = run({"preset", "show", "lead.fxp"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("Type:           program (FPCh)"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Plug-in ID:     QTMZ"), std::string::npos);
  EXPECT_NE(shown.out.find("Program name:   Lead"), std::string::npos);
  EXPECT_NE(shown.out.find("Chunk:          208 bytes"), std::string::npos);
  EXPECT_NE(parameterLine(shown.out, 2, "Drive").find("0.8"), std::string::npos) << shown.out;
  EXPECT_NE(parameterLine(shown.out, 12, "MCJ Boost").find(" 1"), std::string::npos) << shown.out;
  // Input is not given with --set, so the test expects it to show 0.5.
  EXPECT_NE(parameterLine(shown.out, 0, "Input").find("0.5"), std::string::npos) << shown.out;
}

TEST_F(PresetTest, ShowPointsOutValuesOutsideTheNormalRange) {
  // A program whose PLS memory holds Drive 5 and Volume -0.25 (as a host may
  // store them): both are shown as stored and marked, the others are not.
  ASSERT_EQ(run({"preset", "save", "odd.fxp"}).exitCode, 0);
  // The file is first saved with default settings and then patched in memory.
  std::string bytes = fileBytes(path("odd.fxp"));
  ASSERT_EQ(bytes.size(), 60u + 208u);
  const double drive = 5.0, volume = -0.25;
  // The doubles are copied raw, in host byte order, at chunk offsets 88 and 128; adding 60 skips
  // the header. The test expects show to read them as Drive and Volume.
  bytes.replace(60 + 88, 8, reinterpret_cast<const char*>(&drive), 8);
  bytes.replace(60 + 128, 8, reinterpret_cast<const char*>(&volume), 8);
  {
    // Mode "wb" truncates the file, so the patched bytes replace it whole; the size is unchanged.
    std::FILE* file = std::fopen(path("odd.fxp").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  const ToolRun shown = run({"preset", "show", "odd.fxp"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(parameterLine(shown.out, 2, "Drive").find("outside 0..1"), std::string::npos) << shown.out;
  EXPECT_NE(parameterLine(shown.out, 9, "Volume").find("outside 0..1"), std::string::npos) << shown.out;
  // Parameters the test did not patch must not be marked; Input and Low are the controls.
  EXPECT_EQ(parameterLine(shown.out, 0, "Input").find("outside"), std::string::npos) << shown.out;
  EXPECT_EQ(parameterLine(shown.out, 4, "Low").find("outside"), std::string::npos) << shown.out;
}

TEST_F(PresetTest, BankPresetKeepsEveryProgram) {
  // Saving to a bank with --program 3 applies the setting and the name to program 3.
  ASSERT_EQ(run({"preset", "save", "set.fxb", "--program", "3", "--set", "Drive=0.9", "--name", "Third"}).exitCode, 0);
  const std::string bytes = fileBytes(path("set.fxb"));
  // The bank file is a 160-byte header plus a 2080-byte chunk. 2080 is ten times the 208-byte
  // program chunk, and info reports ten programs.
  ASSERT_EQ(bytes.size(), 160u + 2080u);
  EXPECT_EQ(bytes.substr(8, 4), "FBCh");

  const ToolRun third = run({"preset", "show", "set.fxb", "--program", "3"});
  ASSERT_EQ(third.exitCode, 0) << third.err;
  EXPECT_NE(third.out.find("Type:           bank (FBCh)"), std::string::npos);
  EXPECT_NE(third.out.find("Program 3:"), std::string::npos);
  EXPECT_NE(parameterLine(third.out, 2, "Drive").find("0.9"), std::string::npos) << third.out;
  // In the program list the selected program is marked with '*' after its number, and the others
  // with a space.
  EXPECT_NE(third.out.find("   3* Third"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("   0  Init"), std::string::npos) << third.out;

  // Without --program, show reads program 0. Its Drive is still 0.5, so the --set reached only
  // program 3.
  const ToolRun first = run({"preset", "show", "set.fxb"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(parameterLine(first.out, 2, "Drive").find("0.5"), std::string::npos) << first.out;

  // Loading a bank and saving it again with --bank must give byte-identical output, and the
  // upper-case .FXB extension is accepted.
  ASSERT_EQ(run({"preset", "save", "bank2.FXB", "--bank", "--preset", "set.fxb"}).exitCode, 0);
  EXPECT_EQ(fileBytes(path("bank2.FXB")), bytes) << "a bank saved from a loaded bank is the same bank";
}

TEST_F(PresetTest, PresetsRenderLikeTheSettingsTheyWereSavedWith) {
  const std::string input = stereoInput();
  const std::vector<std::string> settings{"--set",       "Channel=1", "--set",        "Drive=0.85", "--set",
                                          "MCJ Boost=1", "--set",     "LowQ/HighQ=1", "--set",      "Volume=0.7"};
  // The lambda takes its arguments by value and appends the shared settings, so every command
  // below gets the same five settings.
  auto withSettings = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    return arguments;
  };
  // Each preset render is paired with a direct render using the same settings: program 0 for the
  // .fxp file and program 6 for the bank.
  ASSERT_EQ(run(withSettings({"render", input, "direct.wav"})).exitCode, 0);
  ASSERT_EQ(run(withSettings({"preset", "save", "p.fxp"})).exitCode, 0);
  ASSERT_EQ(run(withSettings({"preset", "save", "b.fxb", "--program", "6"})).exitCode, 0);
  ASSERT_EQ(run(withSettings({"render", input, "direct6.wav", "--program", "6"})).exitCode, 0);

  ASSERT_EQ(run({"render", input, "from-fxp.wav", "--preset", "p.fxp"}).exitCode, 0);
  ASSERT_EQ(run({"render", input, "from-fxb.wav", "--program", "6", "--preset", "b.fxb"}).exitCode, 0);
  // The whole WAV files are compared byte for byte, so a preset must give exactly the same audio,
  // not just similar audio.
  EXPECT_EQ(fileBytes(path("from-fxp.wav")), fileBytes(path("direct.wav")));
  EXPECT_EQ(fileBytes(path("from-fxb.wav")), fileBytes(path("direct6.wav")));
}

TEST_F(PresetTest, InfoShowsIdentityParametersAndPrograms) {
  const ToolRun info = run({"info", "--set", "mix pls=0.7", "--set", "Volume=1"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  for (const char* text :
       {"Unique ID:      QTMZ", "Vendor:         Quenn Plugins", "VST version:    2400", "Channels:       2 in, 2 out",
        "Parameters (13):", "Programs (10, current 0):", "   0* Init"})
    EXPECT_NE(info.out.find(text), std::string::npos) << text << "\n" << info.out;
  EXPECT_NE(info.out.find("Effect name:    Dravik_Tamzor_Head_v1_1"), std::string::npos);
  EXPECT_NE(parameterLine(info.out, 3, "Mix PLS").find("0.7"), std::string::npos) << info.out;
  EXPECT_NE(parameterLine(info.out, 9, "Volume").find("dB"), std::string::npos) << info.out;
  // With Volume at 1 the Volume line carries a dB unit and the text 0.000000. Mono/Stereo, left at
  // its default, also shows 0.000000.
  EXPECT_NE(parameterLine(info.out, 9, "Volume").find("0.000000"), std::string::npos) << info.out;
  EXPECT_NE(parameterLine(info.out, 10, "Mono/Stereo").find("0.000000"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace tamzor::cli::testing
