// SPDX-License-Identifier: GPL-3.0-or-later
// The module's one export, clap_entry, and its plug-in factory with the one
// plug-in it makes. The descriptor comes from the project's identity.
#include <cstring>

#include "TamzorIdentityValues.h"
#include "formats/clap/ClapExtensions.h"
#include "formats/clap/ClapPlugin.h"
#include "plugin/TamzorIdentity.h"

namespace tamzor::clap {

namespace {

constexpr const char* kFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                     CLAP_PLUGIN_FEATURE_STEREO, nullptr};

std::uint32_t CLAP_ABI pluginCount(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* CLAP_ABI pluginDescriptor(const clap_plugin_factory_t*, std::uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}

const clap_plugin_t* CLAP_ABI createPlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                           const char* pluginId) {
  if (host == nullptr || !clapVersionIsCompatible(host->clap_version) || pluginId == nullptr ||
      std::strcmp(pluginId, kDescriptor.id) != 0)
    return nullptr;
  return ClapPlugin::create(host);
}

constexpr clap_plugin_factory_t kFactory = {pluginCount, pluginDescriptor, createPlugin};

// Nothing to set up or tear down: any number of calls in any order is fine.
bool CLAP_ABI entryInit(const char*) { return true; }
void CLAP_ABI entryDeinit() {}

const void* CLAP_ABI entryFactory(const char* factoryId) {
  return factoryId != nullptr && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

}  // namespace

const clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION,
    TAMZOR_IDENTITY_CLAP_ID,
    kEffectName,
    TAMZOR_IDENTITY_VENDOR_NAME,
    "",
    "",
    "",
    TAMZOR_IDENTITY_VERSION,
    TAMZOR_IDENTITY_PRODUCT_TITLE,
    kFeatures,
};

}  // namespace tamzor::clap

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION, tamzor::clap::entryInit, tamzor::clap::entryDeinit, tamzor::clap::entryFactory};
