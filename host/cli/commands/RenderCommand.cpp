// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <thread>

#include "host/cli/render/BatchRender.h"
#include "host/cli/commands/CommandLine.h"
#include "host/cli/commands/Commands.h"
#include "host/cli/commands/HelpTexts.h"
#include "host/cli/commands/NumberParsing.h"
#include "host/cli/files/OutputFormat.h"
#include "host/cli/session/PluginSession.h"
#include "host/cli/session/PluginSettings.h"
#include "host/cli/render/ProgressBar.h"
#include "host/cli/analysis/RenderPlot.h"
#include "host/cli/render/RenderToFile.h"
#include "host/cli/render/RenderInputCheck.h"
#include "host/cli/files/SoundFile.h"

namespace tamzor::cli {

namespace {

// Upper limits for --block and --jobs; both lower limits are 1.
constexpr long largestBlock = 65536;
constexpr long mostJobs = 256;

std::vector<OptionRule> renderOptions() {
  std::vector<OptionRule> options = settingsOptions();
  options.push_back({"--block", true, false});
  options.push_back({"--bits", true, false});
  options.push_back({"--plugin", true, false});
  options.push_back({"--cab", true, false});
  options.push_back({"--cab-raw", false, false});
  options.push_back({"--plot", true, false});
  options.push_back({"--out-dir", true, false});
  options.push_back({"--jobs", true, false});
  options.push_back({"-j", true, false});
  options.push_back({"--quiet", false, false});
  options.push_back({"-q", false, false});
  return options;
}

// Collects the options shared by single and batch renders. A --block outside 1 to 65536 is refused
// here. --cab-raw turns off cabinet normalisation, so it is refused when no --cab is given.
Outcome<RenderSetup> parseSetup(const ParsedArguments& parsed) {
  RenderSetup setup;
  if (const std::string* block = parsed.value("--block")) {
    Outcome<long> number = parseWholeNumber(*block, "--block", 1, largestBlock);
    if (!number) return number.failure();
    setup.blockSize = *number;
  }
  // --bits is kept as text here and is checked later against the output format.
  if (const std::string* bits = parsed.value("--bits")) setup.bits = *bits;
  Outcome<SettingsRequest> settings = parseSettingsRequest(parsed);
  if (!settings) return settings.failure();
  setup.settings = std::move(*settings);
  setup.plugin = pluginPath(parsed.value("--plugin"));
  if (const std::string* cab = parsed.value("--cab")) setup.cabinet.value = *cab;
  setup.cabinet.normalise = !parsed.has("--cab-raw");
  if (parsed.has("--cab-raw") && !setup.cabinet.wanted()) return usageFailure("--cab-raw needs --cab");
  setup.quiet = parsed.has("--quiet") || parsed.has("-q");
  return setup;
}

// -j and --jobs are aliases, and giving both is refused. Without either, the count is the number
// of hardware threads, raised to at least 1 because hardware_concurrency may report 0. For
// example, "--jobs 300" is over 256 and refused.
Outcome<int> parseJobs(const ParsedArguments& parsed) {
  const std::string* jobs = parsed.value("--jobs") != nullptr ? parsed.value("--jobs") : parsed.value("-j");
  if (parsed.has("--jobs") && parsed.has("-j")) return usageFailure("give -j or --jobs, not both");
  if (jobs == nullptr) return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  Outcome<long> number = parseWholeNumber(*jobs, "--jobs", 1, mostJobs);
  if (!number) return number.failure();
  return static_cast<int>(*number);
}

// A batch treats every positional argument as an input file and writes into the --out-dir
// directory. --plot is refused because a plot describes a single render.
Status runBatchRender(const ParsedArguments& parsed, const RenderSetup& setup) {
  if (parsed.positionals.empty())
    return usageFailure("missing input files for render --out-dir (see 'tamzor render --help')");
  if (parsed.has("--plot")) return usageFailure("--plot draws one render; it cannot be used with --out-dir");
  Outcome<int> jobs = parseJobs(parsed);
  if (!jobs) return jobs.failure();
  // The --out-dir value cannot be null here, since runRender only calls this function when that
  // option is present.
  return runBatch(parsed.positionals, *parsed.value("--out-dir"), setup, *jobs);
}

}  // namespace

// Checks run from cheapest to costliest. The command line comes first, then the output format and
// plot path, then the input file, and finally the cabinet and plug-in. A typing mistake is
// therefore reported before any file is opened or any plug-in is loaded.
Status runRender(const Arguments& arguments) {
  Outcome<ParsedArguments> parsed = parseArguments(arguments, renderOptions(), "render");
  if (!parsed) return parsed.failure();
  if (parsed->helpRequested) {
    std::fputs(renderHelp, stdout);
    return std::nullopt;
  }
  // Everything the command line alone can get wrong is checked first.
  Outcome<RenderSetup> setup = parseSetup(*parsed);
  if (!setup) return setup.failure();
  if (parsed->has("--out-dir")) return runBatchRender(*parsed, *setup);
  // -j means nothing without --out-dir, so it is refused rather than ignored.
  if (parsed->has("--jobs") || parsed->has("-j"))
    return usageFailure("-j sets the jobs of a batch; it needs --out-dir");
  // A single render needs exactly two positionals: the input path followed by the output path.
  if (Status count = expectPositionals(*parsed, 2, 2, "render")) return count;
  const std::string& inputPath = parsed->positionals[0];
  const std::string& outputPath = parsed->positionals[1];
  const bool quiet = setup->quiet;

  Outcome<OutputFormat> format = outputFormatFor(outputPath, setup->bits ? &*setup->bits : nullptr);
  if (!format) return format.failure();
  const std::string* plotPath = parsed->value("--plot");
  if (plotPath != nullptr) {
    if (Status checked = checkPlotPath(*plotPath, outputPath)) return checked;
  }

  Outcome<SoundFileReader> input = SoundFileReader::open(inputPath);
  if (!input) return input.failure();
  // The input is checked against the output path after opening and before any cabinet or plug-in
  // work.
  if (Status refused = checkRenderInput(inputPath, *input, outputPath)) return refused;

  const double sampleRate = input->sampleRate();
  // The cabinet response is prepared at the input's sample rate. The plug-in is opened at that
  // same rate with the chosen block size, so no resampling happens in between.
  Outcome<std::optional<CabinetResponse>> cabinet = cabinetFor(setup->cabinet, input->sampleRate());
  if (!cabinet) return cabinet.failure();
  if (*cabinet) warnAbout(**cabinet);
  Outcome<std::unique_ptr<host::Plugin>> plugin =
      openPlugin(setup->plugin, sampleRate, static_cast<int>(setup->blockSize));
  if (!plugin) return plugin.failure();
  if (Status applied = applySettings(**plugin, setup->settings)) return applied;

  RenderOptions options;
  options.blockSize = static_cast<int>(setup->blockSize);
  options.sampleRate = sampleRate;
  // A progress display is only wanted when stderr is a terminal.
  options.showProgress = standardErrorIsTerminal();
  options.cabinet = *cabinet ? &**cabinet : nullptr;
  std::optional<RenderSpectra> spectra;
  // Spectra are only gathered when a plot is wanted; otherwise renderToFile receives a null
  // pointer.
  if (plotPath != nullptr) spectra.emplace(sampleRate);
  Outcome<RenderReport> report =
      renderToFile(**plugin, *input, outputPath, *format, options, spectra ? &*spectra : nullptr);
  if (!report) return report.failure();

  // Reported only for integer-sample formats, where samples beyond full scale were clipped. The
  // warning still appears under --quiet.
  if (format->integerSamples && report->samplesBeyondFullScale > 0)
    std::fprintf(stderr, "tamzor: warning: %lld samples beyond full scale were clipped in %s\n",
                 report->samplesBeyondFullScale, quoted(outputPath).c_str());
  if (!quiet) {
    std::string cabinetText;
    if (*cabinet)
      cabinetText = ", cabinet " + (*cabinet)->name +
                    (report->tailFrames > 0 ? " with a " + std::to_string(report->tailFrames) + "-frame tail" : "");
    std::printf("wrote %s (%s, %s, %d Hz%s): %s\n", outputPath.c_str(), format->description.c_str(),
                channelsText(renderedChannels(*(*plugin)->effect())).c_str(), input->sampleRate(), cabinetText.c_str(),
                realTimeSummary(*report, sampleRate).c_str());
  }
  // The plot is drawn after the sound file is written, so a plot failure still returns an error
  // while the rendered file stays written.
  if (spectra) {
    if (Status drawn =
            writeRenderPlot(*plotPath, *spectra, inputPath, outputPath, *cabinet ? (*cabinet)->name : "", sampleRate))
      return drawn;
    if (!quiet) std::printf("wrote %s (long-term spectra)\n", plotPath->c_str());
  }
  return std::nullopt;
}

}  // namespace tamzor::cli
