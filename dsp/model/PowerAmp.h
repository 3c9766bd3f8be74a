// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/model/Biquad.h"
#include "dsp/model/TransferTable.h"

#if TAMZOR_SSE2
#include "dsp/model/TransferTableSse2.h"
#endif

namespace tamzor::dsp {

// The two gains of the power amp stage, fixed for one block.
struct PowerAmpGains {
  double contourMakeup;  // 0.0209 at Contour 0, 0.057784 at Contour 1
  double powerAmpDrive;  // 0.1 at Power Amp 0, 1.0 at Power Amp 1
};

inline PowerAmpGains powerAmpGains(double contour, double powerAmp) {
  const double u = contour;
  const double p = powerAmp;
  return PowerAmpGains{(u * 1.0298 - u * (u * 0.1077) + 0.5225) * 0.04, p * 0.9 + 0.1};
}

// One oversampled sample through the gains and the transfer curve; Sample is
// double or Lanes (whose curve reads each lane's cell, TransferTableSse2.h).
template <typename Sample>
inline Sample powerAmpCurve(const PowerAmpGains& gains, Sample sample) {
  return shape((gains.contourMakeup * sample) * gains.powerAmpDrive);
}

// One oversampled sample through the gains, the transfer curve and the side's
// DC blocker, in place.
inline void processPowerAmp(Biquad& dcBlocker, const PowerAmpGains& gains, double& sample) {
  sample = process(dcBlocker, powerAmpCurve(gains, sample));
}

}  // namespace tamzor::dsp
