// SPDX-License-Identifier: GPL-3.0-or-later
// The JACK process callback: reads the input ports, runs the plug-in's
// processReplacing into the output ports, convolves them with the cabinet,
// turns MIDI into actions for the control thread and keeps the meters.
//
// Nothing here allocates, locks, makes a system call or does I/O. The ports,
// the cabinet and the plug-in are changed only while the client is not
// active (or, for the period, from JACK's buffer size callback, which never
// runs alongside the process callback).
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>

#include "host/play/ActionQueue.h"
#include "host/play/LiveCabinet.h"
#include "host/play/MidiMap.h"
#include "plugin/VstInterface.h"

namespace tamzor::play {

struct LivePorts {
  jack_port_t* inputs[2] = {nullptr, nullptr};
  jack_port_t* outputs[2] = {nullptr, nullptr};
  jack_port_t* midi = nullptr;
};

class LiveEngine {
public:
  LiveEngine(AEffect& effect, const MidiMap& midiMap, ActionQueue& actions);

  // While the client is inactive.
  void attach(jack_client_t* client, const LivePorts& ports);
  void setCabinet(LiveCabinet* cabinet) { liveCabinet = cabinet; }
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
  bool clippedSinceLastLook() { return clipped.exchange(false, std::memory_order_relaxed); }
  std::uint64_t framesProcessed() const { return processedFrames.load(std::memory_order_relaxed); }
  // The JACK frame time of the first cycle processed; valid once framesProcessed() > 0.
  jack_nframes_t firstFrameTime() const { return firstFrame.load(std::memory_order_relaxed); }

private:
  void process(jack_nframes_t frames);

  AEffect& effect;
  const MidiMap& midiMap;
  ActionQueue& actions;
  jack_client_t* client = nullptr;
  LivePorts ports;
  LiveCabinet* liveCabinet = nullptr;
  std::atomic<float> inputPeak{0.0f};
  std::atomic<bool> clipped{false};
  std::atomic<std::uint64_t> processedFrames{0};
  std::atomic<jack_nframes_t> firstFrame{0};
};

}  // namespace tamzor::play
