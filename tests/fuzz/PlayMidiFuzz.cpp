// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes MIDI as `tamzor play` gets it live: any bytes as a stream of raw
// messages (any status or none, running status, truncated, sysex, any
// channel, any length), handed to the engine as its process callback hands
// each of a cycle's messages, between cycles of hostile audio, while the
// control thread's part (what play does every 20 ms) takes the queued
// actions to the plug-in module loaded through the host layer. Half the
// inputs use the default map, half a map that binds every controller. A
// cycle with frames runs only after a switch moved or the control thread
// applied an action (or while the mute is still ramping down): another
// cycle of the same settings adds only time.
//
// Checked after every message: the tuner, gate and mute switches and the
// gate threshold are what the messages so far set (the reference A4 never
// moves); every queued action is a program Program Change may select or a
// parameter the plug-in has, with a value from 0 to 1, and every parameter
// stays within 0 to 1. Checked for every cycle: the engine allocates
// nothing (the sanitizer's allocator hooks count), leaves the input as it
// was, copies it to the tuner's ring exactly while the tuner is on, and
// gives finite output no louder than the amp can be, and silence once the
// mute (or the tuner) has been on longer than its ramp.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "FuzzHost.h"
#include "LoadedModule.h"
#include "host/PluginHost.h"
#include "host/play/ActionQueue.h"
#include "host/play/LiveEngine.h"
#include "host/play/MidiMap.h"
#include "host/play/SampleRing.h"

