// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/LiveEngine.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cmath>

namespace tamzor::play {

LiveEngine::LiveEngine(AEffect& effectRecord, const MidiMap& map, ActionQueue& queue)
    : effect(effectRecord), midiMap(map), actions(queue) {}

void LiveEngine::attach(jack_client_t* jackClient, const LivePorts& livePorts) {
  client = jackClient;
  ports = livePorts;
}

void LiveEngine::restartCount() { processedFrames.store(0, std::memory_order_relaxed); }

int LiveEngine::processCallback(jack_nframes_t frames, void* engine) {
  static_cast<LiveEngine*>(engine)->process(frames);
  return 0;
}

int LiveEngine::periodCallback(jack_nframes_t frames, void* engine) {
  auto& self = *static_cast<LiveEngine*>(engine);
  if (self.liveCabinet != nullptr) self.liveCabinet->setPeriod(static_cast<int>(frames));
  return 0;
}

void LiveEngine::process(jack_nframes_t frames) {
  if (processedFrames.load(std::memory_order_relaxed) == 0)
    firstFrame.store(jack_last_frame_time(client), std::memory_order_relaxed);

  void* midiBuffer = jack_port_get_buffer(ports.midi, frames);
  const jack_nframes_t events = jack_midi_get_event_count(midiBuffer);
  for (jack_nframes_t i = 0; i < events; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, midiBuffer, i) != 0) continue;
    if (const std::optional<MidiAction> action = midiMap.actionFor(event.buffer, event.size)) actions.push(*action);
  }

  float* inputs[2];
  float* outputs[2];
  float peak = 0.0f;
  for (int c = 0; c < 2; ++c) {
    inputs[c] = static_cast<float*>(jack_port_get_buffer(ports.inputs[c], frames));
    outputs[c] = static_cast<float*>(jack_port_get_buffer(ports.outputs[c], frames));
    for (jack_nframes_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(inputs[c][i]));
  }
  effect.processReplacing(&effect, inputs, outputs, static_cast<VstInt32>(frames));
  if (liveCabinet != nullptr) {
    for (jack_nframes_t done = 0; done < frames;) {
      const auto piece = std::min<jack_nframes_t>(frames - done, LiveCabinet::largestPeriod);
      liveCabinet->process(outputs[0] + done, outputs[1] + done, static_cast<int>(piece));
      done += piece;
    }
  }

  // The peak since the control thread last looked: a lock-free maximum.
  float seen = inputPeak.load(std::memory_order_relaxed);
  while (peak > seen && !inputPeak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
  }
  if (peak >= 1.0f) clipped.store(true, std::memory_order_relaxed);
  processedFrames.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace tamzor::play
