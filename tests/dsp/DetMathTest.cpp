// SPDX-License-Identifier: GPL-3.0-or-later
// The deterministic mathematics functions: error in ulps against long double
// references over the ranges the model and the texts use (and the whole
// double range), special values, and a digest of their bits over a fixed set
// of arguments that must come out the same in every build configuration.
#include "dsp/math/DetMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace dm = tamzor::detmath;

constexpr double inf = std::numeric_limits<double>::infinity();

// Deterministic arguments: splitmix64 mapped to [low, high].
class Arguments {
public:
  explicit Arguments(std::uint64_t seed) : state_(seed) {}
  double uniform(double low, double high) {
    const double unit = static_cast<double>(next() >> 11) * 0x1p-53;
    return low + (high - low) * unit;
  }
  // Magnitudes spread evenly over the binades 2^lowExponent .. 2^highExponent.
  double logUniform(int lowExponent, int highExponent) {
    // The exponent is drawn first, in its own statement: the order in
    // which a call's arguments are evaluated differs between compilers.
    const int exponent = static_cast<int>(uniform(lowExponent, highExponent));
    const double mantissa = uniform(1.0, 2.0);
    return std::ldexp(mantissa, exponent);
  }

private:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// Error of a double result in units of the last place of the exact value.
double ulpError(double computed, long double exact) {
  if (std::isnan(static_cast<double>(exact))) {
    return std::isnan(computed) ? 0.0 : inf;
  }
  const double rounded = static_cast<double>(exact);
  if (std::isinf(rounded)) {
    return computed == rounded ? 0.0 : inf;
  }
  int exponent = 0;
  std::frexp(rounded == 0.0 ? std::numeric_limits<double>::denorm_min() : rounded, &exponent);
  const long double ulp = std::ldexp(1.0L, std::max(exponent - 53, -1074));
  return static_cast<double>(std::fabs(static_cast<long double>(computed) - exact) / ulp);
}

// The references need the x87's full 64-bit significands, while the tests run
// in the model's state (double precision on 32-bit x86): each reference is
// evaluated in extended precision.
class ExtendedPrecision {
public:
#if defined(__i386__)
  ExtendedPrecision() {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved_));
    const std::uint16_t extended = static_cast<std::uint16_t>(saved_ | 0x0300u);
    __asm__ __volatile__("fldcw %0" : : "m"(extended) : "memory");
  }
  ~ExtendedPrecision() { __asm__ __volatile__("fldcw %0" : : "m"(saved_) : "memory"); }

private:
  std::uint16_t saved_ = 0;
#endif
};

// Long double references of sin and tan with their own argument reduction:
// some C libraries' sinl and tanl reduce with the x87's 66-bit pi and are far
// off for large arguments and near the poles. These reduce x by pi/2 in three
// parts (the first two with 44 significant bits, so k * part is exact for
// |k| < 2^20) and ask the library only for |r| <= pi/4.
struct ReducedReference {
  long double r;
  int quadrant;
};

ReducedReference reduceReference(long double x) {
  constexpr long double halfPi1 = 0x1.921fb54442cp+0L;
  constexpr long double halfPi2 = 0x1.18469898cc4p-44L;
  constexpr long double halfPi3 = 0x1.1701b839a252049cp-88L;
  constexpr long double twoOverPi = 0.63661977236758134307553505349005744813783858296183L;
  const long double k = std::nearbyint(x * twoOverPi);
  const long double r = ((x - k * halfPi1) - k * halfPi2) - k * halfPi3;
  return {r, static_cast<int>(static_cast<long long>(k) & 3)};
}

long double sinReference(long double x) {
  const ReducedReference reduced = reduceReference(x);
  switch (reduced.quadrant) {
    case 0:
      return std::sin(reduced.r);
    case 1:
      return std::cos(reduced.r);
    case 2:
      return -std::sin(reduced.r);
    default:
      return -std::cos(reduced.r);
  }
}

long double tanReference(long double x) {
  const ReducedReference reduced = reduceReference(x);
  return (reduced.quadrant & 1) == 0 ? std::tan(reduced.r) : -1.0L / std::tan(reduced.r);
}

