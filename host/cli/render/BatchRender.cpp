// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/BatchRender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "host/cli/render/Interruption.h"
#include "host/cli/files/OutputFormat.h"
#include "host/cli/session/PluginSession.h"
#include "host/cli/render/ProgressBar.h"
#include "host/cli/render/RenderInputCheck.h"
#include "host/cli/render/RenderToFile.h"
#include "host/cli/files/SoundFile.h"

namespace tamzor::cli {

namespace {

// The extensions outputFormatFor accepts; planBatch keeps an input's own extension only when it is
// one of these.
bool writableExtension(const std::string& extension) {
  static const std::set<std::string> known{"wav", "flac", "aiff", "aif", "ogg", "oga"};
  return known.count(extension) != 0;
}

// Renders one take into its output file; the failure, if any.
Status renderTake(BatchTake& take, const RenderSetup& setup, std::atomic<long long>& progress) {
  // The output format is resolved first, so a refused --bits fails the take before its input is
  // opened.
  Outcome<OutputFormat> format = outputFormatFor(take.output, setup.bits ? &*setup.bits : nullptr);
  if (!format) return format.failure();
  Outcome<SoundFileReader> input = SoundFileReader::open(take.input);
  if (!input) return input.failure();
  // checkRenderInput returns a Status: any value means the input is refused.
  if (Status refused = checkRenderInput(take.input, *input, take.output)) return refused;
  const double sampleRate = input->sampleRate();
  // The rate is kept in the take so that runBatch can turn its frames into seconds for the
  // summary.
  take.sampleRate = input->sampleRate();
  // The cabinet response is made at this input's rate, so takes at different rates each get their
  // own.
  Outcome<std::optional<CabinetResponse>> cabinet = cabinetFor(setup.cabinet, input->sampleRate());
  if (!cabinet) return cabinet.failure();
  // Each take opens its own plug-in instance at its own rate, so no plug-in state is shared
  // between workers.
  Outcome<std::unique_ptr<host::Plugin>> plugin =
      openPlugin(setup.plugin, sampleRate, static_cast<int>(setup.blockSize));
  if (!plugin) return plugin.failure();
  if (Status applied = applySettings(**plugin, setup.settings)) return applied;

  RenderOptions options;
  options.blockSize = static_cast<int>(setup.blockSize);
  options.sampleRate = sampleRate;
  options.cabinet = *cabinet ? &**cabinet : nullptr;
  // Every worker adds to this one counter, which the printing thread reads for the bar.
  options.sharedProgress = &progress;
  Outcome<RenderReport> report = renderToFile(**plugin, *input, take.output, *format, options);
  if (!report) return report.failure();
  take.frames = report->frames;
  return std::nullopt;
}

// What the workers hand to the thread that draws progress and prints.
class BatchLog {
public:
  // Called from worker threads: the take's index is queued under the mutex and the printing thread
  // is woken.
  void finished(std::size_t take) {
    std::lock_guard lock(mutex);
    done.push_back(take);
    changed.notify_one();
  }
  // Waits up to `period` for takes to finish; returns those newly finished.
  std::vector<std::size_t> wait(std::chrono::milliseconds period) {
    std::unique_lock lock(mutex);
    // Returns after `period` even when nothing finished, so the bar is redrawn at least that
    // often; the swap hands over every queued index and leaves the queue empty.
    changed.wait_for(lock, period, [&] { return !done.empty(); });
    std::vector<std::size_t> taken;
    taken.swap(done);
    return taken;
  }

private:
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::size_t> done;
};

struct InputSize {
  long long frames = 0;
  int sampleRate = 0;
};

// An input that does not open gives zero frames and a rate of 0, so it adds nothing to the bar's
// total and fails later as its own take.
InputSize sizeOf(const std::string& path) {
  Outcome<SoundFileReader> reader = SoundFileReader::open(path);
  return reader ? InputSize{reader->frames(), reader->sampleRate()} : InputSize{};
}

}  // namespace

int BatchReport::failed() const {
  return static_cast<int>(
      std::count_if(takes.begin(), takes.end(), [](const BatchTake& take) { return take.failure.has_value(); }));
}

// Each output is the input's stem in `directory`, keeping the extension if it is writable and
// using .wav otherwise: "in/b.FLAC" becomes "b.flac", "in/take.mp3" becomes "take.wav".
Outcome<std::vector<BatchTake>> planBatch(const std::vector<std::string>& inputs, const std::string& directory) {
  std::vector<BatchTake> takes;
  std::map<std::string, std::string> claimed;  // output name -> input
  for (const std::string& input : inputs) {
    const std::filesystem::path path(input);
    const std::string extension = lowerCaseExtension(input);
    std::string name = path.stem().string() + "." + (writableExtension(extension) ? extension : "wav");
    // A path such as "in/" has an empty file name and is refused.
    if (path.filename().empty() || path.stem().empty()) return usageFailure("no file name in " + cli::quoted(input));
    // Output names are compared after the extension is chosen, so "take.wav" and "take.mp3" clash
    // because both become "take.wav".
    const auto [existing, added] = claimed.emplace(name, input);
    if (!added)
      return usageFailure(cli::quoted(input) + " and " + cli::quoted(existing->second) + " would both be written to " +
                          cli::quoted(directory + "/" + name));
    BatchTake take;
    take.input = input;
    take.output = (std::filesystem::path(directory) / name).string();
    std::error_code error;
    // With the error_code overload a missing output is not an error and counts as not equivalent;
    // this catches an --out-dir that is the input's own directory with the same name.
    if (std::filesystem::equivalent(take.input, take.output, error))
      return usageFailure("the output for " + cli::quoted(input) + " would replace it; choose another --out-dir");
    takes.push_back(std::move(take));
  }
  return takes;
}

BatchReport renderBatch(std::vector<BatchTake> takes, const RenderSetup& setup, int jobs, bool showProgress) {
  BatchReport report;
  // At least one job and never more than there are takes; with no takes one worker starts and
  // finds nothing.
  report.jobs = std::max(1, std::min(jobs, static_cast<int>(takes.size())));
  // The bar counts frames; it shows seconds at the first take's rate.
  long long total = 0;
  int barRate = 0;
  // Every input is opened once here to size the bar; barRate is the rate of the first input that
  // opens.
  for (const BatchTake& take : takes) {
    const InputSize size = sizeOf(take.input);
    total += size.frames;
    if (barRate == 0) barRate = size.sampleRate;
  }

  std::atomic<long long> progress{0};
  // Workers claim takes by incrementing `next`, so each index goes to exactly one worker and takes
  // start in list order.
  std::atomic<std::size_t> next{0};
  BatchLog log;
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int j = 0; j < report.jobs; ++j)
    workers.emplace_back([&] {
      for (std::size_t i = next.fetch_add(1); i < takes.size(); i = next.fetch_add(1)) {
        // Each worker writes only its own takes[i], and the printing thread reads that element
        // only after the index has passed through the log's mutex.
        takes[i].failure = renderTake(takes[i], setup, progress);
        log.finished(i);
      }
    });

