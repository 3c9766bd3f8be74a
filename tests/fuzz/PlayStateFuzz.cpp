// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the state `tamzor play` reads back at its start: any bytes as the
// state file, read, decoded as a bank and its settings note, and handed to
// the plug-in module loaded through the host layer. A refused file gets a
// message, and the plug-in keeps the bank and program it had, so play
// starts from its defaults. A taken file gives a state within the ranges
// play accepts (a program the plug-in has, a gate threshold and a reference
// A4 within their ranges, a cabinet named on one line, the tuner off), the
// plug-in holds that bank and program, and a short block processed there is
// finite and within what the amp can give. Written back as play writes it,
// the state reads back the same (a cabinet too long for the note apart,
// which play then forgets).
#include <cmath>

#include "FuzzHost.h"
#include "InputFile.h"
#include "LoadedModule.h"
#include "host/PluginHost.h"
#include "host/play/NoteReading.h"
#include "host/play/StateFile.h"

namespace {

using namespace tamzor::fuzz;
using tamzor::play::PlayState;

std::unique_ptr<tamzor::host::Plugin> plugin;
std::vector<std::uint8_t> factoryBank;

void checkUnchanged() {
  check(plugin->chunk(false) == factoryBank && plugin->currentProgram() == 0, "a refused state changed the plug-in");
}

// Within 10 significant digits, as the note writes numbers.
bool nearly(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(a); }

void checkInRange(const PlayState& state) {
  const tamzor::play::LiveSwitches& switches = state.switches;
  check(state.program >= 0 && state.program < plugin->effect()->numPrograms, "a program the plug-in does not have");
  check(!switches.tuner, "the tuner starts on");
  check(switches.gateThresholdDb >= tamzor::play::lowestGateThreshold &&
            switches.gateThresholdDb <= tamzor::play::highestGateThreshold,
        "a gate threshold out of range");
  check(switches.referenceA4 >= tamzor::play::lowestReference && switches.referenceA4 <= tamzor::play::highestReference,
        "a reference A4 out of range");
  check(!state.cabinet.empty() && state.cabinet.find('\n') == std::string::npos, "a cabinet not named on one line");
}

void checkPlugin(const PlayState& state) {
  check(plugin->currentProgram() == state.program, "the plug-in is not at the state's program");
  const std::vector<std::uint8_t> bank = plugin->chunk(false);
  check(plugin->setChunk(bank, false) == 1 && plugin->chunk(false) == bank, "the plug-in's bank does not come back");
  checkPlays(*plugin);
}

void checkRoundTrip(const PlayState& state, const std::string& path) {
  check(!tamzor::play::writeStateFile(path, state, *plugin->effect()), "the state cannot be written");
  tamzor::cli::Outcome<PlayState> again = tamzor::play::loadStateFile(path, *plugin);
  check(again.ok(), "the state play wrote is refused");
  const tamzor::play::LiveSwitches& a = state.switches;
  const tamzor::play::LiveSwitches& b = again->switches;
  check(again->program == state.program && again->bank == state.bank && a.gate == b.gate && a.mute == b.mute &&
            nearly(a.gateThresholdDb, b.gateThresholdDb) && nearly(a.referenceA4, b.referenceA4),
        "the state play wrote reads back otherwise");
  check(again->cabinet == state.cabinet || again->cabinet == "none", "the cabinet play wrote reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plugin = loadModule();
  factoryBank = plugin->chunk(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static InputFile file("play.fxb");
  static InputFile written("play.fxb");
  // Each file meets the plug-in as play loaded it.
  restoreBank(*plugin, factoryBank);
  tamzor::cli::Outcome<PlayState> loaded = tamzor::play::loadStateFile(file.write(bytes, size), *plugin);
  if (!loaded) {
    check(!loaded.failure().message.empty(), "a state refused without a word");
    checkUnchanged();
    return 0;
  }
  checkInRange(*loaded);
  checkPlugin(*loaded);
  checkRoundTrip(*loaded, written.path());
  return 0;
}
