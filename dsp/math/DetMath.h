// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Deterministic mathematics: the transcendental functions the amp model and
// the parameter texts use, written with nothing but IEEE double addition,
// subtraction, multiplication and division, so every platform, C library and
// compiler configuration computes the same bits. The C libraries differ in
// the last bit of exp, sin, tan and pow; these do not.
//
// Each function is accurate to 1 ulp over the whole double range (sin and
// tan: for |x| below 1.5 * 2^20, about 1.57e6, beyond which their argument
// reduction loses accuracy but stays deterministic); the tests hold them to
// it against long double references.
//
// What they rely on: round-to-nearest, no fused multiply-add contraction
// (-ffp-contract=off) and, on the x87, double precision control (53-bit
// significands), which the plug-in's entries set (FloatingPointScope). With
// that, x87 arithmetic rounds exactly like SSE2 except for the exponent
// range: a result in the subnormal range stays normal inside the register.
// Only exp() can produce such a result; it makes its last step a scaling by
// a power of two, so the one rounding happens at the final store on both.

#include <bit>
#include <cstdint>
#include <limits>

#include "dsp/math/DetMathConstants.h"

namespace tamzor::detmath {

namespace detail {

// Adding and subtracting 1.5 * 2^52 rounds |x| < 2^51 to the nearest integer.
inline constexpr double roundingShift = 0x1.8p52;

// A value carried as an unevaluated sum hi + lo with |lo| <= ulp(hi) / 2.
struct DoubleDouble {
  double hi;
  double lo;
};

inline double magnitude(double x) { return x < 0.0 ? -x : x; }

// a + b = hi + lo exactly, for any a and b.
inline DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bPart = s - a;
  const double aPart = s - bPart;
  return {s, (a - aPart) + (b - bPart)};
}

// a + b = hi + lo exactly, for |a| >= |b| (or a == 0).
inline DoubleDouble fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's split: a = hi + lo with 26 significant bits in each part.
inline DoubleDouble split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b = hi + lo exactly (Dekker), barring overflow and underflow.
inline DoubleDouble twoProduct(double a, double b) {
  const double p = a * b;
  const DoubleDouble as = split(a);
  const DoubleDouble bs = split(b);
  const double e = (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
  return {p, e};
}

// (a.hi + a.lo) / (b.hi + b.lo), rounded once at the end.
inline double divide(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble p = twoProduct(q, b.hi);
  const double remainder = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
  return q + remainder / b.hi;
}

inline std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// 2^e for a normal exponent (-1022 <= e <= 1023).
inline double powerOfTwo(int e) { return fromBits(static_cast<std::uint64_t>(e + 1023) << 52); }

// The integer nearest to x (|x| < 2^31), as a double and as an int.
struct NearestInteger {
  double value;
  std::int32_t integer;
};

inline NearestInteger nearestInteger(double x) {
  const double shifted = x + roundingShift;
  const auto low = static_cast<std::uint32_t>(bitsOf(shifted));
  return {shifted - roundingShift, static_cast<std::int32_t>(low)};
}

// The largest integer not above x: exact, and by truncating conversion, so
// it holds in any rounding mode and precision.
inline double floorOf(double x) {
  if (!(magnitude(x) < 0x1p52) || x == 0.0) {
    return x;  // integers, infinities, NaN and signed zeros
  }
  const double truncated = static_cast<double>(static_cast<std::int64_t>(x));
  return truncated > x ? truncated - 1.0 : truncated;
}

// ln of the largest double, and of half the smallest subnormal.
inline constexpr double expOverflow = 0x1.62e42fefa39efp+9;
inline constexpr double expUnderflow = -0x1.74910d52d3051p+9;

// y * 2^m for y in [0.98, 2.03]: a single rounding, also into the subnormal range.
inline double scale(double y, int m) {
  if (m > 1023) {
    return (y * 2.0) * powerOfTwo(m - 1);
  }
  if (m < -1021) {
    return (y * powerOfTwo(m + 54)) * 0x1p-54;
  }
  return y * powerOfTwo(m);
}

// 2^(j/64) e^r from the table's two parts t + tLow of 2^(j/64), with e^r - 1
// from its Taylor polynomial to r^6. Sample is double, or a type with the
// same arithmetic lane by lane (the lanes form of exp, DetMathSse2.h).
template <typename Sample>
inline Sample expTableTimesPolynomial(Sample t, Sample tLow, Sample r) {
  const Sample p = r + (r * r) * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0 + r * (1.0 / 720.0)))));
  return t + (t * p + tLow);
}

