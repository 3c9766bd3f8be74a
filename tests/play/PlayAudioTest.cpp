// SPDX-License-Identifier: GPL-3.0-or-later
// The amp live through a real JACK server: a test client plays a known
// signal into play's inputs and another records its outputs in the same
// cycles. What comes out equals `tamzor render` of the same frames: bit for
// bit without a cabinet (play reports the JACK frame its first period
// started at, so the render can be given the silence play processed before
// the signal, less any frames the server skipped), within 1e-6 relative rms
// with the 4x12 cabinet. The
// process callbacks run under the real-time guard, which must see nothing
// that allocates, locks or enters the kernel.
#include <jack/jack.h>

#include <cmath>
#include <fstream>

#include "JackServer.h"
#include "LiveAudioFixture.h"
#include "PlayFixture.h"
#include "TestClients.h"

namespace playtest {
namespace {

class PlayAudioTest : public LiveAudioFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PlayAudioTest, OutputEqualsTheOfflineRenderWithAndWithoutTheCabinet) {
  const int period = GetParam();
  JackServer server(uniqueServerName(), period);
  ASSERT_TRUE(server.start()) << "jackd did not start";
  const std::vector<std::string> stereo = {"--set", "Mono/Stereo=1"};
  LiveRun head = startPlay(server, "head", stereo);
  LiveRun cab = startPlay(server, "cab", {"--set", "Mono/Stereo=1", "--cab", "4x12-closed"});
  waitUntilProcessing(head);
  waitUntilProcessing(cab);

  SignalSource source;
  Recorder recorder;
  ASSERT_TRUE(source.open(server.name()));
  ASSERT_TRUE(recorder.open(server.name(), 4));
  for (const LiveRun* run : {&head, &cab}) {
    const int offset = run == &head ? 1 : 3;
    const std::string name = run == &head ? "head" : "cab";
    for (int c = 1; c <= 2; ++c) {
      connect(source.handle(), source.port("out_" + std::to_string(c)), name + ":in_" + std::to_string(c));
      connect(source.handle(), name + ":out_" + std::to_string(c),
              recorder.port("in_" + std::to_string(offset + c - 1)));
    }
  }

  const std::vector<float> left = pluckedRiff(rate, 1.0);
  std::vector<float> right(left.size());
  for (std::size_t i = 0; i < left.size(); ++i) right[i] = 0.5f * left[i];
  const std::size_t recorded = left.size() + rate / 5;  // with some of the ringing after it
  const jack_nframes_t start =
      std::max(startFrameAfter(head, source, period, 3.0), startFrameAfter(cab, source, period, 3.0));
  // In the order of the cycles run: a cycle the server skips skips no sample.
  recorder.record(start, recorded, true);
  source.play(left, right, start, true);
  ASSERT_TRUE(eventually([&] { return recorder.done(); }, 30s)) << "the recording did not complete";
  EXPECT_EQ(head.process->terminate(), 0) << head.process->errors();
  EXPECT_EQ(cab.process->terminate(), 0) << cab.process->errors();

  for (const LiveRun* run : {&head, &cab}) {
    const bool withCabinet = run == &cab;
    SCOPED_TRACE(withCabinet ? "with the cabinet" : "without a cabinet");
    // Play ran on silence from its first period up to the signal's start.
    std::vector<std::string> options = {"--block", std::to_string(period), "--set", "Mono/Stereo=1"};
    if (withCabinet) options.insert(options.end(), {"--cab", "4x12-closed"});
    const int first = withCabinet ? 2 : 0;
    const auto matches = [&](const std::vector<std::vector<float>>& expected) {
      for (int c = 0; c < 2; ++c) {
        const std::vector<float>& live = recorder.channel(first + c);
        if (withCabinet ? relativeRmsDifference(expected[c], live) >= 1e-6 : expected[c] != live) return false;
      }
      return true;
    };
    const auto expected =
        renderAfterSilence(run->folder, left, right, rate, options, start - run->firstFrame, period, recorded, matches);
    ASSERT_EQ(expected.size(), 2u);
    for (int c = 0; c < 2; ++c) {
      const std::vector<float>& live = recorder.channel(first + c);
      double energy = 0.0;
      for (float sample : live) energy += static_cast<double>(sample) * sample;
      EXPECT_GT(energy, 1.0) << "channel " << c << " is (nearly) silent";
      if (withCabinet)
        EXPECT_LT(relativeRmsDifference(expected[c], live), 1e-6) << "channel " << c;
      else
        EXPECT_TRUE(expected[c] == live) << "channel " << c << ": relative rms difference "
                                         << relativeRmsDifference(expected[c], live);
    }
    expectRealTimeSafe(*run);
  }
}

#ifdef TAMZOR_RT_GUARD
// The guard is only a proof if it sees what it looks for.
TEST(RealTimeGuardTest, SeesAllocationLocksAndIoInAProcessCallback) {
  JackServer server(uniqueServerName(), 256);
  ASSERT_TRUE(server.start());
  TemporaryFolder folder;
  const std::pair<const char*, const char*> cases[] = {
      {"clean", ""}, {"allocate", "malloc"}, {"lock", "pthread_mutex_lock"}, {"write", "write"}};
  for (const auto& [mode, first] : cases) {
    const std::filesystem::path report = folder.path() / (std::string(mode) + ".txt");
    const std::string command = std::string("LD_PRELOAD=") + TAMZOR_RT_GUARD +
                                " TAMZOR_RT_GUARD_REPORT=" + report.string() + " " + TAMZOR_RT_GUARD_PROBE + " " +
                                server.name() + " " + mode + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(report);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("callbacks "), std::string::npos) << mode;
    if (*first == '\0')
      EXPECT_NE(text.find("violations 0\n"), std::string::npos) << mode << ": " << text;
    else
      EXPECT_NE(text.find(std::string("first ") + first), std::string::npos) << mode << ": " << text;
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Periods, PlayAudioTest, ::testing::Values(64, 256),
                         [](const auto& parameter) { return std::to_string(parameter.param) + "Frames"; });

}  // namespace
}  // namespace playtest