struct Range {
  const char* name;
  double low;
  double high;
  bool logarithmic;  // low/high are binary exponents of the magnitude
  int count;
};

struct Function {
  const char* name;
  std::function<double(double)> computed;
  std::function<long double(long double)> reference;
  std::vector<Range> ranges;
};

std::vector<Function> functions() {
  return {
      {"exp",
       [](double x) { return dm::exp(x); },
       [](long double x) { return std::exp(x); },
       {{"limiter, -0.025 v", -40.0, 0.0, false, 200000},
        {"whole range", -745.2, 709.8, false, 200000},
        {"subnormal results", -745.2, -708.0, false, 20000},
        {"small", -30, -1, true, 20000}}},
      {"exp10",
       [](double x) { return dm::exp10(x); },
       [](long double x) { return std::pow(10.0L, x); },
       {{"bass taper, 2 (low - 1.001)", -2.1, 0.1, false, 100000}, {"whole range", -323.6, 308.2, false, 100000}}},
      {"sin",
       [](double x) { return dm::sin(x); },
       sinReference,
       {{"anti-denormal term", 0.0, 1e5, false, 200000},
        {"one turn", -6.3, 6.3, false, 100000},
        {"accurate reduction", -1.5e6, 1.5e6, false, 100000},
        {"small", -40, 0, true, 20000}}},
      {"tan",
       [](double x) { return dm::tan(x); },
       tanReference,
       {{"prewarp, pi f / fs", 0.0, 1.4138, false, 100000},
        {"near the poles", 1.5, 1.5707963, false, 20000},
        {"accurate reduction", -1.5e6, 1.5e6, false, 100000},
        {"small", -40, 0, true, 20000}}},
      {"log10",
       [](double x) { return dm::log10(x); },
       [](long double x) { return std::log10(x); },
       {{"parameter values", 0.0, 1.0, false, 100000},
        {"near 1", 0.7, 1.5, false, 100000},
        {"whole range", -1074, 1023, true, 100000}}},
  };
}

// Accuracy: at most 1 ulp everywhere tried. The reference is long double
// (64-bit significand), so it is off by about 1/2048 ulp itself.
TEST(DetMathAccuracy, EveryFunctionStaysWithinOneUlpOverItsRanges) {
  for (const Function& function : functions()) {
    double worstOverall = 0.0;
    for (const Range& range : function.ranges) {
      Arguments arguments(0x5eed0000u + static_cast<std::uint64_t>(range.count));
      double worst = 0.0;
      double worstAt = 0.0;
      for (int i = 0; i < range.count; ++i) {
        double x = range.logarithmic ? arguments.logUniform(static_cast<int>(range.low), static_cast<int>(range.high))
                                     : arguments.uniform(range.low, range.high);
        if (range.logarithmic && (i & 1) != 0 && function.name != std::string("log10")) {
          x = -x;
        }
        long double exact = 0.0L;
        {
          [[maybe_unused]] const ExtendedPrecision extended;
          exact = function.reference(x);
        }
        const double error = ulpError(function.computed(x), exact);
        if (error > worst) {
          worst = error;
          worstAt = x;
        }
      }
      std::printf("%-6s %-32s max error %.3f ulp (at %.17g)\n", function.name, range.name, worst, worstAt);
      EXPECT_LE(worst, 1.0) << function.name << " " << range.name << " at " << worstAt;
      worstOverall = std::max(worstOverall, worst);
    }
    std::printf("%-6s overall max error %.3f ulp\n", function.name, worstOverall);
  }
}

TEST(DetMathAccuracy, FloorIsExact) {
  Arguments arguments(7);
  for (int i = 0; i < 100000; ++i) {
    const double x = (i & 1) != 0 ? arguments.uniform(-1e9, 1e9) : arguments.logUniform(-60, 60);
    ASSERT_EQ(dm::floor(x), std::floor(x)) << x;
    ASSERT_EQ(dm::floor(-x), std::floor(-x)) << x;
  }
}

template <typename F>
void expectSame(F f, double x, double expected) {
  const double got = f(x);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got)) << x;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << x << " gave " << got;
  }
}

