// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "host/cli/files/FileBytes.h"
#include "host/cli/files/PresetFile.h"
#include "host/PluginHost.h"
#include "tests/support/TestSignals.h"

namespace playtest {

namespace {

// Reads the whole file as one string; a file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs a command and returns its exit code; output to `log`.
int runCommand(const std::vector<std::string>& command, const std::filesystem::path& log) {
  // The child sends both stdout and stderr to the log, truncated on each run, then replaces itself
  // with the command; execv does no PATH search, so the first element must be a path to the
  // program.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers the child
    // inherited from this test process.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1 instead of an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Numbers each PlayProcess's log files within this test process, so runs in one folder never share
// files.
int startCount = 0;

}  // namespace

// Starts play with the plugin and the given arguments, with environment changes applied in the
// child; stderr goes to a file, stdout to a file or, with onTerminal, to a pseudo-terminal whose
// output a thread copies into that same file.
PlayProcess::PlayProcess(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, const std::filesystem::path& folder,
                         bool onTerminal)
    : errorPath(folder / ("play-" + std::to_string(startCount) + "-stderr.txt")),
      // Each run its own files: a later run never shows an earlier one's output.
      outputPath(folder / ("play-" + std::to_string(startCount++) + "-stdout.txt")) {
  // Both files exist and are empty from the start, so errors() and output() can read them before
  // the child has opened them.
  std::ofstream(errorPath).flush();
  std::ofstream(outputPath).flush();
  int terminal = -1;
  std::string terminalName;
  if (onTerminal) {
    // terminalName stays empty if any of these calls fails, and play then writes stdout to the
    // plain file.
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0) terminalName = ptsname(terminal);
    // Held open here until play has gone, so that reading never finds the
    // terminal closed before play has opened it.
    if (!terminalName.empty()) terminalHold = open(terminalName.c_str(), O_RDWR | O_NOCTTY);
  }
  pid = fork();
  if (pid == 0) {
    // An empty value removes the variable rather than setting it empty; startHeadlessPlay's
    // DISPLAY "" unsets DISPLAY.
    for (const auto& [name, value] : environment) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    // O_NOCTTY keeps the pseudo-terminal from becoming the child's controlling terminal.
    const int out = terminalName.empty() ? open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                         : open(terminalName.c_str(), O_WRONLY | O_NOCTTY);
    const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<std::string> command = {TAMZOR_CLI, "play", "--plugin", TAMZOR_PLUGIN_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Only if execv fails; 127 then shows up as the exit code.
    _exit(127);
  }
  if (terminal >= 0) {
    // Copies what play writes to its terminal until play has gone (the
    // terminal then reads as closed).
    terminalReader = std::thread([terminal, path = outputPath] {
      // Truncates the output file again; play writes to the terminal, not to this file, so nothing
      // is lost.
      std::ofstream file(path, std::ios::binary);
      char buffer[4096];
      // Each chunk is flushed so output() sees text as it comes; read only ends once no slave
      // descriptor is open, so with terminalHold this loop runs until the destructor closes it.
      for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) file.write(buffer, got).flush();
      close(terminal);
    });
  }
}

// SIGKILL and then waitpid, so no child outlives or stays unreaped after the test; terminalHold
// must be closed before the join, or the reader's read would block and the join never return.
PlayProcess::~PlayProcess() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (terminalHold >= 0) close(terminalHold);
  if (terminalReader.joinable()) terminalReader.join();
}

// Each call rereads the whole file, so it holds everything written so far.
std::string PlayProcess::errors() const { return fileText(errorPath); }
std::string PlayProcess::output() const { return fileText(outputPath); }

// Non-blocking: once the child has exited it is reaped here, its code recorded (128 plus the
// signal if it was killed) and pid set to -1, so later calls and the destructor send no signal to
// a reaped pid.
bool PlayProcess::running() {
  if (pid <= 0) return false;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) {
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    return false;
  }
  return true;
}

// Polling stops early if play exits; the second search tells text found from play gone or the
// timeout reached.
bool PlayProcess::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  return eventually([&] { return errors().find(text) != std::string::npos || !running(); }, timeout) &&
         errors().find(text) != std::string::npos;
}