// e^(hi + lo) for |lo| <= 2^-40 |hi|: hi + lo = k ln2/64 + r with |r| <= ln2/128,
// e^r from its Taylor polynomial to r^6 (the next term is below 2^-64), and
// 2^(k/64) from the table in two parts.
inline double expOf(double hi, double lo) {
  using namespace constants;
  if (hi != hi) {
    return hi + hi;
  }
  if (hi > expOverflow) {
    return std::numeric_limits<double>::infinity();
  }
  if (hi < expUnderflow) {
    return 0.0;
  }
  const NearestInteger k = nearestInteger(hi * expInvStep);
  const double reducedHi = hi - k.value * expStepHi;  // exact
  const double r = (reducedHi - k.value * expStepLo) + lo;
  const int j = k.integer & (expTableSize - 1);
  const int m = k.integer >> expTableBits;
  return scale(expTableTimesPolynomial(expTable[2 * j], expTable[2 * j + 1], r), m);
}

// x = k pi/2 + r with |r| <= pi/4 (a little more where x * 2/pi rounds up to
// a half), r as hi + lo, quadrant k mod 4. Exact products for |k| < 2^20.
struct Reduced {
  DoubleDouble r;
  int quadrant;
};

inline Reduced reduceByHalfPi(double x) {
  using namespace constants;
  const NearestInteger k = nearestInteger(x * twoOverPi);
  const double a = x - k.value * halfPi1;  // exact
  const DoubleDouble s1 = twoSum(a, -(k.value * halfPi2));
  const DoubleDouble s2 = twoSum(s1.hi, -(k.value * halfPi3));
  const DoubleDouble s3 = twoSum(s2.hi, -(k.value * halfPi4));
  const double lo = (s1.lo + s2.lo) + s3.lo;
  return {fastTwoSum(s3.hi, lo), k.integer & 3};
}

// Below this magnitude reduceByHalfPi() is exact enough for 1 ulp.
inline constexpr double accurateReductionLimit = 0x1.8p20;

// Deterministic but inexact reduction of larger arguments (the products with
// the parts of pi/2 round). Magnitudes from 2^60 on, where a double's spacing
// exceeds 2^8 and the sine carries no information any more, are first folded
// below 2^60 (exactly, but not by a multiple of pi).
inline Reduced reduceLargeByHalfPi(double x) {
  using namespace constants;
  if (magnitude(x) >= 0x1p60) {
    x -= floorOf(x * 0x1p-60) * 0x1p60;
  }
  const double k = floorOf(x * twoOverPi + 0.5);
  const double quarter = k * 0.25;
  const double quadrant = k - 4.0 * floorOf(quarter);
  const double r = (((x - k * halfPi1) - k * halfPi2) - k * halfPi3) - k * halfPi4;
  return {{r, 0.0}, static_cast<int>(quadrant) & 3};
}

