// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/engine/RateConfiguration.h"

#include <algorithm>

namespace tamzor::dsp {

// For example, 44100 Hz with highQuality 1 gives 4 doubled to 8, while 96000 Hz with highQuality 0
// gives 2.
int chooseOversamplingFactor(float sampleRate, int highQuality) {
  int factor = 2;
  if (sampleRate < 50000.0f) {
    factor = 4;
  }
  if (highQuality > 0) {
    factor *= 2;
  }
  return factor;
}

RateConfiguration makeRateConfiguration(float sampleRate, int highQuality) {
  RateConfiguration configuration{};
  configuration.sampleRate = sampleRate;
  configuration.oversamplingFactor = chooseOversamplingFactor(sampleRate, highQuality);
  const double factor = static_cast<double>(static_cast<float>(configuration.oversamplingFactor));
  // The period covers one oversampled step: at 48000 Hz with factor 2 it is 1 / 96000, about
  // 1.0417e-5 s.
  configuration.samplePeriod = 1.0 / (factor * static_cast<double>(sampleRate));
  // This is taken as the reciprocal of the rounded period, so it can differ from factor times
  // sampleRate in the last bit.
  configuration.oversampledRate = 1.0 / configuration.samplePeriod;
  return configuration;
}

// For example, at fs 8000 a nominal 10000 Hz corner is designed at 3600 Hz.
double designCorner(double f, double fs) { return std::min(f, 0.45 * fs); }

void refreshTriodeRates(AmpChain& chain, double T) {
  for (TriodeStage& stage : chain.triodes) {
    refreshRate(stage, T);
  }
}

void configureChain(AmpChain& chain, double fs) {
  design(chain.toneStack, 4.7e-10, 22e-9, 22e-9, 250e3, 1e6, 25e3, 66e3, fs);

  // Each corner goes through designCorner with the same fs as the design, so the 0.45 fs limit
  // matches the rate the section runs at.
  designLowpass(chain.preampFilters[plsLowpass], designCorner(10000.0, fs), 0.7, fs);
  designLowpass(chain.preampFilters[mcjFirstLowpass], designCorner(6000.0, fs), 0.7, fs);
  designLowpass(chain.preampFilters[mcjSecondLowpass], designCorner(6000.0, fs), 0.7, fs);
  designLowShelf(chain.preampFilters[plsTrebleShelf], designCorner(1000.0, fs), 0.7, 0.3, fs);
  designLowShelf(chain.preampFilters[mcjFirstShelf], designCorner(150.0, fs), 0.7, 0.68, fs);
  designLowShelf(chain.preampFilters[mcjSecondShelf], designCorner(720.0, fs), 0.7, 0.5, fs);
  designHighpass(chain.dcBlocker, designCorner(2.0, fs), 0.7, fs);

  // loadCoefficients takes no rate, so these six half-band stages get the same coefficients at
  // every fs.
  loadCoefficients(chain.upStage1);
  loadCoefficients(chain.downStage1);
  loadCoefficients(chain.upStage2);
  loadCoefficients(chain.downStage2);
  loadCoefficients(chain.upStage3);
  loadCoefficients(chain.downStage3);
}

}  // namespace tamzor::dsp
