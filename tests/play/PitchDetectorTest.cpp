// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's analysis alone: synthetic plucked strings (harmonics from a
// pluck near the bridge, each decaying at its own rate) of a guitar in
// standard tuning, a drop-D low D and a five-string bass's low B, each in
// tune and detuned by ±3 and ±20 cents. The detector, run every 10 ms on
// the latest window as play's tuner runs it, must name the right note
// within 1 cent no later than 150 ms after the attack and keep it while
// the string rings. Silence and white noise give no note.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "host/play/NoteReading.h"
#include "host/play/PitchDetector.h"

namespace {

using tamzor::play::noteReading;
using tamzor::play::PitchDetector;

constexpr double rate = 48000.0;
constexpr double preRoll = 0.1;  // silence before the attack
constexpr double ringing = 1.5;  // seconds checked after it
constexpr int hop = 480;         // the tuner's 10 ms

double frequencyOf(int midiNote, double cents) {
  return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0 + cents / 1200.0);
}

std::vector<float> pluck(double frequency, double decaySeconds) {
  std::vector<double> mix(static_cast<std::size_t>((preRoll + ringing) * rate), 0.0);
  const auto start = static_cast<std::size_t>(preRoll * rate);
  for (int k = 1; k <= 20 && k * frequency < 0.45 * rate; ++k) {
    const double amplitude = std::sin(k * std::numbers::pi * 0.18) / (k * k);
    const double decay = decaySeconds / (1.0 + 0.3 * (k - 1));
    for (std::size_t n = start; n < mix.size(); ++n) {
      const double t = static_cast<double>(n - start) / rate;
      mix[n] += amplitude * std::exp(-t / decay) * std::sin(2.0 * std::numbers::pi * k * frequency * t);
    }
  }
  double peak = 0.0;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  std::vector<float> samples(mix.size());
  for (std::size_t n = 0; n < mix.size(); ++n) samples[n] = static_cast<float>(0.3 * mix[n] / peak);
  return samples;
}

struct Reading {
  double delay = -1.0;  // seconds from the attack to the first of the good readings that last
  double worstCents = 0.0;
};

// Every hop from the attack on, the window that ends there.
Reading follow(const std::vector<float>& samples, int midiNote, double cents) {
  PitchDetector detector(rate);
  const auto length = static_cast<std::size_t>(detector.windowLength());
  std::vector<float> window(length);
  const auto attack = static_cast<std::size_t>(preRoll * rate);
  Reading result;
  for (std::size_t end = attack + hop; end <= samples.size(); end += hop) {
    for (std::size_t i = 0; i < length; ++i) window[i] = end >= length - i ? samples[end - length + i] : 0.0f;
    const std::optional<double> found = detector.detect(window.data());
    bool good = false;
    if (found) {
      const auto reading = noteReading(*found, 440.0);
      good = reading.midiNote == midiNote && std::fabs(reading.cents - cents) <= 1.0;
      if (good && result.delay >= 0.0)
        result.worstCents = std::max(result.worstCents, std::fabs(reading.cents - cents));
    }
    if (!good) {
      result.delay = -1.0;
      result.worstCents = 0.0;
    } else if (result.delay < 0.0) {
      result.delay = static_cast<double>(end - attack) / rate;
      result.worstCents = std::fabs(noteReading(*found, 440.0).cents - cents);
    }
  }
  return result;
}

TEST(PitchDetectorTest, PluckedStringsAreReadWithinACentSoonAfterTheAttack) {
  struct String {
    const char* name;
    int midiNote;
    double decaySeconds;
  };
  const String strings[] = {{"E2", 40, 2.0}, {"A2", 45, 2.0}, {"D3", 50, 1.8},          {"G3", 55, 1.6},
                            {"B3", 59, 1.4}, {"E4", 64, 1.2}, {"D2 (drop D)", 38, 2.0}, {"B0 (bass)", 23, 3.0}};
  std::printf("string          cents   delay ms   worst error c\n");
  for (const String& string : strings) {
    for (const double cents : {0.0, -3.0, 3.0, -20.0, 20.0}) {
      SCOPED_TRACE(std::string(string.name) + " " + std::to_string(cents) + " cents");
      const Reading reading =
          follow(pluck(frequencyOf(string.midiNote, cents), string.decaySeconds), string.midiNote, cents);
      std::printf("%-14s %+6.0f   %8.0f   %13.3f\n", string.name, cents, reading.delay * 1000.0, reading.worstCents);
      ASSERT_GE(reading.delay, 0.0) << "the last reading is not the note within a cent";
      EXPECT_LE(reading.delay, 0.150);
    }
  }
}

TEST(PitchDetectorTest, SilenceAndNoiseGiveNoNote) {
  PitchDetector detector(rate);
  std::vector<float> window(static_cast<std::size_t>(detector.windowLength()), 0.0f);
  EXPECT_FALSE(detector.detect(window.data()));
  std::mt19937 generator(7);
  for (const float level : {0.001f, 0.05f, 0.5f}) {
    std::uniform_real_distribution<float> noise(-level, level);
    for (int trial = 0; trial < 20; ++trial) {
      for (float& v : window) v = noise(generator);
      const auto found = detector.detect(window.data());
      EXPECT_FALSE(found) << "noise at " << level << " read as " << *found << " Hz";
    }
  }
}

TEST(PitchDetectorTest, TheReadingNamesTheNearestNoteOnTheReference) {
  struct Case {
    double frequency, reference;
    const char* name;
    int octave;
    double cents;
  };
  for (const Case& c :
       {Case{440.0, 440.0, "A", 4, 0.0}, Case{110.0 * std::pow(2.0, -3.0 / 1200.0), 440.0, "A", 2, -3.0},
        Case{30.8677, 440.0, "B", 0, 0.0}, Case{277.18, 440.0, "C#", 4, 0.0}, Case{432.0, 432.0, "A", 4, 0.0},
        Case{440.0, 432.0, "A", 4, 31.8}}) {
    const auto reading = noteReading(c.frequency, c.reference);
    EXPECT_EQ(reading.name(), c.name) << c.frequency;
    EXPECT_EQ(reading.octave(), c.octave) << c.frequency;
    EXPECT_NEAR(reading.cents, c.cents, 0.1) << c.frequency;
  }
}

}  // namespace