// sin(r) for |r| <= pi/4 (+ a little), as hi + lo: Taylor terms to r^17.
inline DoubleDouble sinKernel(DoubleDouble r) {
  const double x = r.hi;
  const double z = x * x;
  const double poly =
      -1.0 / 6.0 +
      z * (1.0 / 120.0 +
           z * (-1.0 / 5040.0 +
                z * (1.0 / 362880.0 +
                     z * (-1.0 / 39916800.0 +
                          z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
  const double tail = (x * z) * poly;
  return fastTwoSum(x, tail + r.lo * (1.0 - 0.5 * z));
}

// cos(r) for |r| <= pi/4 (+ a little), as hi + lo: Taylor terms to r^18, with
// 1 - r^2/2 formed exactly.
inline DoubleDouble cosKernel(DoubleDouble r) {
  const double x = r.hi;
  const DoubleDouble z = twoProduct(x, x);
  const double half = 0.5 * z.hi;
  const double w = 1.0 - half;
  const double error = (1.0 - w) - half;  // exact
  const double zz = z.hi;
  const double poly =
      1.0 / 24.0 +
      zz * (-1.0 / 720.0 +
            zz * (1.0 / 40320.0 +
                  zz * (-1.0 / 3628800.0 + zz * (1.0 / 479001600.0 + zz * (-1.0 / 87178291200.0 +
                                                                           zz * (1.0 / 20922789888000.0 +
                                                                                 zz * (-1.0 / 6402373705728000.0)))))));
  const double tail = (zz * zz) * poly;
  return fastTwoSum(w, ((error - 0.5 * z.lo) + tail) - r.lo * x);
}

}  // namespace detail

// e^x.
inline double exp(double x) { return detail::expOf(x, 0.0); }

// 10^y (the power function with base 10).
inline double exp10(double y) {
  if (y != y) {
    return y + y;
  }
  if (y > 310.0) {
    return std::numeric_limits<double>::infinity();
  }
  if (y < -330.0) {
    return 0.0;
  }
  const detail::DoubleDouble t = detail::twoProduct(y, constants::ln10Hi);
  return detail::expOf(t.hi, t.lo + y * constants::ln10Lo);
}

// sin x.
inline double sin(double x) {
  if (!(detail::magnitude(x) <= std::numeric_limits<double>::max())) {
    return x - x;  // NaN for infinities and NaN
  }
  if (detail::magnitude(x) < 0x1p-27) {
    return x;
  }
  const detail::Reduced reduced = detail::magnitude(x) < detail::accurateReductionLimit
                                      ? detail::reduceByHalfPi(x)
                                      : detail::reduceLargeByHalfPi(x);
  switch (reduced.quadrant) {
    case 0:
      return detail::sinKernel(reduced.r).hi;
    case 1:
      return detail::cosKernel(reduced.r).hi;
    case 2:
      return -detail::sinKernel(reduced.r).hi;
    default:
      return -detail::cosKernel(reduced.r).hi;
  }
}

// tan x.
inline double tan(double x) {
  if (!(detail::magnitude(x) <= std::numeric_limits<double>::max())) {
    return x - x;
  }
  if (detail::magnitude(x) < 0x1p-27) {
    return x;
  }
  const detail::Reduced reduced = detail::magnitude(x) < detail::accurateReductionLimit
                                      ? detail::reduceByHalfPi(x)
                                      : detail::reduceLargeByHalfPi(x);
  const detail::DoubleDouble s = detail::sinKernel(reduced.r);
  const detail::DoubleDouble c = detail::cosKernel(reduced.r);
  if ((reduced.quadrant & 1) == 0) {
    return detail::divide(s, c);
  }
  return -detail::divide(c, s);
}

// log10 x: x = 2^e m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), all carried as hi + lo until the last rounding.
inline double log10(double x) {
  using namespace constants;
  using detail::DoubleDouble;
  if (x != x) {
    return x + x;
  }
  if (x < 0.0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (x == 0.0) {
    return -std::numeric_limits<double>::infinity();
  }
  if (x > std::numeric_limits<double>::max()) {
    return x;
  }
  int e = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p54;  // exact
    e = -54;
  }
  const std::uint64_t bits = detail::bitsOf(x);
  e += static_cast<int>(bits >> 52) - 1023;
  double m = detail::fromBits((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
  if (m > 1.4142135623730951) {
    m *= 0.5;
    e += 1;
  }
  const double f = m - 1.0;  // exact
  const DoubleDouble denominator = detail::twoSum(2.0, f);
  const double q = f / denominator.hi;
  const DoubleDouble p = detail::twoProduct(q, denominator.hi);
  const double qLo = (((f - p.hi) - p.lo) - q * denominator.lo) / denominator.hi;
  const double s2 = q * q;
  const double poly =
      2.0 / 3.0 +
      s2 * (2.0 / 5.0 +
            s2 * (2.0 / 7.0 +
                  s2 * (2.0 / 9.0 +
                        s2 * (2.0 / 11.0 +
                              s2 * (2.0 / 13.0 +
                                    s2 * (2.0 / 15.0 +
                                          s2 * (2.0 / 17.0 +
                                                s2 * (2.0 / 19.0 +
                                                      s2 * (2.0 / 21.0 + s2 * (2.0 / 23.0 + s2 * (2.0 / 25.0)))))))))));
  const DoubleDouble lnM = detail::fastTwoSum(2.0 * q, 2.0 * qLo + (q * s2) * poly);
  const double ed = static_cast<double>(e);
  const DoubleDouble sum = detail::twoSum(ed * ln2Hi, lnM.hi);  // ed * ln2Hi exact
  const DoubleDouble ln = detail::fastTwoSum(sum.hi, (sum.lo + lnM.lo) + ed * ln2Lo);
  const DoubleDouble product = detail::twoProduct(ln.hi, invLn10Hi);
  return product.hi + ((product.lo + ln.hi * invLn10Lo) + ln.lo * invLn10Hi);
}

// The largest integer not above x.
inline double floor(double x) { return detail::floorOf(x); }

// The square root: the IEEE instruction (built with -fno-math-errno, so no
// library call remains), correctly rounded everywhere.
inline double sqrt(double x) { return __builtin_sqrt(x); }

}  // namespace tamzor::detmath
