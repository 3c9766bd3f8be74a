// SPDX-License-Identifier: GPL-3.0-or-later
// One CLAP plug-in instance: the effect's core behind the CLAP plug-in
// record, with the extensions a host asks for. The lifecycle lives in
// ClapPlugin.cpp, processing and parameter flushes in ClapProcess.cpp, and
// each extension in a file of its own (ClapParams, ClapState, ClapGui,
// ClapAudioPorts).
#pragma once

#include <cstdint>
#include <memory>

#include "core/EffectCore.h"
#include "core/PanelLink.h"
#include "formats/clap/ClapInterface.h"
#include "formats/clap/ParameterFeedback.h"

class AEffEditor;

namespace tamzor::clap {

class ClapPlugin final : private core::ChangeListener, private core::PanelLink {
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
  ~ClapPlugin();

  // Values the core changed by itself on the main thread (ClapProcess.cpp):
  // the panel follows, and the host hears of each as a value event.
  void valueChanged(int index, float value, std::uint32_t frame) override;
  // The panel's link (ClapGui.cpp): edits become gesture and value events.
  float value(int index) override;
  void displayText(int index, char* text) override;
  void beginEdit(int index) override;
  void performEdit(int index, float value) override;
  void endEdit(int index) override;
  void idle() override;

  // Asks the host to collect what ParameterFeedback holds (never from the
  // audio thread).
  void askForFlush();
  // A host's value has been stored: the host knows it, the panel follows.
  void noteHostValue(int index, float value);
  // The panel shows the value the core now holds.
  void tellPanel(int index);

  template <typename Extension>
  const Extension* hostExtension(const char* id) const;

  class RecallToHost;
  class InputChanges;

  clap_plugin_t plugin{};
  const clap_host_t* host;
  const clap_host_params_t* hostParams = nullptr;
  const clap_host_timer_support_t* hostTimers = nullptr;
  std::unique_ptr<core::EffectCore> effect;
  ParameterFeedback feedback;
  // The editor, made with the effect and kept as long; nullptr in builds
  // without one.
  std::unique_ptr<AEffEditor> editor;

  bool active = false;
  // A state is loading (main thread).
  bool loading = false;
  float sampleRate = 44100.0f;

  // The editor inside the host's window.
  bool guiCreated = false;
  bool guiOpen = false;
  void* guiParent = nullptr;
  clap_id idleTimer = CLAP_INVALID_ID;
};

}  // namespace tamzor::clap
