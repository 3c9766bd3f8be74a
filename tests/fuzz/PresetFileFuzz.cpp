// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes .fxp and .fxb files as the tool reads them (--preset, preset show):
// any bytes as a file, read whole, decoded, and handed to the plug-in module
// loaded through the host layer. A file the decoder refuses gets a file
// error naming it, and loading it changes nothing in the plug-in. A decoded
// file has a chunk of exactly the size its header gives, texts within their
// fields, and encodes to a file that decodes to the same preset. Loading it
// either fails with a message (another plug-in's ID, a refused chunk) and
// changes nothing, or leaves the plug-in in consistent state: the chunk it
// then gives back is taken again unchanged, every parameter is finite, and a
// short block processed there is finite and within what the amp can give.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "FuzzHost.h"
#include "InputFile.h"
#include "LoadedModule.h"
#include "host/cli/files/FileBytes.h"
#include "host/cli/files/PresetFile.h"
#include "host/PluginHost.h"
#include "host/cli/session/PluginSettings.h"

namespace {

using namespace tamzor::fuzz;
using tamzor::cli::decodePreset;
using tamzor::cli::encodePreset;
using tamzor::cli::ExitCode;
using tamzor::cli::Outcome;
using tamzor::cli::PresetFile;
using tamzor::cli::PresetKind;

std::unique_ptr<tamzor::host::Plugin> plugin;
std::vector<std::uint8_t> factoryBank;

bool sameFailure(const tamzor::cli::Failure& a, const tamzor::cli::Failure& b) {
  return a.code == b.code && a.message == b.message;
}

void checkSameFields(const PresetFile& a, const PresetFile& b) {
  check(a.kind == b.kind && a.pluginId == b.pluginId && a.pluginVersion == b.pluginVersion && a.count == b.count &&
            a.programName == b.programName && a.bankNote == b.bankNote && a.chunk == b.chunk,
        "an encoded preset decodes to another one");
}

// The plug-in as it was loaded, its bank and program unchanged.
void checkUnchanged(const char* what) {
  check(plugin->chunk(false) == factoryBank, what);
  check(plugin->currentProgram() == 0, what);
}

void checkConsistent(bool program) {
  const std::vector<std::uint8_t> given = plugin->chunk(program);
  check(plugin->setChunk(given, program) == 1, "the plug-in refuses the chunk it gave");
  check(plugin->chunk(program) == given, "the chunk changes when it is taken again");
  checkPlays(*plugin);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plugin = loadModule();
  factoryBank = plugin->chunk(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static InputFile file("preset.fxp");
  // Each file meets the plug-in as it was loaded.
  restoreBank(*plugin, factoryBank);
  const std::string& path = file.write(bytes, size);
  const std::string named = tamzor::cli::quoted(path);

  Outcome<std::vector<unsigned char>> read = tamzor::cli::readFileBytes(path, 64u << 20);
  check(read.ok() && read->size() == size && (size == 0 || std::memcmp(read->data(), bytes, size) == 0),
        "the file reads back other bytes");
  Outcome<PresetFile> decoded = decodePreset(*read, path);
  Outcome<PresetFile> loaded = tamzor::cli::loadPreset(*plugin, path);
  if (!decoded) {
    check(decoded.failure().code == ExitCode::file, "a refused file is no file error");
    check(decoded.failure().message.find(named) != std::string::npos, "the message does not name the file");
    check(!loaded && sameFailure(loaded.failure(), decoded.failure()), "loading fails otherwise than decoding");
    checkUnchanged("a file that was not decoded changed the plug-in");
    return 0;
  }

  const PresetFile& preset = *decoded;
  const bool program = preset.kind == PresetKind::program;
  const std::size_t header = program ? tamzor::cli::programHeaderSize : tamzor::cli::bankHeaderSize;
  check(preset.chunk.size() + header == size, "the chunk is not what the header gives");
  check(preset.programName.size() < tamzor::cli::programNameField + 1 &&
            preset.bankNote.size() < tamzor::cli::bankNoteField + 1,
        "a text longer than its field");
  check(program || preset.programName.empty(), "a bank with a program name");
  const std::string id = tamzor::cli::fourCharText(preset.pluginId);
  check(id.size() == 4 || id.size() == 10, "an identifier text of odd length");
  Outcome<PresetFile> again = decodePreset(encodePreset(preset), path);
  check(again.ok(), "an encoded preset is refused");
  // Encoding keeps a terminator in each text field, so a text that filled its
  // whole field when it was read comes back without its last character.
  PresetFile written = preset;
  written.programName.resize(std::min(written.programName.size(), tamzor::cli::programNameField - 1));
  written.bankNote.resize(std::min(written.bankNote.size(), tamzor::cli::bankNoteField - 1));
  checkSameFields(written, *again);

  if (!loaded) {
    const bool ours = preset.pluginId == plugin->effect()->uniqueID;
    check(loaded.failure().code == ExitCode::plugin, "a refused preset is no plug-in error");
    check(loaded.failure().message.find(named) != std::string::npos, "the message does not name the file");
    check(ours == (loaded.failure().message.find("refused") != std::string::npos),
          "a preset of this plug-in failed otherwise than by a refused chunk");
    checkUnchanged("a refused preset changed the plug-in");
    return 0;
  }
  checkSameFields(preset, *loaded);
  check(plugin->currentProgram() == 0, "loading a preset changed the program");
  checkConsistent(program);
  return 0;
}
