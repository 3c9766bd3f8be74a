// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapTestHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/SharedLibrary.h"

namespace claptest {

namespace {

// True while an AudioThreadScope is alive on this thread. isAudioThread reports it, and record
// counts calls made while it is set. Being thread_local, it never reads true on any other thread.
thread_local bool audioThread = false;

// The constructor stores the ClapTestHost in host_data, so each callback can recover its host.
ClapTestHost& hostOf(const clap_host_t* host) { return *static_cast<ClapTestHost*>(host->host_data); }

// Owns the events that list reads. fillInput points list.ctx at this object, so a copy or move
// made after filling would still read the old one.
struct InputList {
  std::vector<clap_event_param_value_t> events;
  clap_input_events_t list{};
};

std::uint32_t CLAP_ABI inputSize(const clap_input_events_t* list) {
  return static_cast<std::uint32_t>(static_cast<const InputList*>(list->ctx)->events.size());
}

// An index past the end gives nullptr instead of reading out of bounds.
const clap_event_header_t* CLAP_ABI inputGet(const clap_input_events_t* list, std::uint32_t index) {
  const auto& events = static_cast<const InputList*>(list->ctx)->events;
  return index < events.size() ? &events[index].header : nullptr;
}

// Copies the plug-in's event into the vector at ctx. It refuses a null event, and it refuses once
// the vector is full, so pushing never reallocates and callers must reserve the room. Value events
// carry id and value, gesture events only the id; other types get only type and time set here.
bool CLAP_ABI outputPush(const clap_output_events_t* list, const clap_event_header_t* event) {
  auto& events = *static_cast<std::vector<OutEvent>*>(list->ctx);
  if (event == nullptr || events.size() == events.capacity()) return false;
  OutEvent out;
  out.type = event->type;
  out.time = event->time;
  if (event->type == CLAP_EVENT_PARAM_VALUE) {
    const auto* change = reinterpret_cast<const clap_event_param_value_t*>(event);
    out.id = change->param_id;
    out.value = change->value;
  } else if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END) {
    out.id = reinterpret_cast<const clap_event_param_gesture_t*>(event)->param_id;
  }
  events.push_back(out);
  return true;
}

// Builds one value event per Change. Note, port, channel and key are all -1, so each value applies
// to the parameter as a whole. Clearing first lets the same InputList be refilled.
void fillInput(InputList& input, std::span<const Change> changes) {
  input.events.clear();
  for (const Change& change : changes) {
    clap_event_param_value_t event{};
    event.header.size = sizeof event;
    event.header.time = change.time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.param_id = change.id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = change.value;
    input.events.push_back(event);
  }
  input.list.ctx = &input;
  input.list.size = inputSize;
  input.list.get = inputGet;
}

// Shared by save and load. out collects written bytes, while in and at track reading. piece caps
// each transfer, and failReading makes reads fail once some bytes have been read.
struct Stream {
  std::vector<std::uint8_t>* out = nullptr;
  std::span<const std::uint8_t> in;
  std::size_t at = 0;
  std::size_t piece = SIZE_MAX;
  bool failReading = false;
};

// Takes at most piece bytes per call and returns that count, so the plug-in must loop. With piece
// 7, a 20-byte write takes 7 and returns 7.
std::int64_t CLAP_ABI streamWrite(const clap_ostream_t* stream, const void* buffer, std::uint64_t size) {
  auto& s = *static_cast<Stream*>(stream->ctx);
  const std::size_t take = std::min<std::uint64_t>(size, s.piece);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  s.out->insert(s.out->end(), bytes, bytes + take);
  return static_cast<std::int64_t>(take);
}

std::int64_t CLAP_ABI streamRead(const clap_istream_t* stream, void* buffer, std::uint64_t size) {
  auto& s = *static_cast<Stream*>(stream->ctx);
  // The first read still succeeds, so the failure comes partway through, once at has moved past 0.
  if (s.failReading && s.at > 0) return -1;
  // give is the smallest of the request, the piece and the bytes left. At the end of input it is
  // 0.
  const std::size_t give = std::min<std::uint64_t>({size, s.piece, s.in.size() - s.at});
  if (give > 0) std::memcpy(buffer, s.in.data() + s.at, give);
  s.at += give;
  return static_cast<std::int64_t>(give);
}

}  // namespace

// The previous flag is saved and restored on destruction, so nested scopes leave it correct.
AudioThreadScope::AudioThreadScope() : previous(audioThread) { audioThread = true; }
AudioThreadScope::~AudioThreadScope() { audioThread = previous; }

// ---- Module ----

