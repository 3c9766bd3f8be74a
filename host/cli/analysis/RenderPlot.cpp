// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/analysis/RenderPlot.h"

#include <filesystem>

#include "host/cli/files/OutputFormat.h"

namespace tamzor::cli {

// The extension check goes through lowerCaseExtension, so "Plot.PNG" is accepted. The two paths
// are compared as text after lexically_normal, with no file system lookup: "out/./a.png" and
// "out/a.png" match and are refused.
Status checkPlotPath(const std::string& plotPath, const std::string& outputPath) {
  if (lowerCaseExtension(plotPath) != "png")
    return usageFailure("--plot writes a PNG picture; name it *.png, not " + quoted(plotPath));
  if (std::filesystem::path(plotPath).lexically_normal() == std::filesystem::path(outputPath).lexically_normal())
    return usageFailure("--plot and the output name the same file " + quoted(plotPath));
  // An empty Status means the plot path may be used.
  return std::nullopt;
}

// Every curve is smoothed at the same `frequencies`, so the curves line up point by point. They
// are added in the order input, head, cabinet.
SpectrumPanel renderPanel(const std::string& title, const RenderSpectra& spectra,
                          const std::vector<double>& frequencies, const std::string& inputLabel,
                          const std::string& cabinetName) {
  SpectrumPanel panel;
  panel.title = title;
  panel.curves.push_back({inputLabel, CurveRole::input, spectra.input.smoothedLevels(frequencies)});
  panel.curves.push_back({"head alone", CurveRole::head, spectra.head.smoothedLevels(frequencies)});
  // With an empty name, spectra.cabinet is never read and the panel has two curves.
  if (!cabinetName.empty())
    panel.curves.push_back({"head + " + cabinetName, CurveRole::cabinet, spectra.cabinet.smoothedLevels(frequencies)});
  return panel;
}

Status writeRenderPlot(const std::string& plotPath, const RenderSpectra& spectra, const std::string& inputPath,
                       const std::string& outputPath, const std::string& cabinetName, double sampleRate) {
  // The bands run up to the Nyquist frequency; for example, 48000 Hz gives plot frequencies up to
  // 24000 Hz.
  const std::vector<double> frequencies = plotFrequencies(sampleRate / 2.0);
  const std::string name = std::filesystem::path(outputPath).filename().string();
  // There is one panel, and its title uses only file names with directories stripped, e.g. "di.wav
  // rendered to out.wav".
  const std::vector<SpectrumPanel> panels{
      renderPanel(std::filesystem::path(inputPath).filename().string() + " rendered to " + name, spectra, frequencies,
                  "input", cabinetName)};
  return writeFrequencyPlot(plotPath, "Long-term spectrum (1/6-octave bands)", frequencies, panels);
}

}  // namespace tamzor::cli
