// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the LV2 plug-in's ports: an instance made through lv2_descriptor
// at a sample rate from the input (a rate the model cannot run at may be
// refused), its 21 control ports given any float (no number, infinite,
// denormal, huge, outside their range) across a few short runs, with ports
// connected, disconnected and connected again between runs, and connections
// to port indices it does not have. Every run must give finite output within
// what the amp can give and write nothing past the block. Afterwards, with
// every control port back at its default, the instance must recover: its
// values are the defaults again and its output finite; the next input at
// the same rate goes on with it.
//
// Input: the rate, then up to four runs, each a few port changes and a
// block size.
#include <lv2/core/lv2.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "FuzzHost.h"
#include "formats/lv2/Lv2Effect.h"
#include "formats/lv2/Lv2Ports.h"

namespace {

using namespace tamzor::fuzz;
using namespace tamzor::lv2;

constexpr std::uint32_t kMostFrames = 64;
constexpr float kCanary = 12345.0f;

// A rate as LV2 hands it over: a double.
double hostileRateOfHost(FuzzedDataProvider& data) {
  static constexpr double table[] = {44100.0,  48000.0, 96000.0,  192000.0, 22050.0, 8000.0,    0.0,
                                     -44100.0, NAN,     INFINITY, 1e9,      4999.0,  49999.996, 1e300};
  return data.ConsumeIntegralInRange<int>(0, 3) != 0 ? data.PickValueInArray(table)
                                                     : data.ConsumeFloatingPoint<double>();
}

float defaultOf(std::uint32_t port) {
  return tamzor::core::kParameters[kControlPorts[port - kFirstControlPort].parameter].defaultValue;
}

class Host {
public:
  explicit Host(LV2_Handle handle) : instance(handle) {
    for (auto& buffer : audio) buffer.assign(kMostFrames + 1, kCanary);
    for (std::uint32_t port = kFirstControlPort; port < kNumPorts; ++port)
      controls[port - kFirstControlPort] = defaultOf(port);
    for (std::uint32_t port = 0; port < kNumPorts; ++port) connect(port);
  }

  void connect(std::uint32_t port) {
    void* data = nullptr;
    if (port < kNumAudioPorts) data = audio[port].data();
    if (port >= kFirstControlPort && port < kNumPorts) data = &controls[port - kFirstControlPort];
    descriptor->connect_port(instance, port, data);
    if (port < kNumAudioPorts) audioConnected[port] = true;
  }

  void run(FuzzedDataProvider& data) {
    const int changes = data.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < changes; ++i) {
      const std::uint32_t port = data.ConsumeIntegralInRange<std::uint32_t>(0, kNumPorts + 1);
      switch (data.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:  // disconnected
          descriptor->connect_port(instance, port, nullptr);
          if (port < kNumAudioPorts) audioConnected[port] = false;
          break;
        case 1:  // connected again
          connect(port);
          break;
        case 2:  // a port it does not have
          descriptor->connect_port(instance, data.ConsumeIntegralInRange<std::uint32_t>(kNumPorts, UINT32_MAX),
                                   &controls[0]);
          break;
        default:
          if (port >= kFirstControlPort && port < kNumPorts) controls[port - kFirstControlPort] = hostileFloat(data);
          break;
      }
    }
    const bool inPlace = data.ConsumeBool();
    descriptor->connect_port(instance, kOut1, inPlace ? audio[kIn1].data() : audio[kOut1].data());
    descriptor->connect_port(instance, kOut2, inPlace ? audio[kIn2].data() : audio[kOut2].data());
    audioConnected[kOut1] = audioConnected[kOut2] = true;
    runAndCheck(data.ConsumeIntegralInRange<std::uint32_t>(0, kMostFrames), inPlace);
  }