// Takes the last marker if there are several; stoul reads the digits after it, so "processing from
// JACK frame 96000" gives 96000, and no marker gives nullopt.
std::optional<unsigned> PlayProcess::firstFrame() const {
  const std::string text = errors();
  const std::string marker = "processing from JACK frame ";
  const auto at = text.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  return static_cast<unsigned>(std::stoul(text.substr(at + marker.size())));
}

// Still running after the timeout gives -1, otherwise the code recorded by running().
int PlayProcess::waitForExit(std::chrono::milliseconds timeout) {
  eventually([&] { return !running(); }, timeout);
  return pid > 0 ? -1 : exitCode;
}

// SIGTERM lets play shut down by itself, with 20 s for it; a play that has already exited just
// returns its code.
int PlayProcess::terminate() {
  if (pid > 0) kill(pid, SIGTERM);
  return waitForExit(20s);
}

// The check runs before each deadline test, so a condition already true returns at once; otherwise
// it is retried every 50 ms until the deadline has passed.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Writes interleaved 32-bit float frames, as many as left has; right must be at least as long as
// left.
void writeStereoWav(const std::filesystem::path& path, const std::vector<float>& left, const std::vector<float>& right,
                    int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> frames(left.size() * 2);
  for (std::size_t i = 0; i < left.size(); ++i) {
    frames[2 * i] = left[i];
    frames[2 * i + 1] = right[i];
  }
  sf_writef_float(file, frames.data(), static_cast<sf_count_t>(left.size()));
  sf_close(file);
}

// Deinterleaves by index modulo the channel count: L0 R0 L1 R1 becomes {L0, L1} and {R0, R1}; a
// file that does not open gives no channels.
std::vector<std::vector<float>> readWav(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  std::vector<std::vector<float>> channels(static_cast<std::size_t>(info.channels));
  for (std::size_t i = 0; i < frames.size(); ++i) channels[i % channels.size()].push_back(frames[i]);
  return channels;
}

// Input and output use fixed names in folder, so each call overwrites the previous render; float
// output lets results be compared bit for bit.
std::vector<std::vector<float>> renderOffline(const std::filesystem::path& folder, const std::vector<float>& left,
                                              const std::vector<float>& right, int rate,
                                              const std::vector<std::string>& options) {
  const std::filesystem::path input = folder / "render-in.wav", output = folder / "render-out.wav";
  writeStereoWav(input, left, right, rate);
  std::vector<std::string> command = {TAMZOR_CLI,         "render", input.string(), output.string(), "--plugin",
                                      TAMZOR_PLUGIN_PATH, "--bits", "float",        "--quiet"};
  command.insert(command.end(), options.begin(), options.end());
  const int code = runCommand(command, folder / "render-log.txt");
  // A failed render is recorded but the output is still read, so the caller sees whatever was
  // written.
  EXPECT_EQ(code, 0) << fileText(folder / "render-log.txt");
  return readWav(output);
}

// Tries silence lengths most, most − period, and so on, up to 8 tries and never below zero: most
// 1000 with period 256 tries 1000, 744, 488 and 232, so each try allows one more whole period the
// server skipped.
std::vector<std::vector<float>> renderAfterSilence(
    const std::filesystem::path& folder, const std::vector<float>& left, const std::vector<float>& right, int rate,
    const std::vector<std::string>& options, std::size_t most, std::size_t period, std::size_t frames,
    const std::function<bool(const std::vector<std::vector<float>>&)>& matches) {
  std::vector<std::vector<float>> first;
  for (std::size_t tries = 0; tries < 8 && tries * period <= most; ++tries) {
    const std::size_t silence = most - tries * period;
    // Frames past the end of the signal stay zero, so the render includes the ringing after it.
    std::vector<float> paddedLeft(silence + frames, 0.0f), paddedRight(silence + frames, 0.0f);
    std::copy(left.begin(), left.begin() + static_cast<long>(std::min(left.size(), frames)),
              paddedLeft.begin() + static_cast<long>(silence));
    std::copy(right.begin(), right.begin() + static_cast<long>(std::min(right.size(), frames)),
              paddedRight.begin() + static_cast<long>(silence));
    const auto offline = renderOffline(folder, paddedLeft, paddedRight, rate, options);
    std::vector<std::vector<float>> cut;
    for (const auto& channel : offline)
      cut.emplace_back(channel.begin() + static_cast<long>(silence),
                       channel.begin() + static_cast<long>(silence + frames));
    // The first try that matches is returned; if none does, the cut for the full silence is
    // returned.
    if (matches(cut)) return cut;
    if (tries == 0) first = cut;
  }
  return first;
}

