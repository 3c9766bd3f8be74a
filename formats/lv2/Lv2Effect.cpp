// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/lv2/Lv2Effect.h"

#include <bit>

namespace tamzor::lv2 {

// The rate as a VST 2.4 host would give it: the nearest float.
bool Lv2Effect::setSampleRate(double rate) { return core.setSampleRate(static_cast<float>(rate)); }

// Audio ports fill the two input and two output slots; any other port below kNumPorts is a control
// stored at port - kFirstControlPort, and higher ports are ignored.
void Lv2Effect::connectPort(std::uint32_t port, void* data) {
  switch (port) {
    case kIn1:
    case kIn2:
      audioIn[port - kIn1] = static_cast<const float*>(data);
      return;
    case kOut1:
    case kOut2:
      audioOut[port - kOut1] = static_cast<float*>(data);
      return;
    default:
      if (port < kNumPorts) controls[port - kFirstControlPort] = static_cast<const float*>(data);
      return;
  }
}

float Lv2Effect::controlValue(std::uint32_t port) const {
  const std::uint32_t i = port - kFirstControlPort;
  // An unconnected control reads as its parameter's table default.
  return controls[i] != nullptr ? *controls[i] : core::kParameters[kControlPorts[i].parameter].defaultValue;
}

void Lv2Effect::applyPort(std::uint32_t port, bool force) {
  const float value = controlValue(port);
  // Bits are compared, so a port holding NaN is applied once rather than on every run, and 0.0 and
  // -0.0 count as different.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t& last = applied[port - kFirstControlPort];
  if (!force && bits == last) return;
  last = bits;
  core.setParameter(kControlPorts[port - kFirstControlPort].parameter, value);
}

void Lv2Effect::applyControls() {
  // The first run forces every port, since applied holds no values taken from the ports yet.
  const bool all = !anyApplied;
  anyApplied = true;
  const std::uint32_t channelPort = portOf(core::kChannel, 0);
  const std::uint32_t before = applied[channelPort - kFirstControlPort];
  applyPort(channelPort, all);
  // The channel counts as changed when its stored bits moved, or on the forced first pass.
  const bool recalled = all || applied[channelPort - kFirstControlPort] != before;
  // The channel the core selected (a value it refused leaves the former one).
  const int selected = core.channelSelect();
  // For each pair only the selected channel's port is applied, forced right after a channel change
  // so the core takes that channel's current port values.
  for (std::uint32_t pair = 0; pair < kNumPairs; ++pair) applyPort(pairPort(pair, selected), recalled);
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i) {
    const std::uint32_t port = kFirstControlPort + i;
    // Shared ports are forced only on the first run; the channel port is skipped because it was
    // applied above.
    if (kControlPorts[i].channel == PortChannel::shared && port != channelPort) applyPort(port, all);
  }
}

void Lv2Effect::run(std::uint32_t frames) {
  // Controls are applied even when an audio port is unconnected and no audio runs.
  applyControls();
  if (audioIn[0] == nullptr || audioIn[1] == nullptr || audioOut[0] == nullptr || audioOut[1] == nullptr) return;
  const float* const inputs[2] = {audioIn[0], audioIn[1]};
  float* const outputs[2] = {audioOut[0], audioOut[1]};
  // Blocks of any length, in pieces the core's int count holds.
  constexpr std::uint32_t kMostFrames = 1u << 30;
  for (std::uint32_t done = 0; done < frames;) {
    const std::uint32_t count = frames - done < kMostFrames ? frames - done : kMostFrames;
    const float* const pieceIn[2] = {inputs[0] + done, inputs[1] + done};
    float* const pieceOut[2] = {outputs[0] + done, outputs[1] + done};
    core.process(pieceIn, pieceOut, static_cast<int>(count));
    done += count;
  }
}

}  // namespace tamzor::lv2