  // This thread draws the one bar and reports each take as it finishes.
  ProgressBar bar(showProgress, stderr, barRate > 0 ? barRate : 44100.0);
  std::size_t reported = 0;
  // The loop ends once every take is reported, that is once every worker has called finished for
  // each take it claimed.
  while (reported < takes.size()) {
    for (std::size_t i : log.wait(std::chrono::milliseconds(100))) {
      ++reported;
      const BatchTake& take = takes[i];
      // The bar is finished before each line is printed; the next update draws it again.
      bar.finish();
      if (take.failure)
        std::fprintf(stderr, "tamzor: error: %s: %s\n", take.input.c_str(), take.failure->message.c_str());
      else if (!setup.quiet)
        std::printf("wrote %s\n", take.output.c_str());
      std::fflush(stdout);
    }
    bar.update(progress.load(std::memory_order_relaxed), total);
  }
  // By now every take has been reported, so the workers have no takes left and the joins return
  // promptly.
  for (std::thread& worker : workers) worker.join();
  bar.finish();
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  report.takes = std::move(takes);
  return report;
}

Status runBatch(const std::vector<std::string>& inputs, const std::string& directory, const RenderSetup& setup,
                int jobs) {
  Outcome<std::vector<BatchTake>> takes = planBatch(inputs, directory);
  if (!takes) return takes.failure();
  // Every output's format is checked before the directory or any input is touched, so a --bits one
  // extension refuses (32 with a .flac take) stops the whole batch.
  for (const BatchTake& take : *takes)
    if (Outcome<OutputFormat> format = outputFormatFor(take.output, setup.bits ? &*setup.bits : nullptr); !format)
      return format.failure();
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error))
    return fileFailure("cannot write into " + cli::quoted(directory) + ": no such directory");

  // The plug-in and the cabinet at every rate among the takes are checked
  // before anything is written; the cabinet's warnings are shown once.
  if (Outcome<std::unique_ptr<host::Plugin>> check =
          openPlugin(setup.plugin, 44100.0, static_cast<int>(setup.blockSize));
      !check)
    return check.failure();
  // Only inputs that open and pass checkRenderInput add their rate; the others fail later as their
  // own takes without stopping the batch.
  std::set<int> rates;
  for (const BatchTake& take : *takes)
    if (Outcome<SoundFileReader> reader = SoundFileReader::open(take.input);
        reader && !checkRenderInput(take.input, *reader, take.output))
      rates.insert(reader->sampleRate());
  for (int rate : rates) {
    Outcome<std::optional<CabinetResponse>> cabinet = cabinetFor(setup.cabinet, rate);
    if (!cabinet) return cabinet.failure();
    // A std::set is ordered, so the warnings are shown only for the lowest rate.
    if (*cabinet && rate == *rates.begin()) warnAbout(**cabinet);
  }

  const BatchReport report = renderBatch(std::move(*takes), setup, jobs, standardErrorIsTerminal());
  double audioSeconds = 0.0;
  for (const BatchTake& take : report.takes)
    if (!take.failure) audioSeconds += static_cast<double>(take.frames) / take.sampleRate;
  const int failed = report.failed();
  const int written = static_cast<int>(report.takes.size()) - failed;
  if (!setup.quiet || failed > 0) {
    std::printf("rendered %d of %zu takes into %s with %d job%s: %.2f s of audio in %.2f s, %.1fx real time\n", written,
                report.takes.size(), directory.c_str(), report.jobs, report.jobs == 1 ? "" : "s", audioSeconds,
                report.wallSeconds, report.wallSeconds > 0.0 ? audioSeconds / report.wallSeconds : 0.0);
  }
  // An interruption decides the exit code ahead of any failed takes.
  if (interruptionRequested()) return Failure{ExitCode::interrupted, "interrupted; unfinished takes were not written"};
  if (failed > 0)
    return Failure{ExitCode::batch, std::to_string(failed) + " of " + std::to_string(report.takes.size()) +
                                        " takes failed; the others were written"};
  return std::nullopt;
}

}  // namespace tamzor::cli