std::unique_ptr<ClapModule> ClapModule::load(const std::string& path, std::string& error) {
  const tamzor::host::OpenedLibrary opened = tamzor::host::openLibrary(path, true);
  if (opened.handle == nullptr) {
    error = opened.error;
    return nullptr;
  }
  // On the failure returns below, module is dropped, and its destructor calls deinit only if
  // entry_ is set and closes the library.
  std::unique_ptr<ClapModule> module(new ClapModule());
  module->library = opened.handle;
  module->entry_ = static_cast<const clap_plugin_entry_t*>(tamzor::host::findSymbol(opened.handle, "clap_entry"));
  if (module->entry_ == nullptr) {
    error = "no clap_entry";
    return nullptr;
  }
  if (!module->entry_->init(path.c_str())) {
    // entry_ is cleared so the destructor does not call deinit after a failed init.
    module->entry_ = nullptr;
    error = "clap_entry.init failed";
    return nullptr;
  }
  module->factory_ = static_cast<const clap_plugin_factory_t*>(module->entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
  if (module->factory_ == nullptr) {
    error = "no plug-in factory";
    return nullptr;
  }
  return module;
}

ClapModule::~ClapModule() {
  // deinit runs before the library closes, because the entry's code lives in that library.
  if (entry_ != nullptr) entry_->deinit();
  if (library != nullptr) tamzor::host::closeLibrary(library);
}

// ---- Host extensions ----

struct HostEntries {
  // Static callbacks for clap_host_t and the extension tables. Each records its call with two
  // flags: whether it must come from the main thread, and whether it must stay off the audio
  // thread.
  static const void* CLAP_ABI getExtension(const clap_host_t* host, const char* id);
  static void CLAP_ABI requestRestart(const clap_host_t* host) { hostOf(host).record("request_restart", false, false); }
  static void CLAP_ABI requestProcess(const clap_host_t* host) { hostOf(host).record("request_process", false, false); }
  static void CLAP_ABI requestCallback(const clap_host_t* host) {
    hostOf(host).record("request_callback", false, false);
  }
  static void CLAP_ABI rescan(const clap_host_t* host, std::uint32_t flags) {
    hostOf(host).record("rescan " + std::to_string(flags), true, true);
  }
  static void CLAP_ABI clear(const clap_host_t* host, clap_id id, std::uint32_t) {
    hostOf(host).record("clear " + std::to_string(id), true, true);
  }
  static void CLAP_ABI requestFlush(const clap_host_t* host) { hostOf(host).record("request_flush", false, true); }
  static void CLAP_ABI markDirty(const clap_host_t* host) { hostOf(host).record("mark_dirty", true, true); }
  static void CLAP_ABI resizeHintsChanged(const clap_host_t* host) {
    hostOf(host).record("resize_hints_changed", false, false);
  }
  static bool CLAP_ABI requestResize(const clap_host_t* host, std::uint32_t width, std::uint32_t height) {
    hostOf(host).record("request_resize " + std::to_string(width) + "x" + std::to_string(height), false, false);
    // Resize, show and hide requests are recorded and always refused.
    return false;
  }
  static bool CLAP_ABI requestShow(const clap_host_t* host) {
    hostOf(host).record("request_show", false, false);
    return false;
  }
  static bool CLAP_ABI requestHide(const clap_host_t* host) {
    hostOf(host).record("request_hide", false, false);
    return false;
  }
  static void CLAP_ABI closed(const clap_host_t* host, bool) { hostOf(host).record("closed", false, false); }
  static bool CLAP_ABI registerTimer(const clap_host_t* host, std::uint32_t period, clap_id* id) {
    ClapTestHost& self = hostOf(host);
    self.record("register_timer " + std::to_string(period), true, true);
    // The call is recorded before the null check, so it appears in calls() even when id is null.
    if (id == nullptr) return false;
    std::lock_guard lock(self.mutex);
    *id = self.nextTimer++;
    self.timers.push_back(*id);
    return true;
  }
  static bool CLAP_ABI unregisterTimer(const clap_host_t* host, clap_id id) {
    ClapTestHost& self = hostOf(host);
    self.record("unregister_timer", true, true);
    std::lock_guard lock(self.mutex);
    const auto found = std::find(self.timers.begin(), self.timers.end(), id);
    // An unknown or already removed id gives false.
    if (found == self.timers.end()) return false;
    self.timers.erase(found);
    return true;
  }
  static bool CLAP_ABI isMainThread(const clap_host_t* host) {
    // The main thread is the one that constructed this host.
    return std::this_thread::get_id() == hostOf(host).mainThread;
  }
  static bool CLAP_ABI isAudioThread(const clap_host_t*) { return audioThread; }
  static void CLAP_ABI latencyChanged(const clap_host_t* host) { hostOf(host).record("latency_changed", true, true); }
};

namespace {

// Static tables, so the pointers getExtension hands out stay valid for the whole run.
const clap_host_params_t kHostParams = {HostEntries::rescan, HostEntries::clear, HostEntries::requestFlush};
const clap_host_state_t kHostState = {HostEntries::markDirty};
const clap_host_gui_t kHostGui = {HostEntries::resizeHintsChanged, HostEntries::requestResize, HostEntries::requestShow,
                                  HostEntries::requestHide, HostEntries::closed};
const clap_host_timer_support_t kHostTimers = {HostEntries::registerTimer, HostEntries::unregisterTimer};
const clap_host_thread_check_t kHostThreadCheck = {HostEntries::isMainThread, HostEntries::isAudioThread};
const clap_host_latency_t kHostLatency = {HostEntries::latencyChanged};

}  // namespace

const void* CLAP_ABI HostEntries::getExtension(const clap_host_t* host, const char* id) {
  hostOf(host).record(std::string("get_extension ") + id, false, false);
  // Ids are matched by exact string, and anything else gets nullptr. Every request is recorded,
  // answered or not.
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kHostParams;
  if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &kHostState;
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &kHostGui;
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &kHostTimers;
  if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &kHostThreadCheck;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &kHostLatency;
  return nullptr;
}

// ---- Host ----

ClapTestHost::ClapTestHost(const ClapModule& module) : mainThread(std::this_thread::get_id()) {
  // record appends only below this capacity, so it never reallocates, and calls beyond 1024 are
  // dropped.
  calls_.reserve(1024);
  host.clap_version = CLAP_VERSION;
  host.host_data = this;
  host.name = "tamzor clap test host";
  host.vendor = "tests";
  host.url = "";
  host.version = "1";
  host.get_extension = HostEntries::getExtension;
  host.request_restart = HostEntries::requestRestart;
  host.request_process = HostEntries::requestProcess;
  host.request_callback = HostEntries::requestCallback;
  // create_plugin may return null; init is called only on a plug-in that exists.
  plugin = module.factory().create_plugin(&module.factory(), &host, module.descriptor().id);
  if (plugin != nullptr) initialised = plugin->init(plugin);
}

ClapTestHost::~ClapTestHost() {
  // An active instance is deactivated before destroy.
  if (plugin == nullptr) return;
  deactivate();
  plugin->destroy(plugin);
}

void ClapTestHost::record(std::string call, bool mainThreadOnly, bool notOnAudioThread) {
  std::lock_guard lock(mutex);
  // A call from the wrong thread is counted and still recorded.
  if ((mainThreadOnly && std::this_thread::get_id() != mainThread) || (notOnAudioThread && audioThread)) ++wrongThread;
  if (calls_.size() < calls_.capacity()) calls_.push_back(std::move(call));
}

std::vector<std::string> ClapTestHost::calls() const {
  std::lock_guard lock(mutex);
  return calls_;
}

void ClapTestHost::clearCalls() {
  std::lock_guard lock(mutex);
  calls_.clear();
}

int ClapTestHost::wrongThreadCalls() const {
  std::lock_guard lock(mutex);
  return wrongThread;
}

// The ids are copied under the lock and on_timer runs outside it. A plug-in can therefore register
// or unregister timers from on_timer without blocking on mutex.
void ClapTestHost::fireTimers() {
  std::vector<clap_id> ids;
  {
    std::lock_guard lock(mutex);
    ids = timers;
  }
  const auto* timer = extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
  for (clap_id id : ids) timer->on_timer(plugin, id);
}

int ClapTestHost::timerCount() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(timers.size());
}

