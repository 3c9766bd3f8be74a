// SPDX-License-Identifier: GPL-3.0-or-later
// The extension records this plug-in offers, one per file that implements it.
#pragma once

#include "formats/clap/ClapInterface.h"

namespace tamzor::clap {

extern const clap_plugin_params_t kParamsExtension;           // ClapParams.cpp
extern const clap_plugin_state_t kStateExtension;             // ClapState.cpp
extern const clap_plugin_gui_t kGuiExtension;                 // ClapGui.cpp
extern const clap_plugin_timer_support_t kTimerExtension;     // ClapGui.cpp
extern const clap_plugin_audio_ports_t kAudioPortsExtension;  // ClapAudioPorts.cpp
extern const clap_plugin_latency_t kLatencyExtension;         // ClapAudioPorts.cpp
extern const clap_plugin_tail_t kTailExtension;               // ClapAudioPorts.cpp

// The plug-in's descriptor (ClapEntry.cpp).
extern const clap_plugin_descriptor_t kDescriptor;

}  // namespace tamzor::clap
