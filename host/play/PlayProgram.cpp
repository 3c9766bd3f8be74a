// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/PlayProgram.h"

#include <jack/jack.h>
#include <jack/thread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "host/cli/cabinet/CabinetModel.h"
#include "host/cli/render/Interruption.h"
#include "host/cli/session/PluginSession.h"
#include "host/play/ActionQueue.h"
#include "host/play/JackClient.h"
#include "host/play/LiveCabinet.h"
#include "host/play/LiveEngine.h"
#include "host/play/MidiMap.h"
#include "host/play/NoteReading.h"
#include "host/play/PanelWindow.h"
#include "host/play/SampleRing.h"
#include "host/play/StateFile.h"
#include "host/play/StatusLine.h"
#include "host/play/Tuner.h"

namespace tamzor::play {

// run returns this advice with the server exit code when opening fails with exactly the message
// "no JACK server is running".
const char* const noServerAdvice =
    "no JACK server is running. Start one first, for example\n"
    "  jackd -d alsa -d hw:0 -r 48000 -p 128 &\n"
    "(or with QjackCtl), or, on a desktop that runs PipeWire, run play through its JACK:\n"
    "  pw-jack tamzor play";

namespace {

using Clock = std::chrono::steady_clock;

// One pass every 20 ms gives the 50 looks a second that the strip's meter fall is tuned for.
constexpr auto loopInterval = std::chrono::milliseconds(20);
constexpr auto statusInterval = std::chrono::seconds(1);
// While the tuner is on, the status line refreshes every 100 ms instead of once a second.
constexpr auto tunerStatusInterval = std::chrono::milliseconds(100);
constexpr auto reconnectInterval = std::chrono::seconds(1);
constexpr auto saveCheckInterval = std::chrono::milliseconds(500);

// Set from --verbose in run; without it, JACK's error messages are dropped.
bool verboseJack = false;
void reportJackError(const char* message) {
  if (verboseJack) std::fprintf(stderr, "tamzor: jack: %s\n", message);
}
// Installed around each attempt to open a client, so that failing to find a server prints nothing.
void ignoreJackInfo(const char*) {}

// A cabinet file is remembered by its absolute path, so that a start from
// another folder finds it.
std::string rememberedCabinet(const std::string& value) {
  // "none" and built-in cabinet names are kept as they are; only whether the name resolves matters
  // here, not the rate passed.
  if (value == "none" || cli::builtInCabinet(value, 48000).has_value()) return value;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(value, error);
  // If the path cannot be made absolute, the value is remembered exactly as given.
  return error ? value : absolute.string();
}

class Player {
public:
  // The status line is active only without --quiet and when standard output is a terminal.
  explicit Player(const PlayOptions& playOptions) : options(playOptions), status(!playOptions.quiet && isatty(1)) {}
  cli::Status run();

private:
  cli::Status setUpPlugin(int rate, int period);
  cli::Status setUpCabinet();
  cli::Status startClient();
  void reconfigure(int rate, int period);
  void loop();
  void applyMidi();
  void saveIfChanged();
  void handleServer(Clock::time_point now);
  void showStatus();
  void say(const std::string& message);
  unsigned int ownLatency() const;
  LiveSwitches startingSwitches(const std::optional<PlayState>& restored) const;
  SwitchesView switchesView() const;
  void updateStrip();

