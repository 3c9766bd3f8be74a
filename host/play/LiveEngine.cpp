// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/LiveEngine.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cmath>

namespace tamzor::play {

namespace {

// A lock-free maximum of what the control thread has not taken yet.
void raisePeak(std::atomic<float>& peak, float value) {
  // On failure, compare_exchange_weak reloads `seen`, so the loop stops once the stored peak is at
  // least `value`. For example, a stored 0.3 becomes 0.5, while a value of 0.2 leaves it alone.
  float seen = peak.load(std::memory_order_relaxed);
  while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

}  // namespace

LiveEngine::LiveEngine(AEffect& effectRecord, const MidiMap& map, ActionQueue& queue, double sampleRate)
    : effect(effectRecord), midiMap(map), actions(queue), gate(sampleRate), mute(sampleRate) {}

// The gate and the ramp are rebuilt, which drops their state, because their coefficients depend on
// the rate.
void LiveEngine::setSampleRate(double sampleRate) {
  gate = NoiseGate(sampleRate);
  mute = GainRamp(sampleRate);
}

// Each field is stored separately, so a reader on another thread may briefly see old and new
// fields mixed.
void LiveEngine::setSwitches(const LiveSwitches& switches) {
  tunerOn.store(switches.tuner, std::memory_order_relaxed);
  gateOn.store(switches.gate, std::memory_order_relaxed);
  gateThreshold.store(switches.gateThresholdDb, std::memory_order_relaxed);
  muteOn.store(switches.mute, std::memory_order_relaxed);
  referenceA4.store(switches.referenceA4, std::memory_order_relaxed);
}

LiveSwitches LiveEngine::switches() const {
  LiveSwitches switches;
  switches.tuner = tunerOn.load(std::memory_order_relaxed);
  switches.gate = gateOn.load(std::memory_order_relaxed);
  switches.gateThresholdDb = gateThreshold.load(std::memory_order_relaxed);
  switches.mute = muteOn.load(std::memory_order_relaxed);
  switches.referenceA4 = referenceA4.load(std::memory_order_relaxed);
  return switches;
}

bool LiveEngine::applySwitch(const MidiAction& action) {
  // A controller value is treated as on from 0.5 up.
  const bool on = action.value >= 0.5f;
  switch (action.kind) {
    case MidiAction::Kind::tuner:
      tunerOn.store(on, std::memory_order_relaxed);
      return true;
    case MidiAction::Kind::gate:
      gateOn.store(on, std::memory_order_relaxed);
      return true;
    case MidiAction::Kind::mute:
      muteOn.store(on, std::memory_order_relaxed);
      return true;
    case MidiAction::Kind::gateThreshold: {
      // The 0 to 1 value spans the controller range; for example, 0.5 gives -90 + 70 × 0.5 = -55
      // dB.
      const double dB = controllerGateLow + (controllerGateHigh - controllerGateLow) * action.value;
      // Whole decibels, as a pedal's steps would be shown.
      gateThreshold.store(std::round(dB), std::memory_order_relaxed);
      return true;
    }
    default:
      return false;
  }
}

void LiveEngine::attach(jack_client_t* jackClient, const LivePorts& livePorts) {
  client = jackClient;
  ports = livePorts;
}

void LiveEngine::restartCount() { processedFrames.store(0, std::memory_order_relaxed); }

// Always returns 0, so JACK keeps the client running.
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
  // The first cycle after restartCount() records the frame time that firstFrameTime() reports.
  if (processedFrames.load(std::memory_order_relaxed) == 0)
    firstFrame.store(jack_last_frame_time(client), std::memory_order_relaxed);

  void* midiBuffer = jack_port_get_buffer(ports.midi, frames);
  const jack_nframes_t events = jack_midi_get_event_count(midiBuffer);
  // Every MIDI event is handled before the audio, so all of them take effect from the cycle's
  // first sample.
  for (jack_nframes_t i = 0; i < events; ++i) {
    jack_midi_event_t event;
    // An event that cannot be read is skipped.
    if (jack_midi_event_get(&event, midiBuffer, i) == 0) takeMidi(event.buffer, event.size);
  }

