// SPDX-License-Identifier: GPL-3.0-or-later
// The host layer: loading errors, the entry fallback to main, and requests
// routed to the instance that sent them.
#include <gtest/gtest.h>

#include <string>

#include "host/PluginHost.h"

namespace tamzor::host {
namespace {

// This is true only when text starts with prefix, since an rfind from position 0 can match only
// there.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

#ifdef _WIN32
// Loader errors begin with the name of the platform call, followed by its message.
constexpr const char* kLoaderFailure = "LoadLibrary failed: ";
#else
constexpr const char* kLoaderFailure = "dlopen failed: ";
#endif

TEST(PluginHost, MissingFileIsALoaderFailure) {
  LoadResult loaded = loadPlugin("/nonexistent/directory/NoSuchPlugin.so");
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(startsWith(loaded.error, kLoaderFailure)) << loaded.error;
  // The file name from the path must appear in the message.
  EXPECT_NE(loaded.error.find("NoSuchPlugin.so"), std::string::npos) << loaded.error;
}

TEST(PluginHost, LibraryWithoutEntryIsNotAPlugin) {
  LoadResult loaded = loadPlugin(TAMZOR_NO_ENTRY_LIBRARY);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.error, "not a VST 2.4 plug-in: no VSTPluginMain or main entry");
}

TEST(PluginHost, EntryAnsweringNoEffectIsReported) {
  LoadOptions options;
  // The probe returns no effect when the host answers the version query with 0.
  options.versionAnswer = 0;
  LoadResult loaded = loadPlugin(TAMZOR_PROBE_PLUGIN, options);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.error, "the plug-in's entry point returned no effect");
}

TEST(PluginHost, FallsBackToMainAndRecordsTheEntryRequests) {
  LoadResult loaded = loadPlugin(TAMZOR_PROBE_PLUGIN);
  ASSERT_TRUE(loaded) << loaded.error;
  const std::vector<HostRequest> requests = loaded.plugin->requests();
  // The probe's entry sends exactly two requests: the version query with no record, then
  // audioMasterIdle with index 7 carrying the record before loadPlugin has received it.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].opcode, audioMasterVersion);
  EXPECT_FALSE(requests[0].withEffect);
  EXPECT_EQ(requests[1].opcode, audioMasterIdle);
  EXPECT_TRUE(requests[1].withEffect) << "sent with the record before the host knew it";
  EXPECT_EQ(requests[1].index, 7);
}

TEST(PluginHost, EachInstanceRecordsAndAnswersItsOwnRequests) {
  LoadOptions yes;
  yes.answerer = [](const HostRequest& request) -> std::optional<VstIntPtr> {
    if (request.opcode == audioMasterCanDo && request.text == "sizeWindow") return 1;
    return std::nullopt;
  };
  LoadResult first = loadPlugin(TAMZOR_PROBE_PLUGIN, yes);
  LoadResult second = loadPlugin(TAMZOR_PROBE_PLUGIN);
  ASSERT_TRUE(first && second);
  // Clearing drops the two entry-time requests, so only the requests caused by the dispatches
  // below remain.
  first.plugin->clearRequests();
  second.plugin->clearRequests();

  char text[] = "sizeWindow";
  // The probe passes effVendorSpecific on as audioMasterCanDo with the same index, value, text and
  // opt. Only the first instance's answerer says yes; the second has none and answers 0.
  EXPECT_EQ(first.plugin->dispatch(effVendorSpecific, 3, 4, text, 0.5f), 1);
  EXPECT_EQ(second.plugin->dispatch(effVendorSpecific, 3, 4, text, 0.5f), 0);
  // A replaced answerer takes effect at once, and the second instance then holds both of its
  // requests.
  second.plugin->setAnswerer([](const HostRequest&) -> std::optional<VstIntPtr> { return 5; });
  EXPECT_EQ(second.plugin->dispatch(effVendorSpecific, 0, 0, text), 5);

  const std::vector<HostRequest> requests = first.plugin->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].opcode, audioMasterCanDo);
  EXPECT_EQ(requests[0].index, 3);
  EXPECT_EQ(requests[0].value, 4);
  EXPECT_EQ(requests[0].text, "sizeWindow");
  EXPECT_EQ(requests[0].opt, 0.5f);
  EXPECT_EQ(second.plugin->requests().size(), 2u);
}

TEST(PluginHost, ClosingTwiceClosesOnce) {
  LoadOptions options;
  options.keepLibraryMapped = false;
  LoadResult loaded = loadPlugin(TAMZOR_PROBE_PLUGIN, options);
  ASSERT_TRUE(loaded);
  // The first close returns the probe's effClose answer of 1. Later closes, dispatches and
  // parameter reads return 0 without reaching the plug-in.
  EXPECT_EQ(loaded.plugin->close(), 1);
  EXPECT_EQ(loaded.plugin->close(), 0);
  EXPECT_EQ(loaded.plugin->dispatch(effGetVstVersion), 0);
  EXPECT_EQ(loaded.plugin->getParameter(0), 0.0f);
}

TEST(PluginHost, UnknownCallersGetTheVersionOnly) {
  // With no effect to route by, only the version request is answered, with 2400.
  EXPECT_EQ(hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
  EXPECT_EQ(hostCallback(nullptr, audioMasterCanDo, 0, 0, nullptr, 0.0f), 0);
}

TEST(PluginHost, FourCharText) { EXPECT_EQ(fourCharText(fourCharCode('Q', 'T', 'M', 'Z')), "QTMZ"); }

}  // namespace
}  // namespace tamzor::host
