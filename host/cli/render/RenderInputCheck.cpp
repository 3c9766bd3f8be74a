// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/RenderInputCheck.h"

#include <sys/stat.h>

#include "dsp/engine/AmpEngine.h"

namespace tamzor::cli {

bool isSameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (stat(first.c_str(), &a) != 0 || stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Status checkRenderInput(const std::string& inputPath, const SoundFileReader& input, const std::string& outputPath) {
  // The output replaces its file only once complete, but then the input
  // would be gone: whatever path leads to it, the input is never an output.
  if (isSameFile(inputPath, outputPath))
    return usageFailure(quoted(outputPath) + " is the input file; give another output file");
  if (input.channels() > 2)
    return fileFailure(quoted(inputPath) + " has " + std::to_string(input.channels()) +
                       " channels; only mono and stereo files can be rendered");
  // The plug-in ignores a rate it cannot run at (effSetSampleRate answers 0
  // either way) and would go on at its previous one.
  if (!dsp::AmpEngine::isUsableRate(static_cast<float>(input.sampleRate())))
    return fileFailure(quoted(inputPath) + " runs at " + std::to_string(input.sampleRate()) +
                       " Hz, a rate the plug-in does not take (up to " +
                       std::to_string(static_cast<long>(dsp::AmpEngine::maximumRate)) + " Hz)");
  return std::nullopt;
}

}  // namespace tamzor::cli
