// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/engine/AmpEngine.h"

#include "dsp/engine/BlockSettings.h"
#include "dsp/engine/EnginePath.h"
#include "dsp/engine/RateConfiguration.h"
#include "dsp/model/PowerAmp.h"
#include "dsp/model/Preamp.h"
#include "dsp/support/RelaxedAccess.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tamzor::dsp {

namespace {

// The mailbox word: host rate bits (32) | generation (31) | high quality (1).
constexpr std::uint64_t generationMask = 0x7fffffffu;

// Packs one post into a single word so it can be swapped atomically: the rate's float bits go in
// the top 32 bits, the generation masked to 31 bits and shifted up by one, and the quality in bit
// 0. Any highQuality above 0 counts as 1. A generation of 0x80000000 masks to 0, so generations
// wrap after 2^31 posts.
std::uint64_t packMailbox(float rate, std::uint32_t generation, int highQuality) {
  return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(rate)) << 32) |
         ((static_cast<std::uint64_t>(generation) & generationMask) << 1) | (highQuality > 0 ? 1u : 0u);
}

// Undoes packMailbox's shift and mask, so it gives back the 31-bit generation.
std::uint32_t mailboxGeneration(std::uint64_t word) { return static_cast<std::uint32_t>((word >> 1) & generationMask); }

// Reinterprets the top 32 bits as a float, so the posted rate comes back bit for bit.
float mailboxRate(std::uint64_t word) { return std::bit_cast<float>(static_cast<std::uint32_t>(word >> 32)); }

int mailboxHighQuality(std::uint64_t word) { return static_cast<int>(word & 1u); }

// A control value that is not finite counts as 0, like a non-finite input
// sample, so it cannot leave a NaN in the model's states.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// Sanitises every double control through finiteOrZero before it is used, so powerAmpGains also
// sees only finite values; the int controls are copied unchanged.
BlockSettings blockSettings(const AmpBlockControls& controls, double oversampledRate, AntiDenormalTable antiDenormal) {
  BlockSettings settings{};
  settings.input = finiteOrZero(controls.input);
  settings.low = finiteOrZero(controls.low);
  settings.mid = finiteOrZero(controls.mid);
  settings.high = finiteOrZero(controls.high);
  settings.contour = finiteOrZero(controls.contour);
  settings.volume = finiteOrZero(controls.volume);
  settings.gains = powerAmpGains(settings.contour, finiteOrZero(controls.powerAmp));
  settings.preamp.channelSelect = controls.channelSelect;
  settings.preamp.boostOn = controls.boostOn;
  settings.preamp.driveCurve = finiteOrZero(controls.driveCurve);
  settings.preamp.mixPls = finiteOrZero(controls.mixPls);
  settings.preamp.oversampledRate = oversampledRate;
  settings.antiDenormal = antiDenormal;
  return settings;
}

// One block on the path chooseEnginePath gives. Mono runs the left side's
// model for both outputs; stereo runs both sides, in the lanes of one vector
// on the stereo SSE2 path, else one after the other.
template <int Factor>
void processBlock(AmpEngine& engine, EnginePath path, const BlockSettings& settings, double samplePeriod,
                  int stereoMode, const float* const* inputs, float* const* outputs, int frames) {
  using OneSide = void (*)(AmpChain&, const BlockSettings&, double, const float*, float*, float*, int);
  // The reference path is the default; the branches below replace it only for the path
  // chooseEnginePath picked.
  OneSide processOneSide = processReference<Factor>;
  if constexpr (sse2LanesBuilt) {
    // The stereo SSE2 path takes both chains in one call and writes both outputs itself, so it
    // returns before the per-side calls.
    if (path == EnginePath::stereoSse2) {
      processStereoSse2<Factor>(engine.leftChain, engine.rightChain, settings, samplePeriod, inputs, outputs, frames);
      return;
    }
    if (path == EnginePath::oneSideSse2) {
      processOneSide = processOneSideSse2<Factor>;
    }
  } else if (path == EnginePath::pipelinedPlain) {
    processOneSide = processPipelinedPlain<Factor>;
  }
  // Mono runs only the left chain and hands it both output pointers, so the right chain's state is
  // left untouched.
  if (stereoMode == 0) {
    processOneSide(engine.leftChain, settings, samplePeriod, inputs[0], outputs[0], outputs[1], frames);
    return;
  }
  // Stereo runs each side on its own input, left first, with no second output.
  processOneSide(engine.leftChain, settings, samplePeriod, inputs[0], outputs[0], nullptr, frames);
  processOneSide(engine.rightChain, settings, samplePeriod, inputs[1], outputs[1], nullptr, frames);
}

}  // namespace

// The chains are zeroed before any configuration. The post then moves the mailbox from generation
// 0 to 1, which differs from appliedGeneration_ (0), so the apply that follows configures at once.
// designTriodes reads the rate and factor that configure stored, so it must come last.
AmpEngine::AmpEngine() {
  std::memset(static_cast<void*>(&leftChain), 0, sizeof leftChain);
  std::memset(static_cast<void*>(&rightChain), 0, sizeof rightChain);
  postConfiguration(44100.0f, 0);
  applyPendingConfiguration();
  designTriodes();
}