  const PlayOptions& options;
  StatusLine status;
  std::unique_ptr<host::Plugin> plugin;
  std::optional<MidiMap> midiMap;
  ActionQueue actions;
  std::unique_ptr<LiveEngine> engine;
  // Made with the Player so the engine and each Tuner built on it share one ring, and the engine's
  // pointer stays valid when the tuner is rebuilt.
  std::unique_ptr<SampleRing> tunerInput = std::make_unique<SampleRing>();
  std::unique_ptr<Tuner> tuner;
  std::unique_ptr<JackClient> client;
  std::unique_ptr<LiveCabinet> cabinet;
  std::unique_ptr<PanelWindow> panel;
  cli::CabinetRequest cabinetRequest;
  int rate = 0;
  int period = 0;
  // `remembered` holds every connection to keep; `pending` holds those not yet restored after a
  // reconnect.
  std::set<Connection> remembered;
  std::set<Connection> pending;
  std::string statePath = stateFilePath();
  PlayState saved;
  bool firstFrameReported = false;
  Clock::time_point lastTry;
  std::string cabinetToRemember;
  // The cabinet is the saved state's, not one the command line asked for.
  bool cabinetRestored = false;
  // Added to the current client's count so the status line keeps one running total across
  // reconnects.
  unsigned long xrunsBefore = 0;  // xruns of earlier clients
};

void Player::say(const std::string& message) {
  // The status line is cleared first so a message never prints over it.
  status.clear();
  std::fprintf(stderr, "tamzor: %s\n", message.c_str());
}

unsigned int Player::ownLatency() const {
  // A negative initialDelay counts as zero; the cabinet's latency is added only when a cabinet is
  // running.
  const auto pluginDelay = static_cast<unsigned int>(std::max(0, plugin->effect()->initialDelay));
  return pluginDelay + (cabinet ? static_cast<unsigned int>(cabinet->latencyFrames()) : 0u);
}

cli::Status Player::setUpPlugin(int serverRate, int serverPeriod) {
  cli::Outcome<std::unique_ptr<host::Plugin>> opened = cli::openPlugin(options.pluginPath, serverRate, serverPeriod);
  if (!opened) return opened.failure();
  plugin = std::move(*opened);
  rate = serverRate;
  period = serverPeriod;

  cli::Outcome<MidiMap> map =
      options.midiMapPath ? MidiMap::fromFile(*options.midiMapPath, *plugin) : MidiMap::defaults(*plugin);
  if (!map) return map.failure();
  midiMap = std::move(*map);

  std::optional<PlayState> restored;
  if (!options.fresh) restored = readStateFile(statePath, *plugin);
  // The saved cabinet is taken first, and a --cab request then overrides it.
  if (restored) cabinetRequest.value = restored->cabinet;
  // True only when a state was restored and no --cab was given; run uses this to decide whether a
  // cabinet failure is fatal.
  cabinetRestored = restored && !options.cabinet;
  if (options.cabinet) cabinetRequest = *options.cabinet;
  if (cli::Status applied = cli::applySettings(*plugin, options.settings)) return applied;
  if (restored && options.verbose) say("restored the state saved in " + cli::quoted(statePath));

  // The plug-in is switched on and started before the engine that drives it is created.
  plugin->dispatch(effMainsChanged, 0, 1);
  plugin->dispatch(effStartProcess);
  engine = std::make_unique<LiveEngine>(*plugin->effect(), *midiMap, actions, rate);
  engine->setSwitches(startingSwitches(restored));
  engine->setTunerInput(tunerInput.get(), options.tunerThru);
  tuner = std::make_unique<Tuner>(*tunerInput, rate);
  return std::nullopt;
}

// The saved switches (the tuner off), with the options on top.
LiveSwitches Player::startingSwitches(const std::optional<PlayState>& restored) const {
  LiveSwitches switches = restored ? restored->switches : LiveSwitches{};
  // The tuner always starts from the option and never from the saved state, while the other
  // switches keep their saved values unless an option is given.
  switches.tuner = options.tuner;
  if (options.gate) switches.gate = *options.gate;
  if (options.gateThresholdDb) switches.gateThresholdDb = *options.gateThresholdDb;
  if (options.referenceA4) switches.referenceA4 = *options.referenceA4;
  // --mute can only turn mute on; without it, the saved mute stays as it was.
  if (options.mute) switches.mute = true;
  return switches;
}

SwitchesView Player::switchesView() const {
  const LiveSwitches switches = engine->switches();
  SwitchesView view;
  view.tuner = switches.tuner;
  view.tunerMutes = switches.tuner && !options.tunerThru;
  // A note is shown only while the tuner reports a frequency, read on the current reference A4.
  if (const std::optional<double> frequency = tuner->frequency())
    view.note = noteReading(*frequency, switches.referenceA4);
  view.gate = switches.gate;
  view.gateThresholdDb = switches.gateThresholdDb;
  view.gateClosed = engine->gateClosed();
  view.muted = switches.mute;
  return view;
}

cli::Status Player::setUpCabinet() {
  // The engine is detached before the old cabinet is destroyed, so it never holds a pointer to a
  // freed cabinet.
  engine->setCabinet(nullptr);
  cabinet.reset();
  cli::Outcome<std::optional<cli::CabinetResponse>> response = cli::cabinetFor(cabinetRequest, rate);
  if (!response) return response.failure();
  // An empty response means no cabinet was asked for, which counts as success with none running.
  if (!*response) return std::nullopt;
  cli::warnAbout(**response);
  int priority = 0, policy = SCHED_OTHER;
  // On a real-time server the cabinet thread runs FIFO one step below JACK's priority but never
  // below 1: priority 70 gives 69. Otherwise it runs SCHED_OTHER at 0.
  if (client && jack_is_realtime(client->handle()) != 0) {
    priority = std::max(1, jack_client_real_time_priority(client->handle()) - 1);
    policy = SCHED_FIFO;
  }
  cli::Outcome<std::unique_ptr<LiveCabinet>> live = LiveCabinet::create(**response, period, priority, policy);
  if (!live) return live.failure();
  cabinet = std::move(*live);
  engine->setCabinet(cabinet.get());
  return std::nullopt;
}

// A server of another rate or period than the plug-in was set up for.
void Player::reconfigure(int serverRate, int serverPeriod) {
  const bool newRate = serverRate != rate;
  // The plug-in is stopped and switched off before its rate and block size change, then switched
  // on and started again.
  plugin->dispatch(effStopProcess);
  plugin->dispatch(effMainsChanged, 0, 0);
  if (newRate) plugin->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(serverRate));
  plugin->dispatch(effSetBlockSize, 0, serverPeriod);
  plugin->dispatch(effMainsChanged, 0, 1);
  plugin->dispatch(effStartProcess);
  rate = serverRate;
  period = serverPeriod;
  if (newRate) {
    engine->setSampleRate(rate);
    // The old tuner goes before the new one is made on the same ring at the new rate.
    tuner.reset();
    tuner = std::make_unique<Tuner>(*tunerInput, rate);
  }
  if (newRate) {
    // A failure here leaves play running without a cabinet instead of stopping it.
    if (cli::Status failed = setUpCabinet()) say("warning: the cabinet is off: " + failed->message);
  } else if (cabinet) {
    // At the same rate only the cabinet's period changes.
    cabinet->setPeriod(period);
  }
}

cli::Status Player::startClient() {
  if (cli::Status started = client->start(*engine)) return started;
  // Own latency is reported after the start; clearing firstFrameReported makes --verbose report
  // the first frame again after a reconnect.
  client->setOwnLatency(ownLatency());
  firstFrameReported = false;
  return std::nullopt;
}

void Player::applyMidi() {
  // Drains the queue each pass: program actions change the program, and every other action sets a
  // parameter.
  while (const std::optional<MidiAction> action = actions.pop()) {
    if (action->kind == MidiAction::Kind::program)
      plugin->setProgram(action->index);
    else
      plugin->setParameter(action->index, action->value);
  }
}

void Player::saveIfChanged() {
  PlayState now = captureState(*plugin, cabinetToRemember, engine->switches());
  // Nothing is written while the bank, the program, the cabinet and the switches all match the
  // last saved state.
  if (now.bank == saved.bank && now.program == saved.program && now.cabinet == saved.cabinet &&
      now.switches == saved.switches)
    return;
  if (cli::Status failed = writeStateFile(statePath, now, *plugin->effect())) {
    say("warning: cannot save the settings: " + failed->message);
  }
  saved = std::move(now);  // tried once per change, not every half second
}

void Player::handleServer(Clock::time_point now) {
  // A lost server and a rate change are handled the same way here: the client is dropped and a new
  // one is opened.
  if (client && (client->lost() || client->rateChanged())) {
    const bool rateChange = !client->lost();
    xrunsBefore += client->xruns();
    // Connections still pending from an earlier reconnect are kept, then every remembered
    // connection becomes pending again.
    remembered.insert(pending.begin(), pending.end());
    pending = remembered;
    client.reset();
    if (rateChange)
      say("the JACK server changed its sample rate; setting up again");
    else
      say("the JACK server stopped; keeping the settings and the panel, and trying again every second");
    // Moving lastTry back one interval makes the attempt below run in this same call, because now
    // - lastTry is then exactly 1 s and not less.
    lastTry = now - reconnectInterval;
  }
  // While there is no client, a new attempt is made at most once a second.
  if (client || now - lastTry < reconnectInterval) return;
  lastTry = now;
  jack_set_error_function(ignoreJackInfo);
  cli::Outcome<std::unique_ptr<JackClient>> reopened = JackClient::open(options.clientName);
  jack_set_error_function(reportJackError);
  // A failed attempt stays silent and is simply retried on a later pass.
  if (!reopened) return;
  client = std::move(*reopened);
  // The plug-in is reconfigured with the new server's rate and period even when they match the old
  // ones.
  reconfigure(client->sampleRate(), client->period());
  if (cli::Status started = startClient()) {
    client.reset();
    return;
  }
  // restore returns the connections it could not make yet; the loop keeps retrying those.
  pending = client->restore(pending);
  // The restored count is remembered minus pending: 4 remembered with 1 still pending reads "3 of
  // 4".
  say("a JACK server is back (" + std::to_string(rate) + " Hz, " + std::to_string(period) +
      " frames a period); ports registered again and " + std::to_string(remembered.size() - pending.size()) + " of " +
      std::to_string(remembered.size()) + " connections restored");
}

void Player::showStatus() {
  StatusFigures figures;
  figures.program = plugin->currentProgram();
  figures.programName = plugin->programName();
  figures.inputPeak = engine->takeInputPeak();
  figures.clipped = engine->clippedSinceLastLook();
  figures.xruns = xrunsBefore + (client ? client->xruns() : 0);
  figures.switches = switchesView();
  // Without a server only serverLost is set; load and latency are left out.
  if (!client) {
    figures.serverLost = true;
  } else {
    figures.dspLoadPercent = client->dspLoad();
    // The round trip is capture plus playback plus play's own latency: 256 frames at 48000 Hz
    // gives 5.33 ms.
    const unsigned int frames = client->captureLatency() + client->playbackLatency() + ownLatency();
    figures.latencyMs = 1000.0 * frames / rate;
  }
  status.show(figures);
}

void Player::updateStrip() {
  StripView view;
  view.switches = switchesView();
  const auto [input, output] = engine->takeMeterPeaks();
  view.inputPeak = input;
  view.outputPeak = output;
  panel->showStrip(view);
}

void Player::loop() {
  // lastStatus starts one interval back so the status shows on the very first pass.
  Clock::time_point lastStatus = Clock::now() - statusInterval, lastSaveCheck = Clock::now();
  while (!cli::interruptionRequested()) {
    const Clock::time_point now = Clock::now();
    if (panel) {
      panel->pump();
      // The window's close button ends the loop just as an interruption does.
      if (panel->closeRequested()) break;
      if (const std::optional<StripControl> clicked = panel->takeStripClick()) {
        // Only the switch clicked: a foot switch may move another meanwhile.
        const LiveSwitches switches = engine->switches();
        if (*clicked == StripControl::tuner)
          engine->applySwitch({MidiAction::Kind::tuner, 0, switches.tuner ? 0.0f : 1.0f});
        if (*clicked == StripControl::gate)
          engine->applySwitch({MidiAction::Kind::gate, 0, switches.gate ? 0.0f : 1.0f});
        if (*clicked == StripControl::mute)
          engine->applySwitch({MidiAction::Kind::mute, 0, switches.mute ? 0.0f : 1.0f});
        lastStatus = now - statusInterval;  // shown at once
      }
      // Each wheel step moves the threshold by 1 dB within its limits: -40 with three steps up
      // gives -37.
      if (const int steps = panel->takeGateSteps())
        engine->setGateThreshold(
            std::clamp(engine->switches().gateThresholdDb + steps, lowestGateThreshold, highestGateThreshold));
    }
    // The tuner's activity follows the switch on every pass, whether the switch was changed by
    // MIDI, the strip or the start.
    tuner->setActive(engine->switches().tuner);
    applyMidi();
    handleServer(now);
    // This catches a period change on the same server, which does not replace the client: the
    // block size and latency are updated in place.
    if (client && client->period() != period) {
      period = client->period();
      plugin->dispatch(effSetBlockSize, 0, period);
      client->setOwnLatency(ownLatency());
      if (options.verbose) say("the JACK server's period is now " + std::to_string(period) + " frames");
    }
    // Restoring pending connections is retried at most once per status interval.
    if (client && !pending.empty() && now - lastStatus >= statusInterval) pending = client->restore(pending);
    // `remembered` is refreshed only when nothing is pending, so connections not yet restored are
    // not dropped from it.
    if (client && pending.empty() && (client->takeConnectionChange() || now - lastStatus >= statusInterval))
      remembered = client->connections();
    if (client && options.verbose && !firstFrameReported && engine->framesProcessed() > 0) {
      firstFrameReported = true;
      say("processing from JACK frame " + std::to_string(engine->firstFrameTime()) + " at " + std::to_string(rate) +
          " Hz, " + std::to_string(client->period()) + " frames a period");
    }
    if (now - lastSaveCheck >= saveCheckInterval) {
      lastSaveCheck = now;
      saveIfChanged();
    }
    if (panel) updateStrip();
    // The status interval depends on whether the tuner is on.
    if (now - lastStatus >= (engine->switches().tuner ? tunerStatusInterval : statusInterval)) {
      lastStatus = now;
      showStatus();
      // The host layer records every request the plug-in sends (the panel's
      // automation among them); play reads none of them back.
      plugin->clearRequests();
    }
    std::this_thread::sleep_for(loopInterval);
  }
}

cli::Status Player::run() {
  verboseJack = options.verbose;
  jack_set_info_function(ignoreJackInfo);
  // Both handlers are silenced during the first open so a missing server prints only play's own
  // advice.
  jack_set_error_function(ignoreJackInfo);
  cli::Outcome<std::unique_ptr<JackClient>> opened = JackClient::open(options.clientName);
  jack_set_error_function(reportJackError);
  if (!opened) {
    // The missing-server case is recognised by its exact message text.
    if (opened.failure().message == "no JACK server is running")
      return cli::Failure{cli::ExitCode::server, noServerAdvice};
    return opened.failure();
  }
  client = std::move(*opened);
  if (cli::Status failed = setUpPlugin(client->sampleRate(), client->period())) return failed;
  if (cli::Status failed = setUpCabinet()) {
    // A cabinet from the saved state may have gone since (a file moved, a
    // disk not mounted): play starts without it, says so, and remembers it
    // for the next start. One asked for on the command line must work.
    if (!cabinetRestored) return failed;
    say("warning: the saved cabinet cannot be used, so the cabinet is off: " + failed->message);
  }
  // cabinetRequest.value still names a saved cabinet that failed, so that cabinet is written back
  // to the state.
  cabinetToRemember = rememberedCabinet(cabinetRequest.value);
  // The state is written once at start, and later writes happen only on change.
  saved = captureState(*plugin, cabinetToRemember, engine->switches());
  if (cli::Status failed = writeStateFile(statePath, saved, *plugin->effect()))
    say("warning: cannot save the settings: " + failed->message);

  if (cli::Status started = startClient()) return started;
  if (options.connect) {
    if (cli::Status failed = client->connectInputs(options.inputs)) {
      // Ports named with --in or --out must connect; a failure with the default ports is only a
      // warning.
      if (!options.inputs.empty()) return failed;
      say("warning: " + failed->message + "; connect the inputs yourself");
    }
    if (cli::Status failed = client->connectOutputs(options.outputs)) {
      if (!options.outputs.empty()) return failed;
      say("warning: " + failed->message + "; connect the outputs yourself");
    }
  }
  // `remembered` starts from whatever is connected right after start-up.
  remembered = client->connections();
  if (options.verbose)
    say("client " + cli::quoted(client->name()) + " at " + std::to_string(rate) + " Hz, " + std::to_string(period) +
        " frames a period; cabinet " + (cabinet ? cabinet->name() : "none") + "; MIDI " + midiMap->describe(*plugin));

  if (options.editor) {
    std::string problem;
    panel = PanelWindow::open(*plugin, problem);
    // Play keeps running without the panel when it cannot be opened.
    if (!panel) say(problem + "; running without the panel");
  }

  loop();

  status.clear();
  // The client is closed before the final save, and the panel before the plug-in is stopped and
  // switched off.
  client.reset();
  saveIfChanged();
  panel.reset();
  plugin->dispatch(effStopProcess);
  plugin->dispatch(effMainsChanged, 0, 0);
  return std::nullopt;
}

}  // namespace

// Each call builds a fresh Player for one run.
cli::Status runPlay(const PlayOptions& options) { return Player(options).run(); }

}  // namespace tamzor::play