  // Every control port back at its default: the instance's values are the
  // defaults again, and its output finite.
  void recover() {
    for (std::uint32_t port = kFirstControlPort; port < kNumPorts; ++port) {
      controls[port - kFirstControlPort] = defaultOf(port);
      connect(port);
    }
    for (std::uint32_t port = 0; port < kNumAudioPorts; ++port) connect(port);
    runAndCheck(32, false);
    const tamzor::core::EffectCore& core = static_cast<const Lv2Effect*>(instance)->effect();
    for (int index = 0; index < tamzor::core::kNumParameters; ++index)
      check(core.parameter(index) == tamzor::core::kParameters[index].defaultValue,
            "a value is not its port's default after the ports went back to theirs");
    runAndCheck(32, false);
  }

  static inline const LV2_Descriptor* descriptor = nullptr;

private:
  void runAndCheck(std::uint32_t frames, bool inPlace) {
    for (std::uint32_t i = 0; i < kMostFrames; ++i) {
      audio[kIn1][i] = 0.5f * std::sin(0.07f * static_cast<float>(i));
      audio[kIn2][i] = 0.3f * std::sin(0.02f * static_cast<float>(i));
    }
    for (auto& buffer : audio) buffer[kMostFrames] = kCanary;
    descriptor->run(instance, frames);
    // With an audio port not connected the run processes nothing.
    const bool processed = audioConnected[kIn1] && audioConnected[kIn2];
    const std::vector<float>* outputs[] = {&audio[inPlace ? kIn1 : kOut1], &audio[inPlace ? kIn2 : kOut2]};
    for (const std::vector<float>* out : outputs) {
      for (std::uint32_t i = 0; processed && i < frames; ++i) {
        check(std::isfinite((*out)[i]), "an output sample is not finite");
        check(std::fabs((*out)[i]) < 100.0f, "an output sample is louder than the amp can be");
      }
    }
    for (const auto& buffer : audio) check(buffer[kMostFrames] == kCanary, "a sample beyond the block was written");
  }

  LV2_Handle instance;
  std::vector<float> audio[kNumAudioPorts];
  float controls[kNumControlPorts] = {};
  bool audioConnected[kNumAudioPorts] = {};
};

// Making an instance designs the amp model, which costs many times what a
// run checks: instances are kept, one for each of the last few rates, as a
// host keeps its instances, and an input at a kept rate goes on with that
// instance after the earlier inputs' runs and recovery.
class KeptInstances {
public:
  KeptInstances(const KeptInstances&) = delete;
  KeptInstances& operator=(const KeptInstances&) = delete;
  KeptInstances() {
    descriptor = lv2_descriptor(0);
    check(descriptor != nullptr && lv2_descriptor(1) == nullptr, "not one plug-in");
  }
  ~KeptInstances() {
    for (const Kept& kept : instances) descriptor->cleanup(kept.instance);
  }

  // The instance at `rate` (bit for bit); nullptr when the plug-in refused it.
  LV2_Handle at(double rate) {
    for (const Kept& kept : instances)
      if (std::memcmp(&kept.rate, &rate, sizeof rate) == 0) return kept.instance;
    const LV2_Feature* const features[] = {nullptr};
    LV2_Handle instance = descriptor->instantiate(descriptor, rate, "/nowhere/", features);
    if (instance == nullptr) return nullptr;
    if (instances.size() == kMostKept) {
      descriptor->cleanup(instances.front().instance);
      instances.erase(instances.begin());
    }
    instances.push_back({rate, instance});
    return instance;
  }

  const LV2_Descriptor* descriptor = nullptr;

private:
  static constexpr std::size_t kMostKept = 8;
  struct Kept {
    double rate;
    LV2_Handle instance;
  };
  std::vector<Kept> instances;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static KeptInstances kept;
  Host::descriptor = kept.descriptor;
  FuzzedDataProvider data(bytes, size);
  LV2_Handle instance = kept.at(hostileRateOfHost(data));
  if (instance == nullptr) return 0;
  Host host(instance);
  Host::descriptor->activate(instance);
  for (int run = 0; run < 4 && data.remaining_bytes() > 0; ++run) host.run(data);
  host.recover();
  Host::descriptor->deactivate(instance);
  return 0;
}