TEST(DetMath, SpecialValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double max = std::numeric_limits<double>::max();
  const auto exp = [](double x) { return dm::exp(x); };
  expectSame(exp, 0.0, 1.0);
  expectSame(exp, -0.0, 1.0);
  expectSame(exp, inf, inf);
  expectSame(exp, -inf, 0.0);
  expectSame(exp, nan, nan);
  expectSame(exp, 709.78, std::exp(709.78));
  expectSame(exp, 709.8, inf);
  expectSame(exp, -745.2, 0.0);
  expectSame(exp, -745.1, std::numeric_limits<double>::denorm_min());
  expectSame(exp, 1.0, std::exp(1.0));

  const auto exp10 = [](double x) { return dm::exp10(x); };
  for (int n = -22; n <= 22; ++n) {
    expectSame(exp10, n, std::stod("1e" + std::to_string(n)));
  }
  expectSame(exp10, 308.3, inf);
  expectSame(exp10, -400.0, 0.0);
  expectSame(exp10, nan, nan);

  for (auto f : {+[](double x) { return dm::sin(x); }, +[](double x) { return dm::tan(x); }}) {
    expectSame(f, 0.0, 0.0);
    expectSame(f, -0.0, -0.0);
    expectSame(f, 1e-300, 1e-300);
    expectSame(f, inf, nan);
    expectSame(f, -inf, nan);
    expectSame(f, nan, nan);
    EXPECT_TRUE(std::isfinite(f(max)));
    EXPECT_LE(std::fabs(dm::sin(max)), 1.0);
  }

  const auto log10 = [](double x) { return dm::log10(x); };
  expectSame(log10, 1.0, 0.0);
  expectSame(log10, 0.0, -inf);
  expectSame(log10, -0.0, -inf);
  expectSame(log10, -1.0, nan);
  expectSame(log10, inf, inf);
  expectSame(log10, nan, nan);
  expectSame(log10, std::numeric_limits<double>::denorm_min(), std::log10(std::numeric_limits<double>::denorm_min()));

  const auto floor = [](double x) { return dm::floor(x); };
  expectSame(floor, -0.0, -0.0);
  expectSame(floor, -0.5, -1.0);
  expectSame(floor, 0x1p52 + 1.0, 0x1p52 + 1.0);
  expectSame(floor, -inf, -inf);
  expectSame(floor, nan, nan);
}

// The bits over a fixed set of arguments, folded into one 64-bit digest per
// function. The digests were taken on x86-64 Linux; every other build
// configuration (32-bit SSE2, 32-bit x87, Windows) must reproduce them.
std::uint64_t digestOf(const Function& function) {
  std::uint64_t digest = 0xcbf29ce484222325ull;
  for (const Range& range : function.ranges) {
    Arguments arguments(0xd16e57u + static_cast<std::uint64_t>(range.count));
    for (int i = 0; i < range.count / 10; ++i) {
      const double x = range.logarithmic
                           ? arguments.logUniform(static_cast<int>(range.low), static_cast<int>(range.high))
                           : arguments.uniform(range.low, range.high);
      std::uint64_t bits = std::bit_cast<std::uint64_t>(function.computed(x));
      for (int b = 0; b < 8; ++b) {
        digest = (digest ^ (bits & 0xffu)) * 0x100000001b3ull;
        bits >>= 8;
      }
    }
  }
  return digest;
}

TEST(DetMath, SameBitsInEveryConfiguration) {
  const std::vector<std::pair<std::string, std::uint64_t>> expected = {
      {"exp", 0x401d49599abbec62ull}, {"exp10", 0x07eec78ab784064cull}, {"sin", 0x16a460856a898d19ull},
      {"tan", 0x4166626aa916c7ffull}, {"log10", 0x79e4d9fa503e4940ull},
  };
  const std::vector<Function> all = functions();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::uint64_t digest = digestOf(all[i]);
    std::printf("%s 0x%016llxull\n", all[i].name, static_cast<unsigned long long>(digest));
    EXPECT_EQ(digest, expected[i].second) << all[i].name;
  }
}

}  // namespace
