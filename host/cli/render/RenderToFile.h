// SPDX-License-Identifier: GPL-3.0-or-later
// A whole render into a file that appears only when complete.
#pragma once

#include <string>
#include <vector>

#include "host/cli/commands/Failure.h"
#include "host/cli/render/FrameSource.h"
#include "host/cli/files/OutputFormat.h"
#include "host/cli/render/RenderLoop.h"
#include "host/PluginHost.h"

namespace tamzor::cli {

// `spectra`, if given, collects the render's long-term spectra. With a
// cabinet, a non-empty `headPath` also receives the plug-in's output before
// the cabinet. Each file appears only once both are complete.
Outcome<RenderReport> renderToFile(host::Plugin& plugin, FrameSource& source, const std::string& path,
                                   const OutputFormat& format, const RenderOptions& options,
                                   RenderSpectra* spectra = nullptr, const std::string& headPath = {});

// Writes samples as they are, without the plug-in (the demo's dry riff).
Status writeSoundFile(const std::string& path, const OutputFormat& format, int sampleRate, int channels,
                      const std::vector<float>& interleaved);

// "stereo" / "mono" / "N channels"
std::string channelsText(int channels);

}  // namespace tamzor::cli