bool AmpEngine::isUsableRate(double rate) { return std::isfinite(rate) && rate > 0.0 && rate <= maximumRate; }

bool AmpEngine::hasLockstepPath() { return sse2LanesBuilt; }

// An unusable rate returns before the mailbox is touched, so the previous post stays in force.
void AmpEngine::postConfiguration(float rate, int highQuality) {
  if (!isUsableRate(static_cast<double>(rate))) {
    return;
  }
  // On failure compare_exchange_weak reloads expected, and the generation is recomputed from it.
  // Concurrent posts therefore each add one to the generation and none is lost. Release pairs with
  // the acquire loads in applyPendingConfiguration and postedConfiguration.
  std::uint64_t expected = mailbox_.load(std::memory_order_relaxed);
  std::uint64_t desired;
  do {
    desired = packMailbox(rate, mailboxGeneration(expected) + 1u, highQuality);
  } while (!mailbox_.compare_exchange_weak(expected, desired, std::memory_order_release, std::memory_order_relaxed));
}

bool AmpEngine::applyPendingConfiguration() {
  const std::uint64_t word = mailbox_.load(std::memory_order_acquire);
  const std::uint32_t generation = mailboxGeneration(word);
  // Only the generation is compared, not rate or quality, so a post that repeats the current
  // values still reconfigures.
  if (generation == appliedGeneration_) {
    return false;
  }
  appliedGeneration_ = generation;
  configure(mailboxRate(word), mailboxHighQuality(word));
  return true;
}

// Decodes the latest posted word without applying it and without changing appliedGeneration_.
RateConfiguration AmpEngine::postedConfiguration() const {
  const std::uint64_t word = mailbox_.load(std::memory_order_acquire);
  return makeRateConfiguration(mailboxRate(word), mailboxHighQuality(word));
}

void AmpEngine::configure(float rate, int highQuality) {
  const RateConfiguration configuration = makeRateConfiguration(rate, highQuality);
  // Relaxed stores let the getters read these values from other threads while the audio thread
  // owns the engine.
  relaxedStore(sampleRate_, configuration.sampleRate);
  relaxedStore(highQuality_, highQuality);
  relaxedStore(oversamplingFactor_, configuration.oversamplingFactor);
  relaxedStore(samplePeriod_, configuration.samplePeriod);
  relaxedStore(oversampledRate_, configuration.oversampledRate);
  // The anti-denormal table depends on the sample period, so it is refilled on every
  // reconfiguration.
  fillAntiDenormalTable(antiDenormalValues_, antiDenormalTableSize, configuration.samplePeriod);

  const double period = 1.0 / configuration.oversampledRate;
  refreshTriodeRates(leftChain, period);
  refreshTriodeRates(rightChain, period);

  const double fs = static_cast<double>(configuration.oversamplingFactor) * static_cast<double>(rate);
  configureChain(leftChain, fs);
  configureChain(rightChain, fs);
}

void AmpEngine::designTriodes() {
  // Uses the rate and factor in force, so call it after a configuration has been applied.
  const double fs = static_cast<double>(oversamplingFactor_) * static_cast<double>(sampleRate_);
  designPreampTriodes(leftChain.triodes, fs);
  designPreampTriodes(rightChain.triodes, fs);
}

void AmpEngine::process(const float* const* inputs, float* const* outputs, int frames,
                        const AmpBlockControls& controls) {
  if (frames <= 0) {
    return;
  }
  // The settings are built once, so every sample of the block sees the same controls.
  const BlockSettings settings =
      blockSettings(controls, oversampledRate_, AntiDenormalTable{antiDenormalValues_, antiDenormalTableSize});
  const EnginePath path = chooseEnginePath(fastPathsEnabled_, controls.stereoMode);
  switch (oversamplingFactor_) {
    case 2:
      processBlock<2>(*this, path, settings, samplePeriod_, controls.stereoMode, inputs, outputs, frames);
      break;
    case 4:
      processBlock<4>(*this, path, settings, samplePeriod_, controls.stereoMode, inputs, outputs, frames);
      break;
    // Any factor other than 2 or 4 takes the 8 path.
    default:
      processBlock<8>(*this, path, settings, samplePeriod_, controls.stereoMode, inputs, outputs, frames);
      break;
  }
}

float AmpEngine::sampleRate() const { return relaxedLoad(sampleRate_); }
int AmpEngine::highQuality() const { return relaxedLoad(highQuality_); }
int AmpEngine::oversamplingFactor() const { return relaxedLoad(oversamplingFactor_); }
double AmpEngine::samplePeriod() const { return relaxedLoad(samplePeriod_); }
double AmpEngine::oversampledRate() const { return relaxedLoad(oversampledRate_); }

}  // namespace tamzor::dsp
