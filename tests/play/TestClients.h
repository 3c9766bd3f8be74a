// SPDX-License-Identifier: GPL-3.0-or-later
// The test's own JACK clients: a source that plays a known stereo signal
// from a chosen JACK frame on (and sends MIDI), and a recorder that keeps
// what its inputs receive over the same frames. Sources and recorders are
// separate clients, so that play sits between them in JACK's graph and all
// three run in the same cycle.
#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace playtest {

class TestClient {
public:
  TestClient() = default;
  virtual ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // Closes the client; each derived class closes it in its destructor,
  // before its own members (which the callback uses) go away.
  void close();
  jack_client_t* handle() const { return client; }
  // The JACK frame time now (an estimate between cycles).
  jack_nframes_t frameNow() const { return jack_frame_time(client); }
  bool lost() const { return shutDown.load(); }
  // Full port name "client:port".
  std::string port(const std::string& shortName) const;

protected:
  bool open(const std::string& server, const std::string& name);
  bool activate();
  virtual void process(jack_nframes_t frames) = 0;

  jack_client_t* client = nullptr;

private:
  static int onProcess(jack_nframes_t frames, void* self);
  static void onShutdown(void* self);
  std::atomic<bool> shutDown{false};
};

class SignalSource : public TestClient {
public:
  ~SignalSource() override { close(); }
  // Ports out_1, out_2 and midi_out.
  bool open(const std::string& server, const std::string& name = "test-source");
  // The signal to play from frame `start` on (set before that frame comes).
  // Sample i goes out at frame start + i; or, `inOrder`, as the i-th sample
  // played from there on, so that a cycle the server skips (as when its
  // period changes) skips no sample.
  void play(const std::vector<float>& left, const std::vector<float>& right, jack_nframes_t start,
            bool inOrder = false);
  // Sends a MIDI message of up to three bytes in the next cycle.
  void sendMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0, int size = 3);
  // Playing in order: the signal's sample that went out first in the cycle
  // that sent the latest message (-1 before the signal began, or none sent).
  long long lastMessageSample() const { return messageSample.load(); }

private:
  void process(jack_nframes_t frames) override;

  jack_port_t* outputs[2] = {nullptr, nullptr};
  jack_port_t* midi = nullptr;
  std::vector<float> signal[2];
  std::atomic<bool> armed{false};
  jack_nframes_t startFrame = 0;
  bool sequential = false;
  std::size_t played = 0;
  std::array<std::array<std::uint8_t, 4>, 64> messages{};
  std::atomic<int> messagesWritten{0};
  int messagesSent = 0;
  std::atomic<long long> messageSample{-1};
};

class Recorder : public TestClient {
public:
  ~Recorder() override { close(); }
  // `channels` inputs named in_1 ... in_N.
  bool open(const std::string& server, int channels, const std::string& name = "test-recorder");
  // Records `frames` frames from frame `start` on (set before that frame
  // comes); `inOrder`, in the order the cycles bring them (see SignalSource).
  void record(jack_nframes_t start, std::size_t frames, bool inOrder = false);
  bool done() const { return recorded.load() >= length; }
  const std::vector<float>& channel(int c) const { return recordings[static_cast<std::size_t>(c)]; }

private:
  void process(jack_nframes_t frames) override;

  std::vector<jack_port_t*> inputs;
  std::vector<std::vector<float>> recordings;
  std::atomic<bool> armed{false};
  jack_nframes_t startFrame = 0;
  std::size_t length = 0;
  bool sequential = false;
  std::atomic<std::size_t> recorded{0};
};

}  // namespace playtest