bool ClapTestHost::activate(double rate, std::uint32_t minFrames, std::uint32_t maxFrames) {
  // Any earlier activation is ended first. start_processing runs in an AudioThreadScope, and
  // processing records its result for deactivate.
  deactivate();
  active = plugin->activate(plugin, rate, minFrames, maxFrames);
  if (active) {
    AudioThreadScope audio;
    processing = plugin->start_processing(plugin);
  }
  return active;
}

void ClapTestHost::deactivate() {
  if (!active) return;
  if (processing) {
    AudioThreadScope audio;
    plugin->stop_processing(plugin);
    processing = false;
  }
  plugin->deactivate(plugin);
  active = false;
}

clap_process_status ClapTestHost::process(float* const* inputs, float* const* outputs, std::uint32_t frames,
                                          std::span<const Change> changes, std::vector<OutEvent>& events) {
  // input lives in this frame, so its list is valid only during the process call below.
  InputList input;
  input.events.reserve(changes.size());
  fillInput(input, changes);
  clap_output_events_t output{&events, outputPush};
  // Each port has two channels, latency 0 and constant mask 0.
  clap_audio_buffer_t in{const_cast<float**>(inputs), nullptr, 2, 0, 0};
  clap_audio_buffer_t out{const_cast<float**>(outputs), nullptr, 2, 0, 0};
  clap_process_t block{};
  // A steady_time of -1 marks the steady time as unavailable.
  block.steady_time = -1;
  block.frames_count = frames;
  block.audio_inputs = &in;
  block.audio_outputs = &out;
  block.audio_inputs_count = 1;
  block.audio_outputs_count = 1;
  block.in_events = &input.list;
  block.out_events = &output;
  AudioThreadScope audio;
  // When watching, the allocations and locks counted during process add up in watched across
  // calls.
  if (!watchRealTime) return plugin->process(plugin, &block);
  beginRealTimeWatch();
  const clap_process_status status = plugin->process(plugin, &block);
  const RealTimeCounts counts = endRealTimeWatch();
  watched.allocations += counts.allocations;
  watched.locks += counts.locks;
  return status;
}

