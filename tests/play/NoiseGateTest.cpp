// SPDX-License-Identifier: GPL-3.0-or-later
// The noise gate and the mute's ramp alone. The gate gets notes over hiss at
// known levels: closed in the hiss between the notes, open within 1 ms of
// each note's attack, open through each note's sustain, and never a step in
// its output when it opens or closes; off, it is bypassed and the output is
// the input. The mute reaches silence in its ramp and comes back without a step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "host/play/GainRamp.h"
#include "host/play/NoiseGate.h"

namespace {

using tamzor::play::GainRamp;
using tamzor::play::NoiseGate;

constexpr double rate = 48000.0;

struct Note {
  double start, length;
};
constexpr Note notes[] = {{0.3, 0.8}, {1.6, 0.5}, {2.5, 1.2}};
constexpr double total = 4.2;
constexpr double hissLevel = 0.003;  // about -50 dBFS peak
constexpr double threshold = -40.0;

// A 110 Hz note (peak 0.3, decaying to about -35 dBFS at its end) over hiss.
std::vector<float> notesOverHiss() {
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> hiss(-hissLevel, hissLevel);
  std::vector<float> signal(static_cast<std::size_t>(total * rate));
  for (std::size_t n = 0; n < signal.size(); ++n) {
    const double t = static_cast<double>(n) / rate;
    double v = hiss(generator);
    for (const Note& note : notes)
      if (t >= note.start && t < note.start + note.length)
        v += 0.3 * std::exp(-(t - note.start) / (note.length / 2.0)) *
             std::sin(2.0 * std::numbers::pi * 110.0 * (t - note.start));
    signal[n] = static_cast<float>(v);
  }
  return signal;
}

double largestStep(const std::vector<float>& signal, std::size_t from, std::size_t to) {
  double largest = 0.0;
  for (std::size_t n = std::max<std::size_t>(from, 1); n < to; ++n)
    largest = std::max(largest, std::fabs(static_cast<double>(signal[n]) - signal[n - 1]));
  return largest;
}

struct Gated {
  std::vector<float> output;
  std::vector<bool> closed;
};

Gated gate(const std::vector<float>& input, bool on, int block = 64) {
  NoiseGate gate(rate);
  Gated result{std::vector<float>(input.size()), std::vector<bool>(input.size())};
  std::vector<float> right(static_cast<std::size_t>(block)), rightOut(static_cast<std::size_t>(block));
  for (std::size_t done = 0; done < input.size(); done += static_cast<std::size_t>(block)) {
    const int frames = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), input.size() - done));
    gate.set(on, threshold);
    if (gate.bypassed()) {
      std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(done), frames,
                  result.output.begin() + static_cast<std::ptrdiff_t>(done));
    } else {
      std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(done), frames, right.begin());
      const float* in[2] = {input.data() + done, right.data()};
      float* out[2] = {result.output.data() + done, rightOut.data()};
      gate.process(in, out, frames);
    }
    for (int i = 0; i < frames; ++i) result.closed[done + static_cast<std::size_t>(i)] = gate.closed();
  }
  return result;
}

std::size_t at(double seconds) { return static_cast<std::size_t>(seconds * rate); }

TEST(NoiseGateTest, CutsTheHissBetweenNotesAndOpensForEachNoteWithoutAStep) {
  const std::vector<float> input = notesOverHiss();
  const Gated gated = gate(input, true);
  // The hiss before the first note (once the gate, which starts open, has
  // had its hold and release) and well after each note's end is cut.
  const double release = NoiseGate::holdSeconds + NoiseGate::releaseSeconds + NoiseGate::envelopeSeconds * 6;
  std::vector<std::pair<double, double>> quiet = {{release, notes[0].start}};
  for (std::size_t i = 0; i < std::size(notes); ++i)
    quiet.emplace_back(notes[i].start + notes[i].length + release,
                       i + 1 < std::size(notes) ? notes[i + 1].start : total);
  for (const auto& [from, to] : quiet)
    for (std::size_t n = at(from); n < at(to); ++n)
      ASSERT_EQ(gated.output[n], 0.0f) << "hiss at " << static_cast<double>(n) / rate << " s";

  // No step at any opening or closing: the gain (output over input) moves
  // by at most the attack's step from one sample to the next.
  double previousGain = 1.0;
  std::size_t previous = 0;
  for (std::size_t n = 0; n < input.size(); ++n) {
    if (std::fabs(input[n]) < 1e-4f) continue;
    const double gain = static_cast<double>(gated.output[n]) / input[n];
    const double mostPerSample = 1.0 / (NoiseGate::attackSeconds * rate);
    ASSERT_LE(std::fabs(gain - previousGain), mostPerSample * static_cast<double>(n - previous) + 1e-6)
        << "at " << static_cast<double>(n) / rate << " s";
    previousGain = gain;
    previous = n;
  }
  for (const Note& note : notes) {
    // Fully open within 1 ms of the attack, and passing the note untouched
    // through its sustain.
    for (std::size_t n = at(note.start + 0.001); n < at(note.start + note.length); ++n)
      ASSERT_EQ(gated.output[n], input[n])
          << "note at " << note.start << " s chopped at " << static_cast<double>(n) / rate << " s";
  }
  EXPECT_TRUE(gated.closed[at(notes[0].start - 0.01)]);
  EXPECT_FALSE(gated.closed[at(notes[0].start + 0.001)]);
}

TEST(NoiseGateTest, OffItIsBypassedAndTheOutputIsTheInput) {
  const std::vector<float> input = notesOverHiss();
  EXPECT_EQ(gate(input, false).output, input);
  NoiseGate gate(rate);
  EXPECT_TRUE(gate.bypassed());
  gate.set(true, threshold);
  EXPECT_FALSE(gate.bypassed());
  // Switched off while closed, it opens as a note would open it, and then is
  // bypassed again.
  std::vector<float> hiss(4800, 0.001f), out(4800);
  const float* in[2] = {hiss.data(), hiss.data()};
  float* outs[2] = {out.data(), out.data()};
  gate.process(in, outs, 4800);
  EXPECT_TRUE(gate.closed());
  gate.set(false, threshold);
  gate.process(in, outs, 48);
  EXPECT_TRUE(gate.bypassed());
}

TEST(GainRampTest, MutesWithinItsRampAndComesBackWithoutAStep) {
  GainRamp mute(rate);
  std::vector<float> left(4800, 0.5f), right(4800, 0.5f);
  mute.process(left.data(), right.data(), 4800);
  EXPECT_TRUE(mute.unity());
  EXPECT_EQ(left, std::vector<float>(4800, 0.5f));
  mute.setSilent(true);
  mute.process(left.data(), right.data(), 4800);
  const auto ramp = static_cast<std::size_t>(GainRamp::rampSeconds * rate);
  EXPECT_EQ(left[ramp], 0.0f);
  EXPECT_GT(left[ramp / 2], 0.2f);
  EXPECT_LE(largestStep(left, 0, left.size()), 0.5 / static_cast<double>(ramp) + 1e-6);
  EXPECT_TRUE(mute.silent());
  std::fill(left.begin(), left.end(), 0.5f);
  mute.setSilent(false);
  mute.process(left.data(), right.data(), 4800);
  EXPECT_LE(largestStep(left, 0, left.size()), 0.5 / static_cast<double>(ramp) + 1e-6);
  EXPECT_EQ(left[ramp], 0.5f);
  EXPECT_TRUE(mute.unity());
}

}  // namespace