  float* inputs[2];
  float* outputs[2];
  for (int c = 0; c < 2; ++c) {
    inputs[c] = static_cast<float*>(jack_port_get_buffer(ports.inputs[c], frames));
    outputs[c] = static_cast<float*>(jack_port_get_buffer(ports.outputs[c], frames));
  }
  processAudio(inputs, outputs, frames);
}

void LiveEngine::takeMidi(const std::uint8_t* message, std::size_t size) {
  // Switch actions take effect in this cycle. Program and parameter actions go to the queue for
  // the control thread.
  if (const std::optional<MidiAction> action = midiMap.actionFor(message, size))
    if (!applySwitch(*action)) actions.push(*action);
}

void LiveEngine::processAudio(float** inputs, float** outputs, jack_nframes_t frames) {
  float peak = 0.0f;
  // The peak is taken from the raw input, before the gate and the plug-in.
  for (int c = 0; c < 2; ++c)
    for (jack_nframes_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(inputs[c][i]));
  const bool tuning = tunerOn.load(std::memory_order_relaxed);
  // Only the left input goes to the tuner.
  if (tuning && tunerInput != nullptr) tunerInput->write(inputs[0], frames);
  // The gate picks up the latest switch and threshold every cycle.
  gate.set(gateOn.load(std::memory_order_relaxed), gateThreshold.load(std::memory_order_relaxed));
  runPlugin(inputs, outputs, frames);
  gateShut.store(!gate.bypassed() && gate.closed(), std::memory_order_relaxed);
  if (liveCabinet != nullptr) {
    // The cabinet takes at most largestPeriod frames per call, so longer cycles go through in
    // pieces.
    for (jack_nframes_t done = 0; done < frames;) {
      const auto piece = std::min<jack_nframes_t>(frames - done, LiveCabinet::largestPeriod);
      liveCabinet->process(outputs[0] + done, outputs[1] + done, static_cast<int>(piece));
      done += piece;
    }
  }

  // Silent while muted, or while tuning unless the tuner lets the sound through.
  mute.setSilent(muteOn.load(std::memory_order_relaxed) || (tuning && !tunerThru));
  mute.process(outputs[0], outputs[1], static_cast<int>(frames));
  float outPeak = 0.0f;
  for (int c = 0; c < 2; ++c)
    for (jack_nframes_t i = 0; i < frames; ++i) outPeak = std::max(outPeak, std::fabs(outputs[c][i]));

  // The peaks since the control thread last looked.
  raisePeak(inputPeak, peak);
  raisePeak(meterInput, peak);
  raisePeak(meterOutput, outPeak);
  // The clip flag is set by the input reaching full scale, not by the output.
  if (peak >= 1.0f) clipped.store(true, std::memory_order_relaxed);
  // The count only grows, so it reaches zero again only through restartCount().
  processedFrames.fetch_add(frames, std::memory_order_relaxed);
}

void LiveEngine::runPlugin(float** inputs, float** outputs, jack_nframes_t frames) {
  // While gate.bypassed() holds, the plug-in reads JACK's input buffers directly and nothing is
  // copied.
  if (gate.bypassed()) {
    effect.processReplacing(&effect, inputs, outputs, static_cast<VstInt32>(frames));
    return;
  }
  // JACK's input buffers are read-only: the gated input goes to our own.
  for (jack_nframes_t done = 0; done < frames;) {
    // The pieces are limited by the fixed gated buffers; for example, 2500 frames go through as
    // 1024, 1024 and 452.
    const auto piece = std::min<jack_nframes_t>(frames - done, gatedPiece);
    const float* in[2] = {inputs[0] + done, inputs[1] + done};
    float* gatedIn[2] = {gated[0], gated[1]};
    float* out[2] = {outputs[0] + done, outputs[1] + done};
    gate.process(in, gatedIn, static_cast<int>(piece));
    effect.processReplacing(&effect, gatedIn, out, static_cast<VstInt32>(piece));
    done += piece;
  }
}

}  // namespace tamzor::play
