// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/clap/ClapPlugin.h"

#include <cstring>
#include <new>

#include "dsp/support/FloatingPointScope.h"
#include "formats/clap/ClapExtensions.h"
#include "plugin/AEffEditor.h"
#if TAMZOR_HAS_EDITOR
#include "editor/RIDuvaro.h"
#endif

namespace tamzor::clap {

namespace {

ClapPlugin* self(const clap_plugin_t* plugin) { return ClapPlugin::from(plugin); }

// Entries that run the model or its texts do so in the model's own
// floating-point state, and hand the host back its own.
bool CLAP_ABI initEntry(const clap_plugin_t* plugin) {
  const FloatingPointScope floatingPoint;
  return self(plugin)->init();
}
// destroy deletes the instance, so the record must not be used after this entry returns.
void CLAP_ABI destroyEntry(const clap_plugin_t* plugin) { self(plugin)->destroy(); }
bool CLAP_ABI activateEntry(const clap_plugin_t* plugin, double rate, std::uint32_t minFrames,
                            std::uint32_t maxFrames) {
  const FloatingPointScope floatingPoint;
  return self(plugin)->activate(rate, minFrames, maxFrames);
}
void CLAP_ABI deactivateEntry(const clap_plugin_t* plugin) { self(plugin)->deactivate(); }
bool CLAP_ABI startProcessingEntry(const clap_plugin_t* plugin) { return self(plugin)->startProcessing(); }
void CLAP_ABI stopProcessingEntry(const clap_plugin_t* plugin) { self(plugin)->stopProcessing(); }
void CLAP_ABI resetEntry(const clap_plugin_t* plugin) {
  const FloatingPointScope floatingPoint;
  self(plugin)->reset();
}
clap_process_status CLAP_ABI processEntry(const clap_plugin_t* plugin, const clap_process_t* process) {
  const FloatingPointScope floatingPoint;
  // A null process pointer is reported as an error without reaching the instance.
  return process != nullptr ? self(plugin)->process(*process) : CLAP_PROCESS_ERROR;
}
const void* CLAP_ABI extensionEntry(const clap_plugin_t* plugin, const char* id) {
  // A null id yields no extension.
  return id != nullptr ? self(plugin)->extension(id) : nullptr;
}
// This callback has no work to do.
void CLAP_ABI onMainThreadEntry(const clap_plugin_t*) {}

}  // namespace

// plugin_data points back at this object, which is how from recovers it in every entry; the
// descriptor is shared by all instances.
ClapPlugin::ClapPlugin(const clap_host_t* clapHost) : host(clapHost) {
  plugin.desc = &kDescriptor;
  plugin.plugin_data = this;
  plugin.init = initEntry;
  plugin.destroy = destroyEntry;
  plugin.activate = activateEntry;
  plugin.deactivate = deactivateEntry;
  plugin.start_processing = startProcessingEntry;
  plugin.stop_processing = stopProcessingEntry;
  plugin.reset = resetEntry;
  plugin.process = processEntry;
  plugin.get_extension = extensionEntry;
  plugin.on_main_thread = onMainThreadEntry;
}

const clap_plugin_t* ClapPlugin::create(const clap_host_t* host) {
  // The nothrow form makes a failed allocation return nullptr to the host instead of throwing; the
  // host holds only the record, and destroy later frees the object.
  auto* made = new (std::nothrow) ClapPlugin(host);
  return made != nullptr ? &made->plugin : nullptr;
}

// Valid only for records made by create, since plugin_data is cast back without a check.
ClapPlugin* ClapPlugin::from(const clap_plugin_t* plugin) { return static_cast<ClapPlugin*>(plugin->plugin_data); }

template <typename Extension>
const Extension* ClapPlugin::hostExtension(const char* id) const {
  // A host without get_extension yields nullptr here, which leaves hostParams and hostTimers null
  // and skips the calls that use them.
  if (host == nullptr || host->get_extension == nullptr) return nullptr;
  return static_cast<const Extension*>(host->get_extension(host, id));
}

ClapPlugin::~ClapPlugin() = default;

bool ClapPlugin::init() {
  // A second init succeeds without making anything anew.
  if (effect != nullptr) return true;
  effect.reset(new (std::nothrow) core::EffectCore);
  if (effect == nullptr) return false;
#if TAMZOR_HAS_EDITOR
  // Editor construction may throw; the effect is then dropped again, so a failed init leaves
  // effect null and every later call sees no instance.
  try {
    editor = std::make_unique<RIDuvaro>(static_cast<core::PanelLink&>(*this));
  } catch (...) {
    effect.reset();
    return false;
  }
#endif
  // Listener and feedback are set up only once both objects exist; feedback starts from the core's
  // current values, so the host is not sent them as changes.
  effect->setListener(this);
  feedback.start(*effect);
  hostParams = hostExtension<clap_host_params_t>(CLAP_EXT_PARAMS);
  hostTimers = hostExtension<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
  return true;
}

void ClapPlugin::destroy() {
  // The GUI and activation are torn down before delete this, because nothing of the object may be
  // touched after it.
  if (guiCreated) guiDestroy();
  if (active) deactivate();
  delete this;
}

bool ClapPlugin::activate(double rate, std::uint32_t /*minFrames*/, std::uint32_t maxFrames) {
  if (effect == nullptr || active) return false;
  // A rate the model cannot run at is refused here, rather than left for the
  // core to ignore.
  if (maxFrames == 0 || !effect->setSampleRate(static_cast<float>(rate))) return false;
  // The rate is kept only once the core accepted it, so reset reapplies a rate the model runs at;
  // before any activate it is 44100.
  sampleRate = static_cast<float>(rate);
  active = true;
  return true;
}

void ClapPlugin::deactivate() { active = false; }

bool ClapPlugin::startProcessing() { return true; }

void ClapPlugin::stopProcessing() {}

// The rate set again, so that the model configures itself anew before the
// next block (clearing its equaliser and tone-stack histories). The core has
// no call that clears the rest of the model's state.
void ClapPlugin::reset() {
  // Before init the effect is null and reset does nothing.
  if (effect != nullptr) effect->setSampleRate(sampleRate);
}

const void* ClapPlugin::extension(const char* id) const {
  // Matched by exact string comparison; the gui and timer tables are offered only when an editor
  // exists.
  if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return &kAudioPortsExtension;
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kParamsExtension;
  if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &kStateExtension;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &kLatencyExtension;
  if (std::strcmp(id, CLAP_EXT_TAIL) == 0) return &kTailExtension;
  if (editor != nullptr) {
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &kGuiExtension;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &kTimerExtension;
  }
  return nullptr;
}

}  // namespace tamzor::clap
