// SPDX-License-Identifier: GPL-3.0-or-later
// What makes an opened sound file unfit to be rendered into a given output:
// the output is the input file itself, or the file has more channels or a
// rate than the plug-in takes.
#pragma once

#include <string>

#include "host/cli/commands/Failure.h"
#include "host/cli/files/SoundFile.h"

namespace tamzor::cli {

// True when both paths exist and resolve (through symbolic links) to one file,
// by device and inode. A path that does not exist names no file yet.
bool isSameFile(const std::string& first, const std::string& second);

// The failure that refuses rendering `input` (opened from inputPath) into
// outputPath, before anything is written; nullopt when it may be rendered.
Status checkRenderInput(const std::string& inputPath, const SoundFileReader& input, const std::string& outputPath);

}  // namespace tamzor::cli
