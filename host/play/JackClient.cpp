// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/JackClient.h"

#include <jack/midiport.h>

#include <cstring>

namespace tamzor::play {

namespace {

// portNamed and connections use these same arrays, so the names registered and the names looked up
// always agree.
constexpr const char* inputNames[2] = {"in_1", "in_2"};
constexpr const char* outputNames[2] = {"out_1", "out_2"};
constexpr const char* midiName = "midi_in";

// The names of the ports matching the flags, first to last (jack_get_ports's order).
std::vector<std::string> portsWith(jack_client_t* client, const char* type, unsigned long flags) {
  std::vector<std::string> names;
  // jack_get_ports returns null when nothing matches, leaving the list empty; otherwise the array
  // is copied and then released with jack_free.
  if (const char** found = jack_get_ports(client, nullptr, type, flags)) {
    for (const char** name = found; *name != nullptr; ++name) names.emplace_back(*name);
    jack_free(found);
  }
  return names;
}

}  // namespace

// JackNoStartServer makes a missing server a failure rather than a start. Any early return
// destroys `self`, whose destructor closes the client. The callbacks receive this object's
// address, which stays valid after the unique_ptr moves to the caller.
cli::Outcome<std::unique_ptr<JackClient>> JackClient::open(const std::string& name) {
  // Constructed with new because the constructor is private to this class.
  std::unique_ptr<JackClient> self(new JackClient());
  jack_status_t status{};
  self->client = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (self->client == nullptr) {
    // Either server flag means no server answered; any other status is reported in hex, without
    // leading zeros.
    if ((status & JackServerFailed) != 0 || (status & JackServerError) != 0)
      return cli::Failure{cli::ExitCode::server, "no JACK server is running"};
    return cli::Failure{
        cli::ExitCode::server, "cannot open a JACK client named " + cli::quoted(name) + " (status 0x" + [&] {
          char hex[16];
          std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(status));
          return std::string(hex);
        }() + ")"};
  }
  jack_client_t* client = self->client;
  // All five ports are registered before any is checked; on a refusal the destructor's
  // jack_client_close also drops those that were registered.
  for (int c = 0; c < 2; ++c) {
    self->ports.inputs[c] = jack_port_register(client, inputNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    self->ports.outputs[c] = jack_port_register(client, outputNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  }
  self->ports.midi = jack_port_register(client, midiName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  for (int c = 0; c < 2; ++c)
    if (self->ports.inputs[c] == nullptr || self->ports.outputs[c] == nullptr)
      return cli::Failure{cli::ExitCode::server, "the JACK server refused to register the audio ports"};
  if (self->ports.midi == nullptr)
    return cli::Failure{cli::ExitCode::server, "the JACK server refused to register the MIDI port"};

  // Kept for onSampleRate, so that a callback reporting the rate the client opened with is not
  // taken as a change.
  self->openedRate = jack_get_sample_rate(client);
  jack_set_xrun_callback(client, onXrun, self.get());
  jack_set_latency_callback(client, onLatency, self.get());
  jack_set_sample_rate_callback(client, onSampleRate, self.get());
  jack_set_port_connect_callback(client, onConnect, self.get());
  jack_on_info_shutdown(client, onShutdown, self.get());
  return self;
}

// The engine gets the ports before the process callback is set, and both happen before
// jack_activate, as JACK calls the process callback only once the client is active. The engine is
// passed as a raw pointer and must outlive the client's processing.
cli::Status JackClient::start(LiveEngine& engine) {
  engine.attach(client, ports);
  engine.restartCount();
  jack_set_process_callback(client, LiveEngine::processCallback, &engine);
  jack_set_buffer_size_callback(client, LiveEngine::periodCallback, &engine);
  if (jack_activate(client) != 0) return cli::Failure{cli::ExitCode::server, "the JACK server refused to activate"};
  return std::nullopt;
}

// client is null only when jack_client_open failed; closing it stops the callbacks and releases
// the ports.
JackClient::~JackClient() {
  if (client != nullptr) jack_client_close(client);
}

std::string JackClient::name() const { return jack_get_client_name(client); }
int JackClient::sampleRate() const { return static_cast<int>(jack_get_sample_rate(client)); }
int JackClient::period() const { return static_cast<int>(jack_get_buffer_size(client)); }
float JackClient::dspLoad() const { return jack_cpu_load(client); }

// Reads only in_1's range and returns its maximum: a range of {64, 128} gives 128.
unsigned int JackClient::captureLatency() const {
  jack_latency_range_t range{};
  jack_port_get_latency_range(ports.inputs[0], JackCaptureLatency, &range);
  return range.max;
}

unsigned int JackClient::playbackLatency() const {
  jack_latency_range_t range{};
  jack_port_get_latency_range(ports.outputs[0], JackPlaybackLatency, &range);
  return range.max;
}

// The value is stored before the recompute, because the recompute leads JACK to call onLatency,
// which reads it.
void JackClient::setOwnLatency(unsigned int frames) {
  ownLatency.store(frames, std::memory_order_relaxed);
  jack_recompute_total_latencies(client);
}

// Example in capture mode: in_1 reports {256, 256} and own is 64, so out_1 is given {320, 320}; in
// playback mode the same sum runs from out_c to in_c.
void JackClient::onLatency(jack_latency_callback_mode_t mode, void* opaque) {
  auto& self = *static_cast<JackClient*>(opaque);
  const unsigned int own = self.ownLatency.load(std::memory_order_relaxed);
  // Capture latency flows from the inputs to the outputs, playback latency
  // from the outputs back to the inputs; each gains our own delay.
  jack_port_t* const* from = mode == JackCaptureLatency ? self.ports.inputs : self.ports.outputs;
  jack_port_t* const* to = mode == JackCaptureLatency ? self.ports.outputs : self.ports.inputs;
  for (int c = 0; c < 2; ++c) {
    jack_latency_range_t range{};
    jack_port_get_latency_range(from[c], mode, &range);
    range.min += own;
    range.max += own;
    jack_port_set_latency_range(to[c], mode, &range);
  }
}

// Runs on JACK's thread and only sets the flag that lost() reports to the control thread.
void JackClient::onShutdown(jack_status_t, const char*, void* self) {
  static_cast<JackClient*>(self)->shutDown.store(true, std::memory_order_relaxed);
}

// Sets the flag only for a rate other than openedRate; nothing here clears it again.
int JackClient::onSampleRate(jack_nframes_t rate, void* opaque) {
  auto& self = *static_cast<JackClient*>(opaque);
  if (rate != self.openedRate) self.newRate.store(true, std::memory_order_relaxed);
  return 0;
}

// Any connect or disconnect in the graph sets the flag, not only those involving our ports;
// takeConnectionChange clears it.
void JackClient::onConnect(jack_port_id_t, jack_port_id_t, int, void* self) {
  static_cast<JackClient*>(self)->connectionChanged.store(true, std::memory_order_relaxed);
}

int JackClient::onXrun(void* self) {
  static_cast<JackClient*>(self)->xrunCount.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

// Unknown short names give null, which restore counts as a connection still missing.
jack_port_t* JackClient::portNamed(const std::string& shortName) const {
  for (int c = 0; c < 2; ++c) {
    if (shortName == inputNames[c]) return ports.inputs[c];
    if (shortName == outputNames[c]) return ports.outputs[c];
  }
  return shortName == midiName ? ports.midi : nullptr;
}

// jack_connect takes an output as source and an input as destination, so when our port is an input
// the other port is the source. EEXIST counts as success, so connecting a pair that is already
// connected is no error.
cli::Status JackClient::connect(jack_port_t* ours, const std::string& other) {
  jack_port_t* otherPort = jack_port_by_name(client, other.c_str());
  if (otherPort == nullptr) return cli::usageFailure("there is no JACK port " + cli::quoted(other));
  const bool ourInput = (jack_port_flags(ours) & JackPortIsInput) != 0;
  const char* source = ourInput ? other.c_str() : jack_port_name(ours);
  const char* destination = ourInput ? jack_port_name(ours) : other.c_str();
  const int result = jack_connect(client, source, destination);
  if (result != 0 && result != EEXIST)
    return cli::usageFailure("cannot connect " + cli::quoted(source) + " to " + cli::quoted(destination));
  return std::nullopt;
}

// With no names, the first physical capture port feeds both inputs; one name feeds both, two feed
// in_1 and in_2, and any further names are ignored. sources is never empty here, so size() - 1
// cannot wrap.
cli::Status JackClient::connectInputs(const std::vector<std::string>& named) {
  std::vector<std::string> sources = named;
  if (sources.empty()) {
    const std::vector<std::string> capture =
        portsWith(client, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    if (capture.empty()) return cli::usageFailure("the JACK server has no physical capture port to play from");
    sources = {capture[0]};
  }
  // A guitar is mono: one port feeds both inputs.
  for (int c = 0; c < 2; ++c)
    if (cli::Status failed = connect(ports.inputs[c], sources[std::min<std::size_t>(c, sources.size() - 1)]))
      return failed;
  return std::nullopt;
}

// With no names, every physical playback port is listed but only the first two are used: ports A,
// B, C give out_1 to A and out_2 to B, and a single port receives both outputs.
cli::Status JackClient::connectOutputs(const std::vector<std::string>& named) {
  std::vector<std::string> destinations = named;
  if (destinations.empty()) {
    destinations = portsWith(client, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    if (destinations.empty()) return cli::usageFailure("the JACK server has no physical playback port to play to");
  }
  for (int c = 0; c < 2; ++c)
    if (cli::Status failed = connect(ports.outputs[c], destinations[std::min<std::size_t>(c, destinations.size() - 1)]))
      return failed;
  return std::nullopt;
}

// Pairs of our short name and the other end's full name; the set keeps them sorted, and a port
// with no connections yields a null list and adds nothing.
std::set<Connection> JackClient::connections() const {
  std::set<Connection> all;
  for (const char* shortName : {inputNames[0], inputNames[1], outputNames[0], outputNames[1], midiName}) {
    if (const char** others = jack_port_get_all_connections(client, portNamed(shortName))) {
      for (const char** other = others; *other != nullptr; ++other) all.emplace(shortName, *other);
      jack_free(others);
    }
  }
  return all;
}

// Connections already present are skipped; a pair whose short name is unknown, or whose connect
// fails (for instance, the other port does not exist yet), is returned as missing.
std::set<Connection> JackClient::restore(const std::set<Connection>& wanted) {
  std::set<Connection> missing;
  const std::set<Connection> present = connections();
  for (const Connection& connection : wanted) {
    if (present.count(connection) != 0) continue;
    jack_port_t* ours = portNamed(connection.first);
    if (ours == nullptr || connect(ours, connection.second)) missing.insert(connection);
  }
  return missing;
}

}  // namespace tamzor::play