namespace {

using namespace tamzor::fuzz;
using tamzor::play::LiveSwitches;
using tamzor::play::MidiAction;
using tamzor::play::MidiMap;

constexpr double rate = 48000.0;
// Audio per input: the amp's share of the time stays small.
constexpr long framesPerRun = 256;
constexpr int largestCycle = 128;
// Frames after which a mute switched on has brought the output to silence.
constexpr long rampFrames = static_cast<long>(tamzor::play::GainRamp::rampSeconds * rate) + 1;

std::unique_ptr<tamzor::host::Plugin> plugin;
std::vector<std::uint8_t> factoryBank;
std::optional<MidiMap> defaultMap;
std::optional<MidiMap> everythingMap;
tamzor::play::ActionQueue actions;
tamzor::play::SampleRing tunerRing;

// Allocations while the engine works, as the sanitizer's allocator sees them.
bool watching = false;
long allocations = 0;
void onMalloc(const volatile void*, std::size_t) {
  if (watching) ++allocations;
}
void onFree(const volatile void*) {}

// Every controller bound: in turn each parameter, then the tuner, the gate,
// the mute and the gate threshold.
constexpr const char* switchNames[] = {"tuner", "gate", "mute", "gate-threshold"};
int targetCount() { return plugin->effect()->numParams + 4; }
std::string everythingText() {
  std::string text;
  const int parameters = plugin->effect()->numParams;
  for (int controller = 0; controller < 128; ++controller) {
    const int target = controller % targetCount();
    text += std::to_string(controller) + " " +
            (target < parameters ? plugin->parameterName(target) : switchNames[target - parameters]) + "\n";
  }
  return text;
}

// What a Control Change does to play's switches under the map in use.
enum class Switch { none, tuner, gate, mute, threshold };
Switch switchOf(bool everything, int controller) {
  if (!everything) {
    if (controller == 82) return Switch::tuner;
    if (controller == 83) return Switch::gate;
    return controller == 85 ? Switch::mute : Switch::none;
  }
  const int target = controller % targetCount() - plugin->effect()->numParams;
  return target < 0 ? Switch::none : static_cast<Switch>(target + 1);
}

// The switches as the message leaves them: Control Change, three bytes or
// more, with data bytes; on from 64; the threshold in whole decibels from
// -90 to -20 over the controller's range.
void expect(LiveSwitches& switches, bool everything, const std::vector<std::uint8_t>& message) {
  if (message.size() < 3 || (message[0] & 0xF0) != 0xB0 || message[1] > 127 || message[2] > 127) return;
  const bool on = message[2] >= 64;
  switch (switchOf(everything, message[1])) {
    case Switch::tuner:
      switches.tuner = on;
      break;
    case Switch::gate:
      switches.gate = on;
      break;
    case Switch::mute:
      switches.mute = on;
      break;
    case Switch::threshold:
      switches.gateThresholdDb = std::round(-90.0 + 70.0 * static_cast<float>(message[2]) / 127.0f);
      break;
    case Switch::none:
      break;
  }
}

// A message as a foot controller, a sequencer or a broken cable sends it.
std::vector<std::uint8_t> message(FuzzedDataProvider& data) {
  static constexpr std::uint8_t statuses[] = {0xB0, 0xBF, 0xC0, 0xCF, 0x90, 0x80, 0xE0, 0xF0, 0xF7, 0xFF, 0x07, 0x52};
  std::vector<std::uint8_t> bytes = data.ConsumeBytes<std::uint8_t>(data.ConsumeIntegralInRange<std::size_t>(0, 6));
  if (!bytes.empty() && data.ConsumeBool()) bytes[0] = data.PickValueInArray(statuses);
  if (data.ConsumeBool()) bytes.resize(data.ConsumeIntegralInRange<std::size_t>(0, 300), 0x7F);  // sysex and longer
  return bytes;
}

// The control thread: each queued action to the plug-in, as play applies
// it; whether there was any.
bool applyActions() {
  bool applied = false;
  const int programs = std::min(10, plugin->effect()->numPrograms);
  while (const std::optional<MidiAction> action = actions.pop()) {
    check(action->value >= 0.0f && action->value <= 1.0f, "an action's value is outside 0 to 1");
    if (action->kind == MidiAction::Kind::program) {
      check(action->index >= 0 && action->index < programs, "an action selects a program it may not");
      plugin->setProgram(action->index);
    } else {
      check(action->kind == MidiAction::Kind::parameter && action->index >= 0 &&
                action->index < plugin->effect()->numParams,
            "an action on something the control thread does not handle");
      plugin->setParameter(action->index, action->value);
    }
    applied = true;
  }
  for (int index = 0; index < plugin->effect()->numParams; ++index) {
    const float value = plugin->getParameter(index);
    check(value >= 0.0f && value <= 1.0f, "a parameter outside 0 to 1");
  }
  return applied;
}

// One cycle of audio; `silentFrom` is the first frame that must be silent.
void cycle(tamzor::play::LiveEngine& engine, FuzzedDataProvider& data, int frames, long silentFrom, bool tuning) {
  float pattern[5];
  const std::size_t patternLength = data.ConsumeIntegralInRange<std::size_t>(1, 5);
  for (std::size_t i = 0; i < patternLength; ++i) pattern[i] = hostileFloat(data);
  static float in[2][largestCycle], original[2][largestCycle], out[2][largestCycle + 1];
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < frames; ++i)
      in[c][i] = original[c][i] = pattern[(static_cast<std::size_t>(i) + 2 * c) % patternLength];
    out[c][frames] = 12345.0f;
  }
  float* inputs[] = {in[0], in[1]};
  float* outputs[] = {out[0], out[1]};
  watching = true;
  engine.processAudio(inputs, outputs, static_cast<jack_nframes_t>(frames));
  watching = false;
  check(allocations == 0, "the process callback allocated");
  check(
      std::equal(in[0], in[0] + frames, original[0], [](float a, float b) { return std::memcmp(&a, &b, 4) == 0; }) &&
          std::equal(in[1], in[1] + frames, original[1], [](float a, float b) { return std::memcmp(&a, &b, 4) == 0; }),
      "the process callback wrote to its input");
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < frames; ++i) {
      check(std::isfinite(out[c][i]) && std::fabs(out[c][i]) < 100.0f,
            "an output sample is not finite or louder than the amp can be");
      if (i >= silentFrom) check(out[c][i] == 0.0f, "the output sounds while muted");
    }
    check(out[c][frames] == 12345.0f, "a sample beyond the cycle was written");
  }
  float copied[largestCycle];
  const std::size_t taken = tunerRing.read(copied, largestCycle);
  check(taken == (tuning ? static_cast<std::size_t>(frames) : 0u), "the tuner's copy is not the cycle while it is on");
  check(std::memcmp(copied, original[0], taken * sizeof(float)) == 0, "the tuner's copy is not the input");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plugin = loadModule();
  plugin->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  plugin->dispatch(effSetBlockSize, 0, largestCycle);
  plugin->dispatch(effMainsChanged, 0, 1);
  plugin->dispatch(effStartProcess);
  factoryBank = plugin->chunk(false);
  tamzor::cli::Outcome<MidiMap> defaults = MidiMap::defaults(*plugin);
  tamzor::cli::Outcome<MidiMap> everything = MidiMap::fromText(everythingText(), "everything.map", *plugin);
  if (!defaults || !everything) fail("a map was refused");
  defaultMap = std::move(*defaults);
  everythingMap = std::move(*everything);
  __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // Each input meets play as it started: the plug-in's bank and program,
  // the switches off, nothing queued.
  restoreBank(*plugin, factoryBank);
  const bool everything = data.ConsumeBool();
  const bool thru = data.ConsumeBool();
  const MidiMap& map = everything ? *everythingMap : *defaultMap;
  tamzor::play::LiveEngine engine(*plugin->effect(), map, actions, rate);
  engine.setTunerInput(&tunerRing, thru);
  LiveSwitches expected;
  engine.setSwitches(expected);
  allocations = 0;

  long framesLeft = framesPerRun;
  long mutedFrames = 0;  // how long the output has been muted
  bool changed = true;   // a switch moved or an action reached the plug-in since the last cycle
  int steps = 0;
  while (data.remaining_bytes() > 0 && ++steps < 64) {
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
      case 1: {
        const std::vector<std::uint8_t> bytesOfMessage = message(data);
        const LiveSwitches before = expected;
        watching = true;
        engine.takeMidi(bytesOfMessage.data(), bytesOfMessage.size());
        watching = false;
        check(allocations == 0, "a MIDI message allocated");
        expect(expected, everything, bytesOfMessage);
        changed = changed || !(engine.switches() == before);
        check(engine.switches() == expected, "the switches are not what the messages set");
        break;
      }
      case 2:
        changed = applyActions() || changed;
        break;
      case 3: {
        const int frames =
            std::min<int>(static_cast<int>(framesLeft), data.ConsumeIntegralInRange<int>(0, largestCycle));
        framesLeft -= frames;
        const bool muted = expected.mute || (expected.tuner && !thru);
        mutedFrames = muted ? mutedFrames : 0;
        // Once nothing acted, another cycle only repeats the last, unless the
        // mute is still on its way to silence.
        if (frames > 0 && !changed && !(muted && mutedFrames < rampFrames)) break;
        cycle(engine, data, frames, muted ? std::max(0L, rampFrames - mutedFrames) : largestCycle + 1, expected.tuner);
        if (muted) mutedFrames += frames;
        changed = false;
        break;
      }
    }
  }
  applyActions();
  while (actions.pop()) {
  }
  return 0;
}
