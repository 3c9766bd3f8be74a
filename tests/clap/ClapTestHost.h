// SPDX-License-Identifier: GPL-3.0-or-later
// A CLAP host for tests that knows the plug-in only through clap_entry: it
// loads the module, makes instances through the plug-in factory, offers the
// host extensions a plug-in may ask for (params, state, gui, timer support,
// thread check) and records every call the plug-in makes to them, noting
// calls made on the wrong thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "formats/clap/ClapInterface.h"
#include "tests/support/RealTimeWatch.h"

namespace claptest {

using tamzor::testsupport::beginRealTimeWatch;
using tamzor::testsupport::endRealTimeWatch;
using tamzor::testsupport::RealTimeCounts;
using tamzor::testsupport::realTimeWatchAvailable;

// The module, loaded and initialised; deinitialised and released when it goes.
class ClapModule {
public:
  static std::unique_ptr<ClapModule> load(const std::string& path, std::string& error);
  ~ClapModule();
  ClapModule(const ClapModule&) = delete;
  ClapModule& operator=(const ClapModule&) = delete;

  const clap_plugin_entry_t& entry() const { return *entry_; }
  const clap_plugin_factory_t& factory() const { return *factory_; }
  const clap_plugin_descriptor_t& descriptor() const { return *factory_->get_plugin_descriptor(factory_, 0); }

private:
  ClapModule() = default;
  void* library = nullptr;
  const clap_plugin_entry_t* entry_ = nullptr;
  const clap_plugin_factory_t* factory_ = nullptr;
};

// One value or gesture event the plug-in sent.
struct OutEvent {
  std::uint16_t type = 0;
  std::uint32_t time = 0;
  clap_id id = 0;
  double value = 0.0;
};

// A parameter change for the plug-in at a frame of a block.
struct Change {
  std::uint32_t time = 0;
  clap_id id = 0;
  double value = 0.0;
};

// Marks the current thread as the host's audio thread while it lives.
class AudioThreadScope {
public:
  AudioThreadScope();
  ~AudioThreadScope();
  AudioThreadScope(const AudioThreadScope&) = delete;
  AudioThreadScope& operator=(const AudioThreadScope&) = delete;

private:
  bool previous;
};

class ClapTestHost {
public:
  // Creates and initialises an instance of the module's plug-in.
  explicit ClapTestHost(const ClapModule& module);
  ~ClapTestHost();
  ClapTestHost(const ClapTestHost&) = delete;
  ClapTestHost& operator=(const ClapTestHost&) = delete;

  bool ready() const { return plugin != nullptr && initialised; }
  const clap_plugin_t& instance() const { return *plugin; }
  template <typename Extension>
  const Extension* extension(const char* id) const {
    return static_cast<const Extension*>(plugin->get_extension(plugin, id));
  }
  const clap_plugin_params_t& params() const { return *extension<clap_plugin_params_t>(CLAP_EXT_PARAMS); }

  bool activate(double rate, std::uint32_t minFrames, std::uint32_t maxFrames);
  void deactivate();

  // One block on the calling thread, marked as the audio thread. Output
  // events are added to `events` (which must not need to grow: reserve).
  clap_process_status process(float* const* inputs, float* const* outputs, std::uint32_t frames,
                              std::span<const Change> changes, std::vector<OutEvent>& events);
  clap_process_status process(float* const* inputs, float* const* outputs, std::uint32_t frames,
                              std::span<const Change> changes = {});
  // params.flush on the main thread (inactive plug-in).
  std::vector<OutEvent> flush(std::span<const Change> changes = {});

  double value(clap_id id) const;
  std::string text(clap_id id, double value) const;

  // State through streams that take or give at most `piece` bytes a call.
  bool save(std::vector<std::uint8_t>& bytes, std::size_t piece = SIZE_MAX);
  bool load(std::span<const std::uint8_t> bytes, std::size_t piece = SIZE_MAX, bool failReading = false);

  // Host calls recorded so far ("request_flush", "rescan 1", "register_timer 30" ...).
  std::vector<std::string> calls() const;
  void clearCalls();
  // Calls made on a thread the extension forbids.
  int wrongThreadCalls() const;
  // Calls on_timer for every registered timer.
  void fireTimers();
  int timerCount() const;

  // While set, allocations and locks inside the plug-in's process calls are
  // counted into `watched`.
  bool watchRealTime = false;
  RealTimeCounts watched;

private:
  friend struct HostEntries;
  void record(std::string call, bool mainThreadOnly, bool notOnAudioThread);

  clap_host_t host{};
  const clap_plugin_t* plugin = nullptr;
  bool initialised = false;
  std::thread::id mainThread;
  bool active = false;
  bool processing = false;
  mutable std::mutex mutex;
  std::vector<std::string> calls_;
  int wrongThread = 0;
  std::vector<clap_id> timers;
  clap_id nextTimer = 7;
};

// A test signal: a few partials and a little noise, the same every time.
std::vector<float> testSignal(std::size_t frames, std::uint32_t seed);

}  // namespace claptest
