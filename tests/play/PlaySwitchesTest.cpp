// SPDX-License-Identifier: GPL-3.0-or-later
// Play's switches around the amp, live through a real JACK server, each
// play under the real-time guard (one of them with the tuner, the gate and
// the mute all on): the tuner mutes the output unless it lets the sound
// through; a CC on the mute's switch silences the output within a period
// and the ramp, and another brings it back; the gate cuts a hiss-only input
// to silence where the same amp without it lets the hiss through.
#include <jack/jack.h>

#include <cmath>
#include <random>

#include "LiveAudioFixture.h"
#include "host/play/GainRamp.h"

namespace playtest {
namespace {

constexpr int period = 128;

class PlaySwitchesTest : public LiveAudioFixture {
protected:
  // Plays `left` (on both inputs) through each run from a common start frame
  // and records their outputs; channel 2r and 2r+1 are run r's.
  void playThrough(const std::vector<LiveRun*>& runs, const std::vector<float>& signal, Recorder& recorder,
                   SignalSource& source, JackServer& server, std::size_t frames) {
    ASSERT_TRUE(source.open(server.name()));
    ASSERT_TRUE(recorder.open(server.name(), 2 * static_cast<int>(runs.size())));
    jack_nframes_t start = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::string name = runs[r]->folder.filename().string();
      for (int c = 1; c <= 2; ++c) {
        connect(source.handle(), source.port("out_" + std::to_string(c)), name + ":in_" + std::to_string(c));
        connect(source.handle(), name + ":out_" + std::to_string(c),
                recorder.port("in_" + std::to_string(2 * static_cast<int>(r) + c)));
      }
      start = std::max(start, startFrameAfter(*runs[r], source, period, 1.0));
    }
    recorder.record(start, frames, true);
    source.play(signal, signal, start, true);
    startFrame = start;
  }

  static double rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
  }

  jack_nframes_t startFrame = 0;
};

TEST_F(PlaySwitchesTest, TheTunerMutesTheOutputUnlessItLetsTheSoundThrough) {
  JackServer server(uniqueServerName(), period);
  ASSERT_TRUE(server.start());
  LiveRun tuning = startPlay(server, "tuning", {"--tuner"});
  LiveRun thru = startPlay(server, "thru", {"--tuner", "--tuner-thru"});
  waitUntilProcessing(tuning);
  waitUntilProcessing(thru);
  SignalSource source;
  Recorder recorder;
  const std::vector<float> riff = pluckedRiff(rate, 2.0);
  playThrough({&tuning, &thru}, riff, recorder, source, server, riff.size());
  ASSERT_TRUE(eventually([&] { return recorder.done(); }, 30s));
  EXPECT_EQ(tuning.process->terminate(), 0) << tuning.process->errors();
  EXPECT_EQ(thru.process->terminate(), 0) << thru.process->errors();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(rms(recorder.channel(c), 0, riff.size()), 0.0) << "the tuner let channel " << c << " through";
    EXPECT_GT(rms(recorder.channel(2 + c), 0, riff.size()), 1e-3) << "--tuner-thru muted channel " << c;
  }
  expectRealTimeSafe(tuning);
  expectRealTimeSafe(thru);
}

