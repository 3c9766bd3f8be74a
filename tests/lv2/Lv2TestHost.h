// SPDX-License-Identifier: GPL-3.0-or-later
// A minimal LV2 host for the tests: the built bundle's plug-in library
// loaded through lv2_descriptor, instances with every port connected to
// buffers of the host's, as lv2apply and the other hosts drive them.
#pragma once

#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/lv2/Lv2Ports.h"

namespace lv2test {

using tamzor::lv2::kNumControlPorts;

// The library, loaded once for the program (hosts keep it loaded).
inline const LV2_Descriptor* pluginDescriptor() {
  static const LV2_Descriptor* descriptor = [] {
    void* library = dlopen(TAMZOR_LV2_BUNDLE "/" TAMZOR_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return static_cast<const LV2_Descriptor*>(nullptr);
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    return entry != nullptr ? entry(0) : nullptr;
  }();
  return descriptor;
}

// The index of the control port named `symbol`; kNumPorts for none.
inline std::uint32_t portNamed(const std::string& symbol) {
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i)
    if (symbol == tamzor::lv2::kControlPorts[i].symbol) return tamzor::lv2::kFirstControlPort + i;
  return tamzor::lv2::kNumPorts;
}

class Instance {
public:
  explicit Instance(double rate) {
    const LV2_Descriptor* descriptor = pluginDescriptor();
    const LV2_Feature* const noFeatures[] = {nullptr};
    if (descriptor != nullptr) handle = descriptor->instantiate(descriptor, rate, TAMZOR_LV2_BUNDLE, noFeatures);
    if (handle == nullptr) return;
    for (std::uint32_t i = 0; i < kNumControlPorts; ++i) {
      controls[i] = tamzor::core::kParameters[tamzor::lv2::kControlPorts[i].parameter].defaultValue;
      descriptor->connect_port(handle, tamzor::lv2::kFirstControlPort + i, &controls[i]);
    }
    descriptor->activate(handle);
  }
  ~Instance() {
    if (handle == nullptr) return;
    pluginDescriptor()->deactivate(handle);
    pluginDescriptor()->cleanup(handle);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool ready() const { return handle != nullptr; }
  void set(const std::string& symbol, float value) {
    controls[portNamed(symbol) - tamzor::lv2::kFirstControlPort] = value;
  }
  // Runs `frames` frames of the inputs into the outputs.
  void run(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames) {
    const LV2_Descriptor* descriptor = pluginDescriptor();
    descriptor->connect_port(handle, tamzor::lv2::kIn1, const_cast<float*>(left));
    descriptor->connect_port(handle, tamzor::lv2::kIn2, const_cast<float*>(right));
    descriptor->connect_port(handle, tamzor::lv2::kOut1, outLeft);
    descriptor->connect_port(handle, tamzor::lv2::kOut2, outRight);
    descriptor->run(handle, frames);
  }
  LV2_Handle raw() const { return handle; }

private:
  LV2_Handle handle = nullptr;
  float controls[kNumControlPorts] = {};
};

}  // namespace lv2test
