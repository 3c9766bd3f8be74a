// SPDX-License-Identifier: GPL-3.0-or-later
// One CLAP plug-in instance: the effect's VST 2.4 record behind the CLAP
// plug-in record, with the extensions a host asks for. The lifecycle lives
// in ClapPlugin.cpp, processing and parameter flushes in ClapProcess.cpp, and
// each extension in a file of its own (ClapParams, ClapState, ClapGui,
// ClapAudioPorts).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/clap/ClapInterface.h"
#include "host/clap/EffectRecord.h"
#include "host/clap/ParameterFeedback.h"
#include "host/clap/ParameterText.h"

namespace tamzor::clap {

class ClapPlugin final : private EffectListener {
public:
  // The plug-in record for `host`; nullptr when out of memory.
  static const clap_plugin_t* create(const clap_host_t* host);
  static ClapPlugin* from(const clap_plugin_t* plugin);

  // ---- Lifecycle (ClapPlugin.cpp) ----
  bool init();
  bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
  void deactivate();
  bool startProcessing();
  void stopProcessing();
  void reset();
  const void* extension(const char* id) const;

  // ---- Audio and events (ClapProcess.cpp) ----
  clap_process_status process(const clap_process_t& process);
  void flush(const clap_input_events_t* in, const clap_output_events_t* out);

  // ---- Parameters (ClapParams.cpp) ----
  std::uint32_t parameterCount() const;
  bool parameterInfo(std::uint32_t index, clap_param_info_t& info);
  bool parameterValue(clap_id id, double& value);
  bool valueToText(clap_id id, double value, char* text, std::uint32_t capacity);
  bool textToValue(clap_id id, const char* text, double& value);
  // A host's value as the effect takes it: within 0..1, stepped ones 0 or 1.
  static float effectValueOf(clap_id id, double value);
  static bool isStepped(clap_id id);

  // ---- State (ClapState.cpp) ----
  bool saveState(const clap_ostream_t& stream);
  bool loadState(const clap_istream_t& stream);

  // ---- Gui (ClapGui.cpp) ----
  bool guiApiSupported(const char* api, bool floating) const;
  bool guiCreate(const char* api, bool floating);
  void guiDestroy();
  bool guiSize(std::uint32_t& width, std::uint32_t& height);
  bool guiSetSize(std::uint32_t width, std::uint32_t height);
  bool guiSetParent(const clap_window_t& window);
  bool guiShow();
  bool guiHide();
  void onTimer(clap_id timer);

  // ---- Audio ports, latency, tail (ClapAudioPorts.cpp) ----
  std::uint32_t audioPortCount(bool input) const;
  bool audioPortInfo(std::uint32_t index, bool input, clap_audio_port_info_t& info) const;
  std::uint32_t latency() const;
  std::uint32_t tail();

  void destroy();

private:
  explicit ClapPlugin(const clap_host_t* host);
  ~ClapPlugin() = default;

  // What the effect tells its host (ClapProcess.cpp).
  void parameterAutomated(VstInt32 index) override;
  void gestureBegan(VstInt32 index) override;
  void gestureEnded(VstInt32 index) override;
  void displayChanged() override;
  // Asks the host to collect what ParameterFeedback holds (never from the
  // audio thread).
  void askForFlush();
  void applyEvent(const clap_event_header_t& event);
  void runSegment(const clap_process_t& process, std::uint32_t from, std::uint32_t to);

  template <typename Extension>
  const Extension* hostExtension(const char* id) const;

  clap_plugin_t plugin{};
  const clap_host_t* host;
  const clap_host_params_t* hostParams = nullptr;
  const clap_host_timer_support_t* hostTimers = nullptr;
  std::unique_ptr<EffectRecord> effect;
  ParameterFeedback feedback;
  ParameterText text;
  // Default values: the effect's values when it was made.
  float defaults[ParameterFeedback::kMaxParameters] = {};

  bool active = false;
  float sampleRate = 44100.0f;

  // The editor inside the host's window.
  bool guiCreated = false;
  bool guiOpen = false;
  void* guiParent = nullptr;
  clap_id idleTimer = CLAP_INVALID_ID;
};

}  // namespace tamzor::clap