TEST_F(PlaySwitchesTest, TheMuteSwitchOnMidiSilencesTheOutputWithinAPeriodAndTheRampAndBringsItBack) {
  JackServer server(uniqueServerName(), period);
  ASSERT_TRUE(server.start());
  LiveRun run = startPlay(server, "muted", {});
  waitUntilProcessing(run);
  SignalSource source;
  Recorder recorder;
  const std::vector<float> riff = pluckedRiff(rate, 6.0);
  ASSERT_TRUE(source.open(server.name()));
  ASSERT_TRUE(recorder.open(server.name(), 2));
  for (int c = 1; c <= 2; ++c) {
    connect(source.handle(), source.port("out_" + std::to_string(c)), "muted:in_" + std::to_string(c));
    connect(source.handle(), "muted:out_" + std::to_string(c), recorder.port("in_" + std::to_string(c)));
  }
  connect(source.handle(), source.port("midi_out"), "muted:midi_in");
  const jack_nframes_t start = startFrameAfter(run, source, period, 1.0);
  recorder.record(start, riff.size(), true);
  source.play(riff, riff, start, true);

  // Mute two seconds in, unmute two seconds later (CC 85, the default map);
  // each at the signal's sample that began the cycle that sent it, which
  // play and the recorder run too.
  const auto sendAt = [&](double seconds, std::uint8_t value) {
    const auto due = start + static_cast<jack_nframes_t>(seconds * rate);
    eventually([&] { return static_cast<std::int32_t>(source.frameNow() - due) >= 0; }, 20s);
    const long long before = source.lastMessageSample();
    source.sendMidi(0xB0, 85, value);
    eventually([&] { return source.lastMessageSample() != before; }, 5s);
    return static_cast<std::size_t>(std::max(0LL, source.lastMessageSample()));
  };
  const std::size_t muteSent = sendAt(2.0, 127);
  const std::size_t unmuteSent = sendAt(4.0, 0);
  ASSERT_TRUE(eventually([&] { return recorder.done(); }, 30s));
  EXPECT_EQ(run.process->terminate(), 0) << run.process->errors();

  const auto ramp = static_cast<std::size_t>(tamzor::play::GainRamp::rampSeconds * rate);
  const std::size_t most = period + ramp;
  const std::vector<float>& out = recorder.channel(0);
  std::size_t silentFrom = muteSent;
  while (silentFrom < unmuteSent && (out[silentFrom] != 0.0f || out[silentFrom + 1] != 0.0f)) ++silentFrom;
  EXPECT_LE(silentFrom - muteSent, most) << "silent only " << silentFrom - muteSent << " frames after the CC";
  EXPECT_GT(rms(out, muteSent - rate / 2, muteSent), 1e-3) << "not sounding before the mute";
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(rms(recorder.channel(c), silentFrom, unmuteSent), 0.0) << "channel " << c << " sounded while muted";
  std::size_t soundFrom = unmuteSent;
  while (soundFrom < out.size() && out[soundFrom] == 0.0f) ++soundFrom;
  EXPECT_LE(soundFrom - unmuteSent, period) << "the sound came back " << soundFrom - unmuteSent << " frames late";
  EXPECT_GT(rms(out, unmuteSent + most, out.size()), 1e-3) << "the sound did not come back";
  expectRealTimeSafe(run);
}

TEST_F(PlaySwitchesTest, TheGateCutsAHissOnlyInputToSilence) {
  JackServer server(uniqueServerName(), period);
  ASSERT_TRUE(server.start());
  const std::vector<std::string> highGain = {"--set", "Channel=1", "--set", "Drive=0.9"};
  std::vector<std::string> gatedOptions = highGain, allOptions = highGain;
  gatedOptions.insert(gatedOptions.end(), {"--gate", "-40"});
  allOptions.insert(allOptions.end(), {"--gate", "-40", "--tuner", "--mute"});
  LiveRun gated = startPlay(server, "gated", gatedOptions);
  LiveRun open = startPlay(server, "open", highGain);
  LiveRun all = startPlay(server, "all", allOptions);
  for (LiveRun* run : {&gated, &open, &all}) waitUntilProcessing(*run);
  // Hiss at about -50 dBFS.
  std::mt19937 generator(11);
  std::uniform_real_distribution<float> hiss(-0.003f, 0.003f);
  std::vector<float> signal(static_cast<std::size_t>(3 * rate));
  for (float& sample : signal) sample = hiss(generator);
  SignalSource source;
  Recorder recorder;
  playThrough({&gated, &open, &all}, signal, recorder, source, server, signal.size());
  ASSERT_TRUE(eventually([&] { return recorder.done(); }, 30s));
  for (LiveRun* run : {&gated, &open, &all}) EXPECT_EQ(run->process->terminate(), 0) << run->process->errors();
  // The last two seconds: the gate closed within its hold and release.
  const std::size_t from = static_cast<std::size_t>(rate);
  for (int c = 0; c < 2; ++c) {
    const double without = rms(recorder.channel(2 + c), from, signal.size());
    const double with = rms(recorder.channel(c), from, signal.size());
    EXPECT_GT(without, 1e-3) << "the amp without the gate does not let the hiss through";
    EXPECT_LT(with, 1e-6) << "the gate let the hiss through on channel " << c;
  }
  for (LiveRun* run : {&gated, &open, &all}) expectRealTimeSafe(*run);
}

}  // namespace
}  // namespace playtest
