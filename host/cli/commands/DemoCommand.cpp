// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Parameters.h"
#include "host/cli/cabinet/CabinetModel.h"
#include "host/cli/commands/CommandLine.h"
#include "host/cli/commands/Commands.h"
#include "host/cli/demo/DemoRiff.h"
#include "host/cli/commands/HelpTexts.h"
#include "host/cli/commands/NumberParsing.h"
#include "host/cli/files/OutputFormat.h"
#include "host/cli/session/PluginSession.h"
#include "host/cli/session/PluginSettings.h"
#include "host/cli/render/ProgressBar.h"
#include "host/cli/analysis/RenderPlot.h"
#include "host/cli/render/RenderToFile.h"
#include "host/cli/analysis/FrequencyPlot.h"

namespace tamzor::cli {

namespace {

// Maps a parameter index to its entry's name in core::kParameters, so that each setting below is
// keyed by name, as applySettings receives it.
std::string name(int parameter) { return core::kParameters[parameter].name; }

// The one rate for synthesis, plug-in instances, cabinets, rendering and spectra, so every file
// runDemo writes shares it.
constexpr int demoSampleRate = 44100;

// One head file plus one cabinet file, both produced by a single render pass.
struct DemoSound {
  const char* file;
  const char* title;
  bool doubleTracked;                      // a second take on the right input
  const char* cabinet;                     // the built-in cabinet of the -cab file
  std::vector<ParameterSetting> settings;  // by parameter name, applied in order
};

// Each sound is written as the head alone (NAME.wav) and through a built-in
// cabinet (NAME-cab.wav), from one pass through the plug-in.
// Channel comes first in each list: it recalls the channel's own settings.
// Volumes put each sound's peak near -2 dBFS.
std::vector<DemoSound> demoSounds() {
  // Four sounds, rendered in this order. Within each list the settings are applied in sequence, so
  // Channel comes first and does not overwrite the values set after it.
  return {
      {"01-clean-pls",
       "clean PLS",
       false,
       "1x12-open",
       {{name(core::kChannel), 0.0f},
        {name(core::kInput), 0.4f},
        {name(core::kDrive), 0.2f},
        {name(core::kMixPls), 0.3f},
        {name(core::kLow), 0.5f},
        {name(core::kMid), 0.55f},
        {name(core::kHigh), 0.6f},
        {name(core::kContour), 0.4f},
        {name(core::kPowerAmp), 0.3f},
        {name(core::kVolume), 0.67f}}},
      {"02-crunch-pls",
       "crunch (PLS, drive up)",
       false,
       "2x12",
       {{name(core::kChannel), 0.0f},
        {name(core::kInput), 0.6f},
        {name(core::kDrive), 0.7f},
        {name(core::kMixPls), 0.7f},
        {name(core::kLow), 0.55f},
        {name(core::kMid), 0.6f},
        {name(core::kHigh), 0.55f},
        {name(core::kContour), 0.5f},
        {name(core::kPowerAmp), 0.6f},
        {name(core::kVolume), 0.32f}}},
      {"03-mcj-boost",
       "MCJ with boost",
       false,
       "4x12-closed",
       {{name(core::kChannel), 1.0f},
        {name(core::kInput), 0.6f},
        {name(core::kDrive), 0.75f},
        {name(core::kMcjBoost), 1.0f},
        {name(core::kLow), 0.6f},
        {name(core::kMid), 0.45f},
        {name(core::kHigh), 0.6f},
        {name(core::kContour), 0.65f},
        {name(core::kPowerAmp), 0.5f},
        {name(core::kVolume), 0.43f}}},
      {"04-highq-stereo",
       "HighQ stereo, double-tracked MCJ",
       true,
       "4x12-closed",
       {{name(core::kChannel), 1.0f},
        {name(core::kInput), 0.5f},
        {name(core::kDrive), 0.6f},
        {name(core::kMonoStereo), 1.0f},
        {name(core::kLowHighQ), 1.0f},
        {name(core::kLow), 0.55f},
        {name(core::kMid), 0.5f},
        {name(core::kHigh), 0.55f},
        {name(core::kContour), 0.55f},
        {name(core::kPowerAmp), 0.5f},
        {name(core::kVolume), 0.46f}}},
  };
}

// Joins settings as "NAME=VALUE, NAME=VALUE" for the console. %g prints at most six significant
// digits, so 0.67f shows as 0.67 rather than its float expansion.
std::string settingsText(const std::vector<ParameterSetting>& settings) {
  std::string text;
  for (const ParameterSetting& setting : settings) {
    // 32 bytes hold any %g rendering of a float value.
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(setting.value));
    text += (text.empty() ? "" : ", ") + setting.name + "=" + value;
  }
  return text;
}

}  // namespace

