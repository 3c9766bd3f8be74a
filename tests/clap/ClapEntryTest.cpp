// SPDX-License-Identifier: GPL-3.0-or-later
// The module as a host first meets it: clap_entry, the factory, the
// descriptor, and the instance's audio ports, latency and tail.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "ClapFixture.h"
#include "TamzorIdentityValues.h"

namespace claptest {
namespace {

using ClapEntryTest = ClapFixture;

// The fixture has already loaded the module, yet a further init/deinit pair must still succeed.
// Unknown or null factory ids give null, and with a single plugin, index 1 is out of range.
TEST_F(ClapEntryTest, EntryAndFactoryAnswerAsTheAbiSays) {
  const clap_plugin_entry_t& entry = module->entry();
  EXPECT_GE(entry.clap_version.major, 1u);
  // init and deinit may come in further pairs.
  EXPECT_TRUE(entry.init(TAMZOR_CLAP_PATH));
  entry.deinit();
  EXPECT_EQ(entry.get_factory("clap.no-such-factory"), nullptr);
  EXPECT_EQ(entry.get_factory(nullptr), nullptr);
  const clap_plugin_factory_t& factory = module->factory();
  EXPECT_EQ(factory.get_plugin_count(&factory), 1u);
  EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
}

// Name and vendor must equal the VST module's, while id and version come from the shared identity
// values.
TEST_F(ClapEntryTest, DescriptorCarriesTheProjectIdentity) {
  const clap_plugin_descriptor_t& descriptor = module->descriptor();
  auto vst = loadVst();
  ASSERT_NE(vst, nullptr);
  EXPECT_GE(descriptor.clap_version.major, 1u);
  EXPECT_STREQ(descriptor.id, TAMZOR_IDENTITY_CLAP_ID);
  EXPECT_EQ(std::string(descriptor.name), vst->effectName());
  EXPECT_EQ(std::string(descriptor.vendor), vst->vendorString());
  EXPECT_STREQ(descriptor.version, TAMZOR_IDENTITY_VERSION);
  std::set<std::string> features;
  // features is a null-terminated array; collecting it in a set makes the order irrelevant.
  for (const char* const* feature = descriptor.features; *feature != nullptr; ++feature) features.insert(*feature);
  EXPECT_EQ(features, (std::set<std::string>{"audio-effect", "distortion", "stereo"}));
  // Reverse DNS: dot-separated lower-case words.
  const std::string id = descriptor.id;
  // Only lower-case letters, digits, dots and hyphens are allowed, with exactly two dots, so three
  // parts such as a.b.c.
  EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"), std::string::npos) << id;
  EXPECT_EQ(std::count(id.begin(), id.end(), '.'), 2) << id;
}

// create_plugin must return null for an id other than the descriptor's, for a null host, and for a
// host whose clap_version has major 0.
TEST_F(ClapEntryTest, FactoryRefusesForeignIdsAndHosts) {
  const clap_plugin_factory_t& factory = module->factory();
  clap_host_t host{};
  host.clap_version = CLAP_VERSION;
  EXPECT_EQ(factory.create_plugin(&factory, &host, "com.example.other"), nullptr);
  EXPECT_EQ(factory.create_plugin(&factory, nullptr, module->descriptor().id), nullptr);
  host.clap_version = {0, 26, 0};  // a development-stage host
  EXPECT_EQ(factory.create_plugin(&factory, &host, module->descriptor().id), nullptr);
}

TEST_F(ClapEntryTest, OneStereoInputOneStereoOutputNoLatencyNoTail) {
  auto host = makeHost();
  // Each direction must report exactly one port: stereo, two channels, flags equal to just the
  // main-port flag, and nothing at index 1.
  const auto* ports = host->extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  ASSERT_NE(ports, nullptr);
  for (const bool input : {true, false}) {
    SCOPED_TRACE(input ? "input" : "output");
    ASSERT_EQ(ports->count(&host->instance(), input), 1u);
    clap_audio_port_info_t info{};
    ASSERT_TRUE(ports->get(&host->instance(), 0, input, &info));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
    EXPECT_EQ(info.flags, CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_FALSE(ports->get(&host->instance(), 1, input, &info));
  }
  auto vst = loadVst();
  ASSERT_NE(vst, nullptr);
  const auto* latency = host->extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
  const auto* tail = host->extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
  ASSERT_NE(latency, nullptr);
  ASSERT_NE(tail, nullptr);
  // Activated before the queries. Latency must equal the VST's initialDelay and be zero, the tail
  // must be zero, and an unknown extension gives null.
  ASSERT_TRUE(host->activate(48000.0, 1, 512));
  EXPECT_EQ(latency->get(&host->instance()), static_cast<std::uint32_t>(vst->effect()->initialDelay));
  EXPECT_EQ(latency->get(&host->instance()), 0u);
  EXPECT_EQ(tail->get(&host->instance()), 0u);
  EXPECT_EQ(host->instance().get_extension(&host->instance(), "clap.no-such-extension"), nullptr);
}

}  // namespace
}  // namespace claptest
