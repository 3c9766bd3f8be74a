// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in's ports. An LV2 host owns every control value, so the
// channel memory that the effect keeps for itself in the other formats is
// made host-owned here: each of the eight per-channel parameters is a pair of
// ports, one per preamp channel, and the Channel port chooses which pair is
// heard (and which the panel edits). The plug-in, its panel and the bundle's
// Turtle all read this table.
#pragma once

#include <cstdint>

#include "core/Parameters.h"

namespace tamzor::lv2 {

enum AudioPort : std::uint32_t { kIn1 = 0, kIn2, kOut1, kOut2, kNumAudioPorts };

// Which channel a control port belongs to.
enum class PortChannel { shared, pls, mcj };

struct ControlPort {
  const char* symbol;
  int parameter;  // its index in the parameter table
  PortChannel channel;
};

// In port order after the four audio ports: the eight pairs in the order a
// Channel change recalls them, then the five shared parameters.
inline constexpr ControlPort kControlPorts[] = {
    {"input_pls", core::kInput, PortChannel::pls},
    {"input_mcj", core::kInput, PortChannel::mcj},
    {"drive_pls", core::kDrive, PortChannel::pls},
    {"drive_mcj", core::kDrive, PortChannel::mcj},
    {"low_pls", core::kLow, PortChannel::pls},
    {"low_mcj", core::kLow, PortChannel::mcj},
    {"mid_pls", core::kMid, PortChannel::pls},
    {"mid_mcj", core::kMid, PortChannel::mcj},
    {"high_pls", core::kHigh, PortChannel::pls},
    {"high_mcj", core::kHigh, PortChannel::mcj},
    {"contour_pls", core::kContour, PortChannel::pls},
    {"contour_mcj", core::kContour, PortChannel::mcj},
    {"volume_pls", core::kVolume, PortChannel::pls},
    {"volume_mcj", core::kVolume, PortChannel::mcj},
    {"power_amp_pls", core::kPowerAmp, PortChannel::pls},
    {"power_amp_mcj", core::kPowerAmp, PortChannel::mcj},
    {"channel", core::kChannel, PortChannel::shared},
    {"mcj_boost", core::kMcjBoost, PortChannel::shared},
    {"mix_pls", core::kMixPls, PortChannel::shared},
    {"quality", core::kLowHighQ, PortChannel::shared},
    {"stereo", core::kMonoStereo, PortChannel::shared},
};

inline constexpr std::uint32_t kNumControlPorts = sizeof(kControlPorts) / sizeof(kControlPorts[0]);
inline constexpr std::uint32_t kFirstControlPort = kNumAudioPorts;
inline constexpr std::uint32_t kNumPorts = kNumAudioPorts + kNumControlPorts;
inline constexpr std::uint32_t kNumPairs = 8;

// The port of the pair of recalled parameter `pair` (0 to 7, kRecallOrder)
// for channel `channel` (0 PLS, 1 MCJ).
constexpr std::uint32_t pairPort(std::uint32_t pair, int channel) {
  return kFirstControlPort + 2 * pair + (channel != 0 ? 1 : 0);
}

// The port that carries parameter `parameter` while channel `channel` (0 PLS,
// 1 MCJ) is selected; kNumPorts for an index outside the table.
constexpr std::uint32_t portOf(int parameter, int channel) {
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i) {
    const ControlPort& port = kControlPorts[i];
    if (port.parameter != parameter) continue;
    if (port.channel == PortChannel::shared || (port.channel == PortChannel::pls) == (channel == 0))
      return kFirstControlPort + i;
  }
  return kNumPorts;
}

// The control port at port index `port`; nullptr for an audio port or an
// index past the end.
constexpr const ControlPort* controlPortAt(std::uint32_t port) {
  return port >= kFirstControlPort && port < kNumPorts ? &kControlPorts[port - kFirstControlPort] : nullptr;
}

// Every pair is laid out in recall order, as the table above promises.
constexpr bool pairsFollowRecallOrder() {
  for (std::uint32_t pair = 0; pair < kNumPairs; ++pair)
    if (portOf(core::kRecallOrder[pair], 0) != pairPort(pair, 0) ||
        portOf(core::kRecallOrder[pair], 1) != pairPort(pair, 1))
      return false;
  return true;
}
static_assert(pairsFollowRecallOrder());
static_assert(kNumControlPorts == 21);

}  // namespace tamzor::lv2
