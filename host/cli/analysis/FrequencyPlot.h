// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of long-term spectra: one or more panels, each with its curves
// over a logarithmic frequency axis in Hz and a level axis in dB, drawn with
// cairo into a PNG file that appears only when complete.
#pragma once

#include <string>
#include <vector>

#include "host/cli/commands/Failure.h"

namespace tamzor::cli {

enum class CurveRole { input, head, cabinet };

struct SpectrumCurve {
  std::string label;
  CurveRole role = CurveRole::input;
  std::vector<double> levels;  // dB at the plot's frequencies
};

struct SpectrumPanel {
  std::string title;
  std::vector<SpectrumCurve> curves;
};

// The frequencies every curve is given at: 20 Hz up to `nyquist` (at most
// 20 kHz), 48 to an octave.
std::vector<double> plotFrequencies(double nyquist);

// Panels are laid out in two columns when there are more than one.
Status writeFrequencyPlot(const std::string& path, const std::string& title, const std::vector<double>& frequencies,
                          const std::vector<SpectrumPanel>& panels);

}  // namespace tamzor::cli
