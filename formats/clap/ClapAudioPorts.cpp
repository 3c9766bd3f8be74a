// SPDX-License-Identifier: GPL-3.0-or-later
// The audio-ports extension (one stereo input, one stereo output, both main,
// 32-bit), and latency and tail: the amp adds no delay and rings on for no
// longer than it reports to a VST 2.4 host (nothing).
#include <cstdio>
#include <cstring>

#include "formats/clap/ClapExtensions.h"
#include "formats/clap/ClapPlugin.h"

namespace tamzor::clap {

namespace {

ClapPlugin* self(const clap_plugin_t* plugin) { return ClapPlugin::from(plugin); }

std::uint32_t CLAP_ABI countEntry(const clap_plugin_t* plugin, bool input) {
  return self(plugin)->audioPortCount(input);
}

bool CLAP_ABI getEntry(const clap_plugin_t* plugin, std::uint32_t index, bool input, clap_audio_port_info_t* info) {
  return info != nullptr && self(plugin)->audioPortInfo(index, input, *info);
}

std::uint32_t CLAP_ABI latencyEntry(const clap_plugin_t* plugin) { return self(plugin)->latency(); }
std::uint32_t CLAP_ABI tailEntry(const clap_plugin_t* plugin) { return self(plugin)->tail(); }

}  // namespace

const clap_plugin_audio_ports_t kAudioPortsExtension = {countEntry, getEntry};
const clap_plugin_latency_t kLatencyExtension = {latencyEntry};
const clap_plugin_tail_t kTailExtension = {tailEntry};

std::uint32_t ClapPlugin::audioPortCount(bool /*input*/) const { return effect != nullptr ? 1 : 0; }

bool ClapPlugin::audioPortInfo(std::uint32_t index, bool input, clap_audio_port_info_t& info) const {
  if (index >= audioPortCount(input)) return false;
  std::memset(&info, 0, sizeof info);
  info.id = 0;
  std::snprintf(info.name, sizeof info.name, "%s", input ? "Input" : "Output");
  info.flags = CLAP_AUDIO_PORT_IS_MAIN;
  info.channel_count = 2;
  info.port_type = CLAP_PORT_STEREO;
  // Outputs may be the inputs' own buffers.
  info.in_place_pair = 0;
  return true;
}

std::uint32_t ClapPlugin::latency() const { return 0; }

std::uint32_t ClapPlugin::tail() { return 0; }

}  // namespace tamzor::clap