clap_process_status ClapTestHost::process(float* const* inputs, float* const* outputs, std::uint32_t frames,
                                          std::span<const Change> changes) {
  std::vector<OutEvent> events;
  // 1024 slots of room, since outputPush refuses events past capacity.
  events.reserve(1024);
  return process(inputs, outputs, frames, changes, events);
}

// Passes changes through params flush, outside processing, on the calling thread with no
// AudioThreadScope set.
std::vector<OutEvent> ClapTestHost::flush(std::span<const Change> changes) {
  InputList input;
  fillInput(input, changes);
  std::vector<OutEvent> events;
  events.reserve(1024);
  clap_output_events_t output{&events, outputPush};
  params().flush(plugin, &input.list, &output);
  return events;
}

double ClapTestHost::value(clap_id id) const {
  // NaN stays if get_value refuses, so an unknown id reads as NaN, which equals nothing.
  double value = std::nan("");
  params().get_value(plugin, id, &value);
  return value;
}

std::string ClapTestHost::text(clap_id id, double value) const {
  char buffer[256] = {};
  // A refused conversion gives "(refused)", which never equals a real text in comparisons.
  if (!params().value_to_text(plugin, id, value, buffer, sizeof buffer)) return "(refused)";
  return buffer;
}

bool ClapTestHost::save(std::vector<std::uint8_t>& bytes, std::size_t piece) {
  // The vector is cleared so a reused vector holds only this state.
  bytes.clear();
  Stream s;
  s.out = &bytes;
  s.piece = piece;
  clap_ostream_t stream{&s, streamWrite};
  return extension<clap_plugin_state_t>(CLAP_EXT_STATE)->save(plugin, &stream);
}

bool ClapTestHost::load(std::span<const std::uint8_t> bytes, std::size_t piece, bool failReading) {
  Stream s;
  s.in = bytes;
  s.piece = piece;
  s.failReading = failReading;
  clap_istream_t stream{&s, streamRead};
  // The plug-in reads from the caller's span through streamRead, in pieces of at most piece bytes.
  return extension<clap_plugin_state_t>(CLAP_EXT_STATE)->load(plugin, &stream);
}

std::vector<float> testSignal(std::size_t frames, std::uint32_t seed) {
  std::vector<float> signal(frames);
  // Starting from a state derived from the seed gives each seed its own noise.
  std::uint32_t state = seed * 2654435761u + 1u;
  for (std::size_t i = 0; i < frames; ++i) {
    state = state * 1664525u + 1013904223u;
    // state >> 8 keeps 24 bits, and dividing by 2^24 maps them to [0,1). Subtracting 0.5 and
    // scaling by 0.02 gives noise in [-0.01, 0.01).
    const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.02;
    // Time is counted at 48000 Hz whatever rate the caller activates. The tones are at 110 Hz and
    // 331 Hz, the second with its phase shifted by 0.5·seed.
    const double t = static_cast<double>(i) / 48000.0;
    const double tone = 0.3 * std::sin(2.0 * 3.14159265358979 * 110.0 * t) +
                        0.15 * std::sin(2.0 * 3.14159265358979 * 331.0 * t + 0.5 * static_cast<double>(seed));
    signal[i] = static_cast<float>(tone + noise);
  }
  return signal;
}

}  // namespace claptest
