// SPDX-License-Identifier: GPL-3.0-or-later
// play and its server: the server killed and started again, a period change
// while playing, MIDI from a controller, and no server at all.
#include <jack/jack.h>

#include <cmath>

#include "JackServer.h"
#include "PlayFixture.h"
#include "TestClients.h"

namespace playtest {
namespace {

constexpr int rate = 48000;

class PlayServerTest : public ::testing::Test {
protected:
  std::unique_ptr<PlayProcess> startPlay(const JackServer& server, std::vector<std::string> options) {
    options.push_back("--fresh");
    return startHeadlessPlay(server.name(), folder.path(), std::move(options));
  }
  std::filesystem::path config() const { return folder.path() / "config"; }
  std::filesystem::path stateFile() const { return config() / "tamzor" / "play.fxb"; }

  // Source -> play -> recorder, with the source's MIDI to play's.
  static void patch(SignalSource& source, Recorder& recorder) {
    for (const char* c : {"1", "2"}) {
      ASSERT_EQ(jack_connect(source.handle(), source.port(std::string("out_") + c).c_str(),
                             (std::string("tamzor:in_") + c).c_str()),
                0);
      ASSERT_EQ(jack_connect(source.handle(), (std::string("tamzor:out_") + c).c_str(),
                             recorder.port(std::string("in_") + c).c_str()),
                0);
    }
    ASSERT_EQ(jack_connect(source.handle(), source.port("midi_out").c_str(), "tamzor:midi_in"), 0);
  }

  static double peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double largest = 0.0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
      largest = std::max(largest, std::fabs(static_cast<double>(samples[i])));
    return largest;
  }

  TemporaryFolder folder;
};

TEST_F(PlayServerTest, AfterTheServerDiesPlayReconnectsWithItsSettingsAndAudioFlowsAgain) {
  const std::string name = uniqueServerName();
  auto server = std::make_unique<JackServer>(name, 64);
  ASSERT_TRUE(server->start());
  auto play = startPlay(*server, {"--set", "Drive=0.8", "--program", "2", "--cab", "1x12-open"});
  ASSERT_TRUE(play->waitFor("processing from JACK frame")) << play->errors();
  {
    SignalSource source;
    Recorder recorder;
    ASSERT_TRUE(source.open(name));
    ASSERT_TRUE(recorder.open(name, 2));
    patch(source, recorder);
    std::this_thread::sleep_for(1500ms);  // play takes note of its connections
    server->kill();
  }
  ASSERT_TRUE(play->waitFor("the JACK server stopped")) << play->errors();
  std::this_thread::sleep_for(2500ms);  // several attempts to reconnect, said once
  EXPECT_TRUE(play->running());
  const std::string during = play->errors();
  EXPECT_EQ(during.find("the JACK server stopped"), during.rfind("the JACK server stopped")) << during;

  // Another rate and period on the new server: play sets the plug-in and
  // the cabinet up for them.
  server = std::make_unique<JackServer>(name, 128, 44100);
  ASSERT_TRUE(server->start());
  SignalSource source;
  Recorder recorder;
  ASSERT_TRUE(source.open(name));
  ASSERT_TRUE(recorder.open(name, 2));
  ASSERT_TRUE(play->waitFor("a JACK server is back (44100 Hz, 128 frames a period)")) << play->errors();
  const auto connected = [&] {
    const char** others =
        jack_port_get_all_connections(source.handle(), jack_port_by_name(source.handle(), "tamzor:out_2"));
    const bool found = others != nullptr;
    if (others != nullptr) jack_free(others);
    const char** midi =
        jack_port_get_all_connections(source.handle(), jack_port_by_name(source.handle(), "tamzor:midi_in"));
    const bool midiFound = midi != nullptr;
    if (midi != nullptr) jack_free(midi);
    return found && midiFound;
  };
  ASSERT_TRUE(eventually(connected, 10s)) << "play did not restore its connections\n" << play->errors();

  const std::vector<float> riff = pluckedRiff(44100, 0.5);
  const jack_nframes_t start = source.frameNow() + 44100 / 2;
  recorder.record(start, riff.size());
  source.play(riff, riff, start);
  ASSERT_TRUE(eventually([&] { return recorder.done(); }, 20s));
  EXPECT_GT(peak(recorder.channel(0)), 0.01);
  EXPECT_GT(peak(recorder.channel(1)), 0.01);

  EXPECT_EQ(play->terminate(), 0) << play->errors();
  const auto state = readSavedState(stateFile());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->program, 2);
  EXPECT_EQ(state->cabinet, "1x12-open");
  EXPECT_FLOAT_EQ(state->parameters[2], 0.8f);  // Drive
}