// Reads a bank preset of at most 1 MiB, takes program and cabinet from the lines of its note, and
// loads the plugin to apply the chunk and program and read back every parameter; an unreadable
// file, a non-bank preset, a negative program or a rejected chunk gives nullopt.
std::optional<SavedState> readSavedState(const std::filesystem::path& file) {
  auto bytes = tamzor::cli::readFileBytes(file.string(), 1 << 20);
  if (!bytes) return std::nullopt;
  auto preset = tamzor::cli::decodePreset(*bytes, file.string());
  if (!preset || preset->kind != tamzor::cli::PresetKind::bank) return std::nullopt;
  SavedState state;
  std::istringstream note(preset->bankNote);
  for (std::string line; std::getline(note, line);) {
    // rfind with position 0 is a prefix test; a later line with the same key overwrites an earlier
    // one.
    if (line.rfind("program=", 0) == 0) state.program = std::stoi(line.substr(8));
    if (line.rfind("cab=", 0) == 0) state.cabinet = line.substr(4);
  }
  auto loaded = tamzor::host::loadPlugin(TAMZOR_PLUGIN_PATH);
  if (!loaded || state.program < 0) return std::nullopt;
  loaded.plugin->dispatch(effOpen);
  if (loaded.plugin->setChunk(std::span<const std::uint8_t>(preset->chunk.data(), preset->chunk.size()), false) == 0)
    return std::nullopt;
  loaded.plugin->setProgram(state.program);
  for (int i = 0; i < loaded.plugin->effect()->numParams; ++i)
    state.parameters.push_back(loaded.plugin->getParameter(i));
  return state;
}

std::vector<float> pluckedRiff(double rate, double seconds) { return tamzor::testsignal::pluckedString(rate, seconds); }

// Rms of b − a relative to a's rms over the shorter length, e.g. a all 1.0 and b all 1.001 gives
// 0.001; when a is silent the root of the summed squared difference is returned instead.
double relativeRmsDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double difference = 0.0, reference = 0.0;
  const std::size_t count = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < count; ++i) {
    const double d = static_cast<double>(b[i]) - a[i];
    difference += d * d;
    reference += static_cast<double>(a[i]) * a[i];
  }
  return reference > 0.0 ? std::sqrt(difference / reference) : std::sqrt(difference);
}

// Named after the running test and this process id under the test output folder, and emptied first
// so nothing left from an earlier run remains.
TemporaryFolder::TemporaryFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder = std::filesystem::path(TAMZOR_TEST_OUTPUT_DIR) /
           (std::string(test != nullptr ? test->name() : "play") + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

TemporaryFolder::~TemporaryFolder() {
  // The folder is kept when the current test has failed.
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

// The options are appended after the caller's; the environment points play at the named JACK
// server, unsets DISPLAY and puts XDG_CONFIG_HOME inside folder, so any configuration play writes
// stays there.
std::unique_ptr<PlayProcess> startHeadlessPlay(const std::string& serverName, const std::filesystem::path& folder,
                                               std::vector<std::string> options) {
  options.insert(options.end(), {"--no-connect", "--no-editor", "--quiet", "--verbose"});
  return std::make_unique<PlayProcess>(
      options,
      std::map<std::string, std::string>{
          {"JACK_DEFAULT_SERVER", serverName}, {"DISPLAY", ""}, {"XDG_CONFIG_HOME", (folder / "config").string()}},
      folder);
}

}  // namespace playtest
