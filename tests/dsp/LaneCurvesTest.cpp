// SPDX-License-Identifier: GPL-3.0-or-later
// The exponential and the power amp curve in SSE2 lanes against their scalar
// forms, bit for bit, on sweeps that cross every boundary between the vector
// steps and the scalar fallback, with a different argument in each lane.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/math/DetMath.h"
#include "dsp/model/TransferTable.h"

#if TAMZOR_SSE2
#include "dsp/math/DetMathSse2.h"
#include "dsp/model/TransferTableSse2.h"
#endif

namespace {

#if TAMZOR_SSE2
std::uint64_t bitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Arguments from `from` to `to` in `steps` steps, then the special values.
std::vector<double> sweep(double from, double to, int steps) {
  std::vector<double> values;
  for (int i = 0; i <= steps; ++i) {
    values.push_back(from + (to - from) * static_cast<double>(i) / static_cast<double>(steps));
  }
  for (double special : {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()}) {
    values.push_back(special);
  }
  return values;
}

using tamzor::dsp::both;
using tamzor::dsp::leftLane;
using tamzor::dsp::rightLane;

// Each argument in the left lane with its neighbour in the right one, and
// the other way round, against the scalar function.
template <typename LanesFunction, typename ScalarFunction>
void expectSameBits(const std::vector<double>& values, LanesFunction lanes, ScalarFunction scalar) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double a = values[i];
    const double b = values[(i + 1) % values.size()];
    const auto result = lanes(both(a, b));
    EXPECT_EQ(bitsOf(leftLane(result)), bitsOf(scalar(a))) << "argument " << a << " beside " << b;
    EXPECT_EQ(bitsOf(rightLane(result)), bitsOf(scalar(b))) << "argument " << b << " beside " << a;
  }
}
#endif

TEST(LaneCurves, ExponentialMatchesTheScalarFunction) {
#if TAMZOR_SSE2
  // The range the vector steps take, its edges, and far beyond (overflow,
  // underflow, subnormal results).
  for (const auto& values :
       {sweep(-30.0, 5.0, 7001), sweep(-701.0, -699.0, 401), sweep(699.0, 701.0, 401), sweep(-760.0, 720.0, 2963)}) {
    expectSameBits(
        values, [](tamzor::dsp::Lanes x) { return tamzor::detmath::exp(x); },
        [](double x) { return tamzor::detmath::exp(x); });
  }
#else
  GTEST_SKIP() << "no SSE2 lanes in this configuration";
#endif
}

TEST(LaneCurves, PowerAmpCurveMatchesTheScalarCurve) {
#if TAMZOR_SSE2
  // Every cell of the table, the bounds of the interpolated range and beyond.
  for (const auto& values :
       {sweep(-200.0, 200.0, 40013), sweep(-180.001, -179.999, 200), sweep(179.999, 180.001, 200)}) {
    expectSameBits(
        values, [](tamzor::dsp::Lanes x) { return tamzor::dsp::shape(x); },
        [](double x) { return tamzor::dsp::shape(x); });
  }
#else
  GTEST_SKIP() << "no SSE2 lanes in this configuration";
#endif
}

}  // namespace
