// SPDX-License-Identifier: GPL-3.0-or-later
// The .fxp/.fxb container: exact bytes written, and every malformed file
// refused with a message naming what is wrong.
#include <gtest/gtest.h>

#include "host/cli/files/PresetFile.h"

namespace tamzor::cli {
namespace {

// Reads four bytes with the most significant first. For example, 00 00 00 D0 gives 208.
std::int32_t bigEndianAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(bytes[offset]) << 24) |
                                   (static_cast<std::uint32_t>(bytes[offset + 1]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[offset + 2]) << 8) | bytes[offset + 3]);
}

std::string textAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
  // Returns exactly four bytes as text, stopping at no NUL, for comparing magic words and ids.
  return std::string(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset) + 4);
}

constexpr std::int32_t qtmz = ('Q' << 24) | ('T' << 16) | ('M' << 8) | 'Z';

PresetFile programPreset() {
  PresetFile preset;
  preset.kind = PresetKind::program;
  preset.pluginId = qtmz;
  preset.pluginVersion = 1;
  preset.count = 13;
  preset.programName = "Lead";
  // Chunk bytes run 0 to 207, so checking the first and last byte shows the chunk was copied in
  // order without a shift.
  for (int i = 0; i < 208; ++i) preset.chunk.push_back(static_cast<unsigned char>(i));
  return preset;
}

TEST(PresetFile, ProgramFileHasTheStandardBigEndianHeader) {
  const std::vector<unsigned char> bytes = encodePreset(programPreset());
  ASSERT_EQ(bytes.size(), 60u + 208u);
  EXPECT_EQ(textAt(bytes, 0), "CcnK");
  // The size field at offset 4 counts everything after the magic word and the size field itself:
  // 268 - 8 = 260.
  EXPECT_EQ(bigEndianAt(bytes, 4), 60 + 208 - 8);
  EXPECT_EQ(textAt(bytes, 8), "FPCh");
  EXPECT_EQ(bigEndianAt(bytes, 12), 1);
  EXPECT_EQ(textAt(bytes, 16), "QTMZ");
  EXPECT_EQ(bigEndianAt(bytes, 20), 1);
  EXPECT_EQ(bigEndianAt(bytes, 24), 13);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "Lead");
  // The rest of the name field, bytes 32 to 55, must be zero-filled after "Lead".
  for (std::size_t i = 28 + 4; i < 56; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // The chunk size comes at offset 56, just before the chunk at 60.
  EXPECT_EQ(bigEndianAt(bytes, 56), 208);
  EXPECT_EQ(bytes[60], 0);
  EXPECT_EQ(bytes[60 + 207], 207);
}

TEST(PresetFile, BankFileHasZeroFutureAndChunkAt160) {
  PresetFile preset = programPreset();
  preset.kind = PresetKind::bank;
  preset.count = 10;
  preset.chunk.assign(2080, 0xAB);
  const std::vector<unsigned char> bytes = encodePreset(preset);
  ASSERT_EQ(bytes.size(), 160u + 2080u);
  EXPECT_EQ(textAt(bytes, 8), "FBCh");
  EXPECT_EQ(bigEndianAt(bytes, 4), 160 + 2080 - 8);
  EXPECT_EQ(bigEndianAt(bytes, 24), 10);
  // With no bank note, the whole 128-byte field from 28 to 155 is zero, and the chunk size follows
  // at 156.
  for (std::size_t i = 28; i < 156; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bigEndianAt(bytes, 156), 2080);
  EXPECT_EQ(bytes[160], 0xAB);
}

TEST(PresetFile, DecodesWhatItEncodes) {
  for (PresetKind kind : {PresetKind::program, PresetKind::bank}) {
    PresetFile preset = programPreset();
    preset.kind = kind;
    if (kind == PresetKind::bank) preset.programName.clear();
    // "x" is only the file name used in error messages.
    Outcome<PresetFile> decoded = decodePreset(encodePreset(preset), "x");
    ASSERT_TRUE(decoded.ok()) << decoded.failure().message;
    EXPECT_EQ(decoded->kind, kind);
    EXPECT_EQ(decoded->pluginId, qtmz);
    EXPECT_EQ(decoded->pluginVersion, 1);
    EXPECT_EQ(decoded->count, 13);
    EXPECT_EQ(decoded->programName, preset.programName);
    EXPECT_EQ(decoded->chunk, preset.chunk);
  }
}

