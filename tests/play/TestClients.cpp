// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestClients.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cstring>

namespace playtest {

namespace {

// Frames from `start` to `frame`, negative before it (JACK's frame times wrap).
long long offset(jack_nframes_t frame, jack_nframes_t start) {
  // The unsigned difference is reread as signed: with frame 3 and start 10 it wraps to 0xFFFFFFF9,
  // which becomes -7; with start 0xFFFFFFFE and frame 5 it becomes 7.
  return static_cast<long long>(static_cast<std::int32_t>(frame - start));
}

}  // namespace

TestClient::~TestClient() { close(); }

// The pointer is cleared so that a second call, from the base destructor after the derived one,
// does nothing.
void TestClient::close() {
  if (client != nullptr) jack_client_close(client);
  client = nullptr;
}

bool TestClient::open(const std::string& server, const std::string& name) {
  jack_status_t status{};
  // JackNoStartServer makes opening fail instead of starting a server, and JackServerName sends
  // the client to the named test server.
  client = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                            server.c_str());
  if (client == nullptr) return false;
  // Both callbacks get this object and are registered before activation; onProcess forwards each
  // cycle to the derived process().
  jack_set_process_callback(client, onProcess, this);
  jack_on_shutdown(client, onShutdown, this);
  return true;
}

bool TestClient::activate() { return jack_activate(client) == 0; }

std::string TestClient::port(const std::string& shortName) const {
  return std::string(jack_get_client_name(client)) + ":" + shortName;
}

// It always returns 0, so JACK never drops the client because of a callback result.
int TestClient::onProcess(jack_nframes_t frames, void* self) {
  static_cast<TestClient*>(self)->process(frames);
  return 0;
}

void TestClient::onShutdown(void* self) { static_cast<TestClient*>(self)->shutDown.store(true); }

bool SignalSource::open(const std::string& server, const std::string& name) {
  if (!TestClient::open(server, name)) return false;
  outputs[0] = jack_port_register(client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  outputs[1] = jack_port_register(client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  midi = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  // Activation happens only when all three ports registered; otherwise the short-circuit skips it
  // and open fails.
  return outputs[0] != nullptr && outputs[1] != nullptr && midi != nullptr && activate();
}

void SignalSource::play(const std::vector<float>& left, const std::vector<float>& right, jack_nframes_t start,
                        bool inOrder) {
  // process() reads armed at the start of each cycle and outputs zeros while it is false, so the
  // fields are replaced between these two stores.
  armed.store(false);
  signal[0] = left;
  signal[1] = right;
  startFrame = start;
  sequential = inOrder;
  played = 0;
  armed.store(true);
}

void SignalSource::sendMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int size) {
  const int index = messagesWritten.load();
  messages[static_cast<std::size_t>(index) % messages.size()] = {status, data1, data2, static_cast<std::uint8_t>(size)};
  // The count is raised only after the slot is filled, and process() sends only slots below that
  // count.
  messagesWritten.store(index + 1);
}

void SignalSource::process(jack_nframes_t frames) {
  const jack_nframes_t now = jack_last_frame_time(client);
  const bool playing = armed.load();
  const bool begun = playing && offset(now, startFrame) >= 0;
  for (int c = 0; c < 2; ++c) {
    auto* out = static_cast<float*>(jack_port_get_buffer(outputs[c], frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
      // For example, with start 1000 and a cycle beginning at frame 990, frame-based playing puts
      // sample 0 at i = 10, while in-order playing stays silent this cycle and begins at sample 0
      // in the next.
      const long long at = sequential ? (begun ? static_cast<long long>(played + i) : -1) : offset(now + i, startFrame);
      const auto& samples = signal[c];
      out[i] = playing && at >= 0 && at < static_cast<long long>(samples.size()) ? samples[static_cast<std::size_t>(at)]
                                                                                 : 0.0f;
    }
  }
  // This is taken before played advances, so a message stamps the first signal sample of the cycle
  // that sends it.
  const std::size_t cycleStart = played;
  if (begun) played += frames;
  void* midiBuffer = jack_port_get_buffer(midi, frames);
  jack_midi_clear_buffer(midiBuffer);
  const int written = messagesWritten.load();
  if (messagesSent < written) messageSample.store(begun ? static_cast<long long>(cycleStart) : -1);
  // Each message goes at the next frame offset, so event times increase and at most `frames`
  // messages leave per cycle; the rest wait for later cycles.
  for (jack_nframes_t time = 0; messagesSent < written && time < frames; ++messagesSent, ++time) {
    const auto& message = messages[static_cast<std::size_t>(messagesSent) % messages.size()];
    // Byte 3 holds the size, so shorter messages send only their first one or two bytes.
    jack_midi_event_write(midiBuffer, time, message.data(), message[3]);
  }
}

bool Recorder::open(const std::string& server, int channels, const std::string& name) {
  if (!TestClient::open(server, name)) return false;
  for (int c = 0; c < channels; ++c) {
    const std::string portName = "in_" + std::to_string(c + 1);
    inputs.push_back(jack_port_register(client, portName.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    if (inputs.back() == nullptr) return false;
  }
  recordings.resize(inputs.size());
  return activate();
}

void Recorder::record(jack_nframes_t start, std::size_t frames, bool inOrder) {
  armed.store(false);
  // Each channel is refilled with zeros, so frames no cycle reaches read as silence.
  for (auto& recording : recordings) recording.assign(frames, 0.0f);
  startFrame = start;
  length = frames;
  sequential = inOrder;
  recorded.store(0);
  armed.store(true);
}

void Recorder::process(jack_nframes_t frames) {
  if (!armed.load()) return;
  const jack_nframes_t now = jack_last_frame_time(client);
  const std::size_t before = recorded.load();
  const bool begun = offset(now, startFrame) >= 0;
  std::size_t last = before;
  for (std::size_t c = 0; c < inputs.size(); ++c) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(inputs[c], frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
      const long long at = sequential ? (begun ? static_cast<long long>(before + i) : -1) : offset(now + i, startFrame);
      // Frames before the start or past `length` are dropped, so the recording never grows.
      if (at < 0 || at >= static_cast<long long>(length)) continue;
      recordings[c][static_cast<std::size_t>(at)] = in[i];
      last = std::max(last, static_cast<std::size_t>(at) + 1);
    }
  }
  // recorded is one past the highest index written in any channel; done() compares it with length.
  recorded.store(last);
}

}  // namespace playtest