TEST_F(PlayServerTest, APeriodChangeWhilePlayingKeepsTheSoundGoing) {
  JackServer server(uniqueServerName(), 64);
  ASSERT_TRUE(server.start());
  auto play = startPlay(server, {"--cab", "4x12-closed"});
  ASSERT_TRUE(play->waitFor("processing from JACK frame")) << play->errors();
  const unsigned first = *play->firstFrame();
  SignalSource source;
  Recorder recorder;
  ASSERT_TRUE(source.open(server.name()));
  ASSERT_TRUE(recorder.open(server.name(), 2));
  patch(source, recorder);

  const std::vector<float> riff = pluckedRiff(rate, 2.0);
  // A start on a 128-frame boundary of play's count, so that the render
  // below sees the same blocks before the change.
  const jack_nframes_t start = first + ((source.frameNow() - first + rate / 2) / 128 + 1) * 128;
  recorder.record(start, riff.size(), true);
  source.play(riff, riff, start, true);
  ASSERT_TRUE(eventually([&] { return static_cast<std::int32_t>(source.frameNow() - start) > rate / 2; }, 10s));
  ASSERT_EQ(jack_set_buffer_size(source.handle(), 128), 0);
  ASSERT_TRUE(eventually([&] { return recorder.done(); }, 20s));
  EXPECT_EQ(jack_get_buffer_size(source.handle()), 128u);
  EXPECT_EQ(play->terminate(), 0) << play->errors();

  // The plug-in and the cabinet carried on through the change: what came out
  // is the render at the first period (the amp's output depends on the block
  // size only in its last bits). A cycle the server skips while changing
  // skips no sample: the clients play and record in the order of cycles.
  const auto expected = renderAfterSilence(
      folder.path(), riff, riff, rate, {"--block", "64", "--cab", "4x12-closed"}, start - first, 64, riff.size(),
      [&](const auto& channels) { return relativeRmsDifference(channels[0], recorder.channel(0)) < 1e-6; });
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_GT(peak(recorder.channel(0), riff.size() / 2), 0.01);
  EXPECT_LT(relativeRmsDifference(expected[0], recorder.channel(0)), 1e-6);
}

TEST_F(PlayServerTest, MidiProgramAndControlChangesReachTheParameters) {
  JackServer server(uniqueServerName(), 64);
  ASSERT_TRUE(server.start());
  auto play = startPlay(server, {});
  ASSERT_TRUE(play->waitFor("processing from JACK frame")) << play->errors();
  SignalSource source;
  Recorder recorder;
  ASSERT_TRUE(source.open(server.name()));
  ASSERT_TRUE(recorder.open(server.name(), 2));
  patch(source, recorder);
  // A new connection carries data from the server's next graph switch on,
  // a cycle or two after jack_connect returns.
  std::this_thread::sleep_for(200ms);

  source.sendMidi(0xC0, 3, 0, 2);  // Program Change 3
  std::this_thread::sleep_for(100ms);
  source.sendMidi(0xB0, 4, 100);   // Drive
  source.sendMidi(0xB5, 81, 127);  // MCJ Boost on, on another channel
  source.sendMidi(0xB0, 7, 0);     // Volume
  const auto applied = [&] {
    const auto state = readSavedState(stateFile());
    return state && state->program == 3 && state->parameters[12] == 1.0f && state->parameters[9] == 0.0f;
  };
  const bool reached = eventually(applied, 5s);
  const auto state = readSavedState(stateFile());
  ASSERT_TRUE(state);
  ASSERT_TRUE(reached) << "program " << state->program << ", MCJ Boost " << state->parameters[12] << ", Volume "
                       << state->parameters[9] << "\n"
                       << play->errors();
  EXPECT_FLOAT_EQ(state->parameters[2], 100.0f / 127.0f);
  EXPECT_EQ(play->terminate(), 0) << play->errors();
}