TEST(PresetFile, LongProgramNameKeepsATerminator) {
  PresetFile preset = programPreset();
  // A 40-character name is cut to 27 characters, so the terminator lands on offset 55, the last
  // byte of the 28-byte field.
  preset.programName = std::string(40, 'x');
  const std::vector<unsigned char> bytes = encodePreset(preset);
  EXPECT_EQ(bytes[28 + 27], 0);
  EXPECT_EQ(decodePreset(bytes, "x")->programName, std::string(27, 'x'));
}

TEST(PresetFile, ABanksNoteTravelsInTheReservedFieldWithATerminator) {
  PresetFile preset = programPreset();
  preset.kind = PresetKind::bank;
  preset.programName.clear();
  preset.bankNote = "program=3\ncab=2x12\n";
  std::vector<unsigned char> bytes = encodePreset(preset);
  // A bank's size follows its chunk, here still 208 bytes, not a fixed bank chunk length.
  ASSERT_EQ(bytes.size(), 160u + 208u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), preset.bankNote);
  EXPECT_EQ(decodePreset(bytes, "x")->bankNote, preset.bankNote);
  preset.bankNote = std::string(200, 'n');
  bytes = encodePreset(preset);
  // A 200-character note is cut to 127 characters plus a NUL at offset 155, the last byte of its
  // 128-byte field.
  EXPECT_EQ(bytes[28 + 127], 0);
  EXPECT_EQ(decodePreset(bytes, "x")->bankNote, std::string(127, 'n'));
}

TEST(PresetFile, MalformedFilesAreRefusedWithTheReason) {
  const std::vector<unsigned char> good = encodePreset(programPreset());
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  // Empty input is refused with the same message as a wrong container magic.
  cases.push_back({"empty", {}, "not a VST preset file"});
  {
    auto bytes = good;
    bytes[0] = 'X';
    cases.push_back({"bad container magic", bytes, "not a VST preset file"});
  }
  {
    auto bytes = good;
    // The comma operator makes this three assignments, changing "FPCh" to "FxCk".
    bytes[9] = 'x', bytes[10] = 'C', bytes[11] = 'k';  // FxCk
    cases.push_back({"parameter list preset", bytes, "only chunk presets"});
  }
  {
    auto bytes = good;
    bytes[8] = 'Z';
    cases.push_back({"unknown preset type", bytes, "unknown preset type"});
  }
  // 40 bytes is less than the 60-byte program header.
  cases.push_back({"truncated header", std::vector<unsigned char>(good.begin(), good.begin() + 40), "truncated"});
  // A file one byte short of the size its header declares is reported as the wrong size.
  cases.push_back({"truncated chunk", std::vector<unsigned char>(good.begin(), good.end() - 1), "wrong size"});
  {
    auto bytes = good;
    bytes.push_back(0);
    cases.push_back({"trailing byte", bytes, "wrong size"});
  }
  {
    auto bytes = good;
    // This lowers the low byte of the chunk size field at 56..59 from 208 to 207, while the file
    // still holds 208 chunk bytes.
    bytes[59] = static_cast<unsigned char>(bytes[59] - 1);  // chunk size 207 of 208 bytes
    cases.push_back({"chunk size field", bytes, "chunk size field"});
  }
  {
    auto bytes = good;
    // Byte 15 is the low byte of the format version field at 12..15, so the version reads as 3.
    bytes[15] = 3;
    cases.push_back({"format version", bytes, "format version 3"});
  }
  for (const Case& c : cases) {
    Outcome<PresetFile> decoded = decodePreset(c.bytes, "p.fxp");
    ASSERT_FALSE(decoded.ok()) << c.what;
    // Every refusal must give ExitCode::file and quote the file name in single quotes.
    EXPECT_EQ(decoded.failure().code, ExitCode::file) << c.what;
    EXPECT_NE(decoded.failure().message.find(c.message), std::string::npos)
        << c.what << ": " << decoded.failure().message;
    EXPECT_NE(decoded.failure().message.find("'p.fxp'"), std::string::npos) << c.what;
  }
}

TEST(PresetFile, FourCharTextShowsUnprintableIdsInHex) {
  EXPECT_EQ(fourCharText(qtmz), "QTMZ");
  // An id with unprintable bytes is shown as "0x" followed by eight hex digits.
  EXPECT_EQ(fourCharText(0x00000102), "0x00000102");
}

}  // namespace
}  // namespace tamzor::cli