// Parses the options, checks that the plug-in opens, writes the dry riff, then renders every demo
// sound with a fresh instance, collecting spectra. Last it draws spectra.png and, unless quiet,
// prints a summary. The first failure returns at once, leaving earlier files in place.
Status runDemo(const Arguments& arguments) {
  // Each rule is {name, takesValue, repeatable}. "-q" and "--quiet" are separate rules because
  // names match exactly, so each spelling may appear once.
  const std::vector<OptionRule> options{{"--out", true, false},
                                        {"--block", true, false},
                                        {"--plugin", true, false},
                                        {"--quiet", false, false},
                                        {"-q", false, false}};
  Outcome<ParsedArguments> parsed = parseArguments(arguments, options, "demo");
  if (!parsed) return parsed.failure();
  if (parsed->helpRequested) {
    std::fputs(demoHelp, stdout);
    return std::nullopt;
  }
  // With least = most = 0, any positional argument is a usage failure.
  if (Status count = expectPositionals(*parsed, 0, 0, "demo")) return count;
  // The default is 512. parseWholeNumber bounds a given value to 1..65536 and reports the failure
  // under the name "--block".
  long blockSize = 512;
  if (const std::string* block = parsed->value("--block")) {
    Outcome<long> number = parseWholeNumber(*block, "--block", 1, 65536);
    if (!number) return number.failure();
    blockSize = *number;
  }
  const bool quiet = parsed->has("--quiet") || parsed->has("-q");
  // Without --out, the files go to "out/demo", relative to the working directory.
  const std::string directory = parsed->value("--out") != nullptr ? *parsed->value("--out") : "out/demo";
  const std::string plugin = pluginPath(parsed->value("--plugin"));

  // The plug-in is checked before anything is written.
  if (Outcome<std::unique_ptr<host::Plugin>> check = openPlugin(plugin, demoSampleRate, static_cast<int>(blockSize));
      !check)
    return check.failure();

  // The error_code overload reports failure without throwing. An already existing directory is not
  // an error.
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return fileFailure("cannot create " + quoted(directory) + ": " + error.message());

  // The second take copies the first, then gets its own seed plus timing and level spreads, so a
  // double-tracked sound hears two slightly different performances.
  DemoRiffTake firstTake;
  firstTake.sampleRate = demoSampleRate;
  DemoRiffTake secondTake = firstTake;
  secondTake.seed = 2;
  secondTake.timingSpreadSeconds = 0.006;
  secondTake.levelSpread = 0.08;
  // Both takes are synthesised once and reused by every sound.
  const std::vector<float> riff = synthesiseDemoRiff(firstTake);
  const std::vector<float> doubled = synthesiseDemoRiff(secondTake);

  // The format follows from the ".wav" name and serves every file written here.
  Outcome<OutputFormat> format = outputFormatFor("demo.wav", nullptr);
  const std::string dryPath = directory + "/00-di-riff.wav";
  // The dry riff is written as one channel at the demo rate.
  if (Status written = writeSoundFile(dryPath, *format, demoSampleRate, 1, riff)) return written;
  if (!quiet)
    std::printf("  %-32s the dry DI riff (mono, %.0f s, %.0f dBFS peak)\n", dryPath.c_str(), demoRiffSeconds,
                demoRiffPeakDbfs);

  // Summed over all sounds for the real-time factor printed at the end.
  double audioSeconds = 0.0;
  double wallSeconds = 0.0;
  // The plot axis runs up to half the sample rate, 22050 Hz here.
  const std::vector<double> frequencies = plotFrequencies(demoSampleRate / 2.0);
  std::vector<SpectrumPanel> panels;
  for (const DemoSound& sound : demoSounds()) {
    // A fresh instance per sound, so that each file depends only on its settings.
    Outcome<std::unique_ptr<host::Plugin>> loaded = openPlugin(plugin, demoSampleRate, static_cast<int>(blockSize));
    if (!loaded) return loaded.failure();
    SettingsRequest request;
    request.parameters = sound.settings;
    if (Status applied = applySettings(**loaded, request)) return applied;
    // Looked up by the sound's cabinet name at the demo rate.
    const std::optional<CabinetResponse> cabinet = builtInCabinet(sound.cabinet, demoSampleRate);

    // A double-tracked sound feeds the two takes to the two inputs. Any other sound is the mono
    // riff with a channel count of 1.
    MemoryFrameSource source = sound.doubleTracked ? stereoSource(riff, doubled) : MemoryFrameSource(riff, 1);
    RenderOptions renderOptions;
    renderOptions.blockSize = static_cast<int>(blockSize);
    renderOptions.sampleRate = demoSampleRate;
    // The progress bar appears only when standard error is a terminal, so redirected runs print
    // none.
    renderOptions.showProgress = standardErrorIsTerminal();
    renderOptions.cabinet = &*cabinet;
    const std::string headPath = directory + "/" + sound.file + ".wav";
    const std::string cabinetPath = directory + "/" + sound.file + "-cab.wav";
    // Filled during rendering and later turned into this sound's plot panel.
    RenderSpectra spectra(demoSampleRate);
    // One pass writes the head-only file to headPath and the cabinet file to cabinetPath.
    Outcome<RenderReport> report =
        renderToFile(**loaded, source, cabinetPath, *format, renderOptions, &spectra, headPath);
    if (!report) return report.failure();
    // Clipping is only a warning, counted separately for the head file and the cabinet file;
    // rendering goes on.
    if (report->headSamplesBeyondFullScale > 0)
      std::fprintf(stderr, "tamzor: warning: %lld samples beyond full scale were clipped in %s\n",
                   report->headSamplesBeyondFullScale, quoted(headPath).c_str());
    if (report->samplesBeyondFullScale > 0)
      std::fprintf(stderr, "tamzor: warning: %lld samples beyond full scale were clipped in %s\n",
                   report->samplesBeyondFullScale, quoted(cabinetPath).c_str());
    // Frames divided by the rate gives seconds; for example, 441000 frames add 10 s.
    audioSeconds += static_cast<double>(report->frames) / demoSampleRate;
    wallSeconds += report->wallSeconds;
    if (!quiet) {
      std::printf("  %-32s %s: %s\n", headPath.c_str(), sound.title, settingsText(sound.settings).c_str());
      std::printf("  %-32s the same through the built-in %s cabinet\n", cabinetPath.c_str(), sound.cabinet);
    }
    // Panel labels: the sound's title, "DI riff" for the input and the cabinet's name.
    panels.push_back(renderPanel(sound.title, spectra, frequencies, "DI riff", sound.cabinet));
  }
  const std::string plotPath = directory + "/spectra.png";
  if (Status drawn =
          writeFrequencyPlot(plotPath, "Demo riff: long-term spectra of the DI, the head and the head with a cabinet",
                             frequencies, panels))
    return drawn;
  if (!quiet) std::printf("  %-32s long-term spectra of every sound\n", plotPath.c_str());

  if (!quiet) {
    // absolute() clears `error` on success; on failure the directory is printed as given.
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    std::printf(
        "\nThe demo files are in %s (44.1 kHz, 24-bit WAV).\n"
        "Listen to 03-mcj-boost-cab.wav first: the high-gain head as a miked cabinet sounds.\n",
        (error ? directory : absolute.lexically_normal().string()).c_str());
    // The guard keeps the real-time factor from dividing by zero.
    if (wallSeconds > 0.0)
      std::printf("Rendered %.1f s of audio in %.2f s, %.1fx real time, with %s\n", audioSeconds, wallSeconds,
                  audioSeconds / wallSeconds, plugin.c_str());
  }
  return std::nullopt;
}

}  // namespace tamzor::cli
