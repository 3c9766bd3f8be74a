// SPDX-License-Identifier: GPL-3.0-or-later
// The JACK client: opens it on the user's default server (JACK_DEFAULT_SERVER
// is honoured by libjack itself; no server is ever started), registers the
// ports in_1, in_2, out_1, out_2 and midi_in, wires the callbacks and makes,
// remembers and restores connections.
//
// Once the server goes away, lost() turns true (from JACK's own thread); the
// control thread then closes the client and opens a new one when a server is
// back, reconnecting what was connected before.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/cli/commands/Failure.h"
#include "host/play/LiveEngine.h"

namespace tamzor::play {

// Our port (short name) and the other end (full name).
using Connection = std::pair<std::string, std::string>;

class JackClient {
public:
  // Opens the client and registers its ports. Fails with ExitCode::server
  // when no server answers.
  static cli::Outcome<std::unique_ptr<JackClient>> open(const std::string& name);
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // Hands the ports and callbacks to the engine and starts processing.
  cli::Status start(LiveEngine& engine);
  // The server went away, or its sample rate changed (which needs the
  // plug-in and the cabinet set up again, as for a new server).
  bool lost() const { return shutDown.load(std::memory_order_relaxed); }
  bool rateChanged() const { return newRate.load(std::memory_order_relaxed); }

  jack_client_t* handle() const { return client; }
  std::string name() const;
  int sampleRate() const;
  int period() const;
  float dspLoad() const;
  unsigned long xruns() const { return xrunCount.load(std::memory_order_relaxed); }
  // The latency from the capture ports feeding in_1 to the playback ports
  // out_1 feeds, in frames, as JACK reports them (0 when unconnected).
  unsigned int captureLatency() const;
  unsigned int playbackLatency() const;
  // What our own processing adds (the plug-in's and the cabinet's delay),
  // reported to JACK for the ports' latency ranges.
  void setOwnLatency(unsigned int frames);

  // The default connections: the first physical capture port to both inputs,
  // the outputs to the first two physical playback ports; or the ports named.
  // A port that does not exist is a usage failure.
  cli::Status connectInputs(const std::vector<std::string>& named);
  cli::Status connectOutputs(const std::vector<std::string>& named);

  // Whether any connection in the graph changed since the last look.
  bool takeConnectionChange() { return connectionChanged.exchange(false, std::memory_order_relaxed); }
  // Every connection of our ports now.
  std::set<Connection> connections() const;
  // Makes those of `wanted` that are missing and possible now; returns those
  // still missing.
  std::set<Connection> restore(const std::set<Connection>& wanted);

private:
  JackClient() = default;
  jack_port_t* portNamed(const std::string& shortName) const;
  cli::Status connect(jack_port_t* ours, const std::string& other);
  static void onShutdown(jack_status_t code, const char* reason, void* self);
  static int onXrun(void* self);
  static int onSampleRate(jack_nframes_t rate, void* self);
  static void onConnect(jack_port_id_t, jack_port_id_t, int, void* self);
  static void onLatency(jack_latency_callback_mode_t mode, void* self);

  jack_client_t* client = nullptr;
  LivePorts ports;
  std::atomic<bool> shutDown{false};
  std::atomic<bool> newRate{false};
  std::atomic<bool> connectionChanged{false};
  jack_nframes_t openedRate = 0;
  std::atomic<unsigned long> xrunCount{0};
  std::atomic<unsigned int> ownLatency{0};
};

}  // namespace tamzor::play
