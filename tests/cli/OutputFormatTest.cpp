// SPDX-License-Identifier: GPL-3.0-or-later
// Output format from the file name and --bits.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "host/cli/files/OutputFormat.h"

namespace tamzor::cli {
namespace {

// Each case gives a path, a --bits value (null when the option is absent), the sndfile format
// expected and its description. Without --bits, WAV, FLAC and AIFF default to 24-bit.
TEST(OutputFormat, ExtensionAndBitsChooseTheFormat) {
  struct Case {
    const char* path;
    const char* bits;
    int format;
    const char* description;
  };
  const Case cases[] = {
      {"out.wav", nullptr, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "24-bit WAV"},
      {"dir.v2/OUT.WAV", "16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "16-bit WAV"},
      {"out.wav", "32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, "32-bit WAV"},
      {"out.wav", "float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float WAV"},
      {"out.flac", nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit FLAC"},
      {"out.flac", "16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "16-bit FLAC"},
      {"out.aiff", nullptr, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "24-bit AIFF"},
      {"out.aif", "float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32-bit float AIFF"},
      {"out.ogg", nullptr, SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    // `bits` must outlive the call, since the function receives a pointer to it; null stands for
    // no --bits option.
    const std::string bits = c.bits != nullptr ? c.bits : "";
    Outcome<OutputFormat> format = outputFormatFor(c.path, c.bits != nullptr ? &bits : nullptr);
    ASSERT_TRUE(format.ok()) << c.path << " " << bits << ": " << format.failure().message;
    EXPECT_EQ(format->sndfileFormat, c.format) << c.path << " " << bits;
    EXPECT_EQ(format->description, c.description);
    // Integer samples are expected for every subtype except float and Vorbis.
    EXPECT_EQ(format->integerSamples,
              (c.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT && (c.format & SF_FORMAT_SUBMASK) != SF_FORMAT_VORBIS);
  }
}

// Each case must fail with the usage exit code and a message containing the given fragment.
TEST(OutputFormat, UnsupportedCombinationsAreUsageErrors) {
  const std::string eight = "8", thirtyTwo = "32", sixteen = "16";
  // "dir.d/out" shows that a dot in a directory name does not count as an extension.
  const std::vector<std::tuple<std::string, const std::string*, std::string>> cases{
      {"out.mp3", nullptr, "unsupported output format for 'out.mp3' (extension .mp3"},
      {"out", nullptr, "(no extension"},
      {"dir.d/out", nullptr, "(no extension"},
      {"out.wav", &eight, "--bits: '8' is not one of 16, 24, 32, float"},
      {"out.flac", &thirtyTwo, "not available for FLAC"},
      {"out.ogg", &sixteen, "does not apply to Ogg Vorbis"},
  };
  for (const auto& [path, bits, message] : cases) {
    Outcome<OutputFormat> format = outputFormatFor(path, bits);
    ASSERT_FALSE(format.ok()) << path;
    EXPECT_EQ(format.failure().code, ExitCode::usage);
    EXPECT_NE(format.failure().message.find(message), std::string::npos) << format.failure().message;
  }
}

}  // namespace
}  // namespace tamzor::cli
