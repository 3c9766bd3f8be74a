// SPDX-License-Identifier: GPL-3.0-or-later
// The --plot picture of a render and the demo's picture: long-term spectra of
// the input, the head's output and the output through the cabinet.
#pragma once

#include <string>
#include <vector>

#include "host/cli/commands/Failure.h"
#include "host/cli/render/RenderLoop.h"
#include "host/cli/analysis/FrequencyPlot.h"

namespace tamzor::cli {

// A .png name that is not the audio output's.
Status checkPlotPath(const std::string& plotPath, const std::string& outputPath);

// One panel's curves: the input, the head and, if `cabinetName` is not
// empty, the head through that cabinet.
SpectrumPanel renderPanel(const std::string& title, const RenderSpectra& spectra,
                          const std::vector<double>& frequencies, const std::string& inputLabel,
                          const std::string& cabinetName);

Status writeRenderPlot(const std::string& plotPath, const RenderSpectra& spectra, const std::string& inputPath,
                       const std::string& outputPath, const std::string& cabinetName, double sampleRate);

}  // namespace tamzor::cli
