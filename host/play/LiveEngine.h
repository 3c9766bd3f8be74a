// SPDX-License-Identifier: GPL-3.0-or-later
// The JACK process callback: reads the input ports, copies the input for
// the tuner while it is on, gates it (when the noise gate is on), runs the
// plug-in's processReplacing into the output ports, convolves them with the
// cabinet, mutes them (the mute, or the tuner unless it lets the sound
// through), turns MIDI into actions for the control thread (the tuner, gate
// and mute switches it applies itself, within the cycle) and keeps the
// meters. With the gate, the tuner and the mute off, the samples take
// exactly the path they took before these existed.
//
// Nothing here allocates, locks, makes a system call or does I/O. The ports,
// the cabinet and the plug-in are changed only while the client is not
// active (or, for the period, from JACK's buffer size callback, which never
// runs alongside the process callback).
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/play/ActionQueue.h"
#include "host/play/GainRamp.h"
#include "host/play/LiveCabinet.h"
#include "host/play/LiveSwitches.h"
#include "host/play/MidiMap.h"
#include "host/play/NoiseGate.h"
#include "host/play/SampleRing.h"
#include "plugin/VstInterface.h"

namespace tamzor::play {

struct LivePorts {
  jack_port_t* inputs[2] = {nullptr, nullptr};
  jack_port_t* outputs[2] = {nullptr, nullptr};
  jack_port_t* midi = nullptr;
};

// What the callback shares with the control thread is plain atomics, never a lock.
static_assert(std::atomic<double>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

class LiveEngine {
public:
  LiveEngine(AEffect& effect, const MidiMap& midiMap, ActionQueue& actions, double sampleRate);

  // While the client is inactive.
  void attach(jack_client_t* client, const LivePorts& ports);
  void setCabinet(LiveCabinet* cabinet) { liveCabinet = cabinet; }
  void setSampleRate(double sampleRate);
  // Where the input's copy goes while the tuner is on; with `thru` the tuner
  // does not mute the output.
  void setTunerInput(SampleRing* ring, bool thru) {
    tunerInput = ring;
    tunerThru = thru;
  }

  // The switches, from any thread (MIDI changes them in the callback too).
  void setSwitches(const LiveSwitches& switches);
  LiveSwitches switches() const;
  // Applies a tuner, gate or mute action (or the gate threshold's, 0 to 1
  // over the controller's range) to that switch alone; false for others.
  bool applySwitch(const MidiAction& action);
  void setGateThreshold(double dB) { gateThreshold.store(dB, std::memory_order_relaxed); }
  // Restarts the count of frames processed (a new client).
  void restartCount();

  // The process callback; `engine` is the LiveEngine.
  static int processCallback(jack_nframes_t frames, void* engine);
  // The buffer size callback: a new period for the cabinet. (The plug-in
  // takes any number of frames; the control thread tells it the new block
  // size, as every other dispatcher call comes from that thread.)
  static int periodCallback(jack_nframes_t frames, void* engine);

  // For the control thread.
  float takeInputPeak() { return inputPeak.exchange(0.0f, std::memory_order_relaxed); }
  // The input's and the output's peaks since the strip's meters last looked.
  std::pair<float, float> takeMeterPeaks() {
    return {meterInput.exchange(0.0f, std::memory_order_relaxed),
            meterOutput.exchange(0.0f, std::memory_order_relaxed)};
  }
  // The gate is on and shut now.
  bool gateClosed() const { return gateShut.load(std::memory_order_relaxed); }
  bool clippedSinceLastLook() { return clipped.exchange(false, std::memory_order_relaxed); }
  std::uint64_t framesProcessed() const { return processedFrames.load(std::memory_order_relaxed); }
  // The JACK frame time of the first cycle processed; valid once framesProcessed() > 0.
  jack_nframes_t firstFrameTime() const { return firstFrame.load(std::memory_order_relaxed); }

  // The largest piece the gate and the plug-in take at once.
  static constexpr int gatedPiece = 1024;

  // What the process callback does with a cycle once JACK has handed it
  // over: each MIDI message of the cycle, in order (all of them act at the
  // cycle's start), then the audio. The input is only read.
  void takeMidi(const std::uint8_t* message, std::size_t size);
  void processAudio(float** inputs, float** outputs, jack_nframes_t frames);

private:
  void process(jack_nframes_t frames);
  void runPlugin(float** inputs, float** outputs, jack_nframes_t frames);

  AEffect& effect;
  const MidiMap& midiMap;
  ActionQueue& actions;
  jack_client_t* client = nullptr;
  LivePorts ports;
  LiveCabinet* liveCabinet = nullptr;
  SampleRing* tunerInput = nullptr;
  bool tunerThru = false;
  NoiseGate gate;
  GainRamp mute;
  float gated[2][gatedPiece] = {};
  std::atomic<bool> tunerOn{false};
  std::atomic<bool> gateOn{false};
  std::atomic<double> gateThreshold{-55.0};
  std::atomic<bool> muteOn{false};
  std::atomic<double> referenceA4{440.0};
  std::atomic<bool> gateShut{false};
  std::atomic<float> meterInput{0.0f};
  std::atomic<float> meterOutput{0.0f};
  std::atomic<float> inputPeak{0.0f};
  std::atomic<bool> clipped{false};
  std::atomic<std::uint64_t> processedFrames{0};
  std::atomic<jack_nframes_t> firstFrame{0};
};

}  // namespace tamzor::play
