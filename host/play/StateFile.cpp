// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/StateFile.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "host/cli/files/FileBytes.h"
#include "host/cli/files/PresetFile.h"
#include "host/cli/render/PendingOutputFile.h"
#include "host/play/NoteReading.h"

namespace tamzor::play {

namespace {

// The limit handed to readFileBytes, 16 << 20 = 16,777,216 bytes; a state file is never read
// beyond it.
constexpr std::size_t stateSizeLimit = 16u << 20;

// Up to ten significant digits and no trailing zeros, so -55 gives "-55" and 442.5 gives "442.5";
// readNumber reads either back whole.
std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A cabinet path too long for the field is not remembered (the next start
// has no cabinet unless --cab names one).
std::string noteFor(const PlayState& state) {
  const LiveSwitches& switches = state.switches;
  const std::string settings = "program=" + std::to_string(state.program) +
                               "\ngate=" + (switches.gate ? "on " : "off ") + decimal(switches.gateThresholdDb) +
                               "\na4=" + decimal(switches.referenceA4) + "\nmute=" + (switches.mute ? "1" : "0") + "\n";
  const std::string cabinet = "cab=" + state.cabinet + "\n";
  // The note is kept whole or the cab line is dropped: with 60 characters of settings and 20 of
  // cabinet line, both are kept only when 80 is below bankNoteField, and without the line readNote
  // leaves PlayState's default "none".
  return settings.size() + cabinet.size() < cli::bankNoteField ? settings + cabinet : settings;
}

// A number in [least, most] that is the whole text.
bool readNumber(const std::string& text, double least, double most, double& number) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The negated range test also turns away NaN, and *end != '\0' turns away trailing text such as
  // "440Hz", so a bad line fails the whole note.
  if (text.empty() || *end != '\0' || !(value >= least && value <= most)) return false;
  number = value;
  return true;
}

// "on -55" or "off -55".
bool readGate(const std::string& text, LiveSwitches& switches) {
  // The first space splits the on/off word from the threshold; "on" alone has no space and fails.
  const auto space = text.find(' ');
  if (space == std::string::npos) return false;
  const std::string state = text.substr(0, space);
  if (state != "on" && state != "off") return false;
  switches.gate = state == "on";
  return readNumber(text.substr(space + 1), lowestGateThreshold, highestGateThreshold, switches.gateThresholdDb);
}

// Reads "program=N\ncab=VALUE\n"; false when the text is not such a note.
bool readNote(const std::string& note, PlayState& state) {
  std::istringstream lines(note);
  std::string line;
  bool sawProgram = false;
  while (std::getline(lines, line)) {
    // rfind(prefix, 0) == 0 is a prefix test; lines with no known prefix are skipped, a repeated
    // key lets the later line win, and a missing gate, a4 or mute line keeps PlayState's defaults.
    if (line.rfind("program=", 0) == 0) {
      char* end = nullptr;
      const long program = std::strtol(line.c_str() + 8, &end, 10);
      // end at the first digit means no digits were read; the upper bound keeps the value inside
      // int for the cast, and loadStateFile checks it against the plug-in's program count.
      if (end == line.c_str() + 8 || *end != '\0' || program < 0 || program > 1 << 20) return false;
      state.program = static_cast<int>(program);
      sawProgram = true;
    } else if (line.rfind("cab=", 0) == 0) {
      state.cabinet = line.substr(4);
      // An empty "cab=" fails the note, while a note with no cab line at all is accepted.
      if (state.cabinet.empty()) return false;
    } else if (line.rfind("gate=", 0) == 0) {
      if (!readGate(line.substr(5), state.switches)) return false;
    } else if (line.rfind("a4=", 0) == 0) {
      if (!readNumber(line.substr(3), lowestReference, highestReference, state.switches.referenceA4)) return false;
    } else if (line.rfind("mute=", 0) == 0) {
      if (line != "mute=0" && line != "mute=1") return false;
      state.switches.mute = line == "mute=1";
    }
  }
  // Only the program line is required.
  return sawProgram;
}

void warn(const std::string& text) { std::fprintf(stderr, "tamzor: warning: %s\n", text.c_str()); }

}  // namespace

std::string stateFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  // An empty XDG_CONFIG_HOME counts as unset; with no HOME either, the path is relative to the
  // working folder: ./.config/tamzor/play.fxb.
  if (config != nullptr && *config != '\0') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home != nullptr ? home : ".") / ".config";
  }
  return (folder / "tamzor" / "play.fxb").string();
}