TEST_F(PlayServerTest, ConnectsThePhysicalPortsOrThoseNamed) {
  JackServer server(uniqueServerName(), 256);
  ASSERT_TRUE(server.start());
  SignalSource probe;
  ASSERT_TRUE(probe.open(server.name(), "probe"));
  const auto connectionsOf = [&](const char* port) {
    std::vector<std::string> names;
    if (const char** others = jack_port_get_all_connections(probe.handle(), jack_port_by_name(probe.handle(), port))) {
      for (const char** other = others; *other != nullptr; ++other) names.emplace_back(*other);
      jack_free(others);
    }
    return names;
  };
  using Names = std::vector<std::string>;
  struct Case {
    std::vector<std::string> options;
    Names in1, in2, out1, out2;
  };
  const std::vector<Case> cases = {
      // A guitar is mono: the first capture port feeds both inputs.
      {{}, {"system:capture_1"}, {"system:capture_1"}, {"system:playback_1"}, {"system:playback_2"}},
      {{"--in", "system:capture_2,probe:out_1", "--out", "system:playback_2,system:playback_1"},
       {"system:capture_2"},
       {"probe:out_1"},
       {"system:playback_2"},
       {"system:playback_1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--no-editor", "--quiet", "--verbose", "--fresh"});
    PlayProcess play(options,
                     {{"JACK_DEFAULT_SERVER", server.name()}, {"DISPLAY", ""}, {"XDG_CONFIG_HOME", config().string()}},
                     folder.path());
    ASSERT_TRUE(play.waitFor("processing from JACK frame")) << play.errors();
    EXPECT_TRUE(eventually([&] { return connectionsOf("tamzor:out_2") == c.out2; }, 5s)) << play.errors();
    EXPECT_EQ(connectionsOf("tamzor:in_1"), c.in1);
    EXPECT_EQ(connectionsOf("tamzor:in_2"), c.in2);
    EXPECT_EQ(connectionsOf("tamzor:out_1"), c.out1);
    EXPECT_EQ(play.terminate(), 0);
  }
  // A port that is not there: a usage error, before anything plays.
  PlayProcess wrong({"--no-editor", "--fresh", "--in", "system:capture_9"},
                    {{"JACK_DEFAULT_SERVER", server.name()}, {"DISPLAY", ""}, {"XDG_CONFIG_HOME", config().string()}},
                    folder.path());
  EXPECT_EQ(wrong.waitForExit(), 1);
  EXPECT_NE(wrong.errors().find("there is no JACK port 'system:capture_9'"), std::string::npos) << wrong.errors();
}

TEST_F(PlayServerTest, WithoutAServerPlaySaysHowToStartOneAndExitsWithCodeFive) {
  PlayProcess play({"--no-editor"},
                   {{"JACK_DEFAULT_SERVER", uniqueServerName()}, {"XDG_CONFIG_HOME", config().string()}},
                   folder.path());
  EXPECT_EQ(play.waitForExit(), 5);
  const std::string errors = play.errors();
  EXPECT_NE(errors.find("no JACK server is running"), std::string::npos) << errors;
  EXPECT_NE(errors.find("jackd -d alsa"), std::string::npos) << errors;
  EXPECT_NE(errors.find("pw-jack tamzor play"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
}

}  // namespace
}  // namespace playtest
