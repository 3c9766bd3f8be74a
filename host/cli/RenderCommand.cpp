/*
 * Runs the render command. It reads the options and two paths, then checks everything the command
 * line alone can get wrong. After that it opens the input and refuses files the plug-in cannot
 * take, opens the plug-in at the input's rate and the chosen block size, applies the requested
 * settings, and renders the whole file through it. A failure returns as a Status from the first
 * step that fails; nullopt means success or that help was printed.
 */
#include <cstdio>

#include "CommandLine.h"
#include "Commands.h"
#include "HelpTexts.h"
#include "NumberParsing.h"
#include "OutputFormat.h"
#include "PluginSession.h"
#include "PluginSettings.h"
#include "ProgressBar.h"
#include "RenderToFile.h"
#include "SameFile.h"
#include "SoundFile.h"
#include "dsp/AmpEngine.h"

namespace tamzor::cli {

namespace {

// Upper bound for --block; the default is 512.
constexpr long largestBlock = 65536;

// The settings options shared with other commands, plus those of render alone.
std::vector<OptionRule> renderOptions() {
  std::vector<OptionRule> options = settingsOptions();
  options.push_back({"--block", true, false});
  options.push_back({"--bits", true, false});
  options.push_back({"--plugin", true, false});
  options.push_back({"--quiet", false, false});
  options.push_back({"-q", false, false});
  return options;
}

}  // namespace

Status runRender(const Arguments& arguments) {
  Outcome<ParsedArguments> parsed = parseArguments(arguments, renderOptions(), "render");
  if (!parsed) return parsed.failure();
  if (parsed->helpRequested) {
    std::fputs(renderHelp, stdout);
    return std::nullopt;
  }
  // Exactly two positionals are taken: the input file, then the output file.
  if (Status count = expectPositionals(*parsed, 2, 2, "render")) return count;
  const std::string& inputPath = parsed->positionals[0];
  const std::string& outputPath = parsed->positionals[1];

  // Everything the command line alone can get wrong is checked first.
  long blockSize = 512;
  if (const std::string* block = parsed->value("--block")) {
    Outcome<long> number = parseWholeNumber(*block, "--block", 1, largestBlock);
    if (!number) return number.failure();
    blockSize = *number;
  }
  // The output format follows from the output path and --bits, and is checked before any file is
  // opened.
  Outcome<OutputFormat> format = outputFormatFor(outputPath, parsed->value("--bits"));
  if (!format) return format.failure();
  Outcome<SettingsRequest> settings = parseSettingsRequest(*parsed);
  if (!settings) return settings.failure();
  const bool quiet = parsed->has("--quiet") || parsed->has("-q");

  Outcome<SoundFileReader> input = SoundFileReader::open(inputPath);
  if (!input) return input.failure();
  // The output replaces its file only once complete, but then the input
  // would be gone: whatever path leads to it, the input is never an output.
  if (isSameFile(inputPath, outputPath))
    return usageFailure(quoted(outputPath) + " is the input file; give another output file");
  if (input->channels() > 2)
    return fileFailure(quoted(inputPath) + " has " + std::to_string(input->channels()) +
                       " channels; only mono and stereo files can be rendered");
  // The plug-in ignores a rate it cannot run at (effSetSampleRate answers 0
  // either way) and would go on at its previous one.
  if (!dsp::AmpEngine::isUsableRate(static_cast<float>(input->sampleRate())))
    return fileFailure(quoted(inputPath) + " runs at " + std::to_string(input->sampleRate()) +
                       " Hz, a rate the plug-in does not take (up to " +
                       std::to_string(static_cast<long>(dsp::AmpEngine::maximumRate)) + " Hz)");

  const double sampleRate = input->sampleRate();
  // The plug-in is opened at the input's rate with the same block size the render will use.
  Outcome<std::unique_ptr<host::Plugin>> plugin =
      openPlugin(pluginPath(parsed->value("--plugin")), sampleRate, static_cast<int>(blockSize));
  if (!plugin) return plugin.failure();
  // Settings are applied before rendering so that they hold from the first block.
  if (Status applied = applySettings(**plugin, *settings)) return applied;

  RenderOptions options;
  options.blockSize = static_cast<int>(blockSize);
  options.sampleRate = sampleRate;
  options.showProgress = standardErrorIsTerminal();
  Outcome<RenderReport> report = renderToFile(**plugin, *input, outputPath, *format, options);
  if (!report) return report.failure();

  // Clipping is reported only for integer sample formats, on standard error, and even with
  // --quiet.
  if (format->integerSamples && report->samplesBeyondFullScale > 0)
    std::fprintf(stderr, "tamzor: warning: %lld samples beyond full scale were clipped in %s\n",
                 report->samplesBeyondFullScale, quoted(outputPath).c_str());
  if (!quiet)
    std::printf("wrote %s (%s, %s, %d Hz): %s\n", outputPath.c_str(), format->description.c_str(),
                channelsText(renderedChannels(*(*plugin)->effect())).c_str(), input->sampleRate(),
                realTimeSummary(*report, sampleRate).c_str());
  return std::nullopt;
}

}  // namespace tamzor::cli