PlayState captureState(host::Plugin& plugin, const std::string& cabinet, const LiveSwitches& switches) {
  PlayState state;
  std::vector<std::uint8_t> bank = plugin.chunk(false);
  state.bank.assign(bank.begin(), bank.end());
  state.program = plugin.currentProgram();
  state.cabinet = cabinet;
  state.switches = switches;
  // Forced off so that a run never starts with the tuner on, whatever was on when saved.
  state.switches.tuner = false;
  return state;
}

bool applyState(host::Plugin& plugin, const PlayState& state) {
  // The program is checked before setChunk so that an out-of-range program leaves the plug-in
  // untouched; a zero from setChunk counts as refusal, and the program is then not set.
  if (state.program < 0 || state.program >= plugin.effect()->numPrograms) return false;
  if (plugin.setChunk(std::span<const std::uint8_t>(state.bank.data(), state.bank.size()), false) == 0) return false;
  plugin.setProgram(state.program);
  return true;
}

std::string setAside(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = path + ".damaged-" + stamp;
  std::error_code error;
  // The stamped name is tried first, then "-2", "-3" and so on up to "-999" while each already
  // exists.
  for (int n = 2; std::filesystem::exists(target, error) && n < 1000; ++n)
    target = path + ".damaged-" + stamp + "-" + std::to_string(n);
  std::filesystem::rename(path, target, error);
  // Empty on failure, which readStateFile reports as the file being left in place.
  return error ? std::string() : target;
}

cli::Outcome<PlayState> loadStateFile(const std::string& path, host::Plugin& plugin) {
  cli::Outcome<std::vector<unsigned char>> bytes = cli::readFileBytes(path, stateSizeLimit);
  if (!bytes) return bytes.failure();
  cli::Outcome<cli::PresetFile> file = cli::decodePreset(*bytes, path);
  if (!file) return file.failure();
  // Kind and plug-in ID are checked before the note is read, so another plug-in's bank fails with
  // that reason.
  if (file->kind != cli::PresetKind::bank || file->pluginId != plugin.effect()->uniqueID)
    return cli::fileFailure("it is not a bank of this plug-in");
  PlayState state;
  if (!readNote(file->bankNote, state))
    return cli::fileFailure("it lacks the program and cabinet notes, or one of them is damaged");
  // Checked here, before applyState, so that this case gets its own message.
  if (const int programs = plugin.effect()->numPrograms; state.program >= programs)
    return cli::fileFailure("it selects program " + std::to_string(state.program) + ", and the plug-in has " +
                            std::to_string(programs));
  state.bank = std::move(file->chunk);
  if (!applyState(plugin, state)) return cli::pluginFailure("the plug-in refused its bank");
  return state;
}

std::optional<PlayState> readStateFile(const std::string& path, host::Plugin& plugin) {
  std::error_code error;
  // exists with an error_code returns false when it cannot tell, so that case too counts as no
  // file and gives no warning.
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  cli::Outcome<PlayState> loaded = loadStateFile(path, plugin);
  if (loaded) return std::move(*loaded);
  const std::string moved = setAside(path);
  warn("the saved state " + cli::quoted(path) + " cannot be used (" + loaded.failure().message + "); " +
       (moved.empty() ? "it is left in place" : "it was set aside as " + cli::quoted(moved)) +
       ", and play starts from the defaults");
  return std::nullopt;
}

cli::Status writeStateFile(const std::string& path, const PlayState& state, const AEffect& effect) {
  cli::PresetFile file;
  file.kind = cli::PresetKind::bank;
  file.pluginId = effect.uniqueID;
  file.pluginVersion = effect.version;
  file.count = effect.numPrograms;
  file.bankNote = noteFor(state);
  file.chunk = state.bank;
  const std::vector<unsigned char> bytes = cli::encodePreset(file);
  std::error_code error;
  // The parent folder comes first, since the pending file is created beside the final path.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return cli::fileFailure("cannot create the folder of " + cli::quoted(path) + ": " + error.message());
  cli::Outcome<cli::PendingOutputFile> pending = cli::PendingOutputFile::create(path);
  if (!pending) return pending.failure();
  // A Status that tests true is a failure and is returned at once, so commit is reached only once
  // every byte is written.
  if (cli::Status written = pending->writeAll(bytes.data(), bytes.size())) return written;
  return pending->commit();
}

}  // namespace tamzor::play
