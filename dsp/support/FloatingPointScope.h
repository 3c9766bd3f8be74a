// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point state the amp model computes in, for the time a host's
// call into the plug-in lasts. Hosts leave all sorts of states behind
// (rounding upward, flush-to-zero, denormals-are-zero, x87 single or extended
// precision, unmasked exceptions); the model's results must not depend on
// them. While a FloatingPointScope lives:
//   - SSE (MXCSR): round to nearest, flush-to-zero and denormals-are-zero
//     off (IEEE subnormals, as the x87 build has them), exceptions masked;
//   - x87 (32-bit builds): double precision (53-bit significands), round to
//     nearest, exceptions masked.
// The destructor gives the caller back its own state, exception flags
// included (flags the model raised are dropped). The build without SSE uses
// no SSE instruction here either.
//
// Put one at the top of every record entry and of the library's entry point.
// Not in an entry that returns a float or double on 32-bit x86 (the value
// travels in an x87 register the restore must not touch).
#pragma once

#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#define TAMZOR_FP_SSE 1
#else
#define TAMZOR_FP_SSE 0
#endif

#if defined(__i386__)
#define TAMZOR_FP_X87 1
#else
#define TAMZOR_FP_X87 0
#endif

namespace tamzor {

class FloatingPointScope {
public:
#if TAMZOR_FP_SSE
  // Rounding control (bits 13-14), flush-to-zero (15), denormals-are-zero
  // (6) cleared; all six exception masks (7-12) set.
  static constexpr std::uint32_t kMxcsrClear = 0x6000u | 0x8000u | 0x0040u;
  static constexpr std::uint32_t kMxcsrMasks = 0x1f80u;
#endif
#if TAMZOR_FP_X87
  // Precision control (bits 8-9) = 10b (53 bits), rounding control (10-11) =
  // 00b (nearest), the six exception masks (0-5) set.
  static constexpr std::uint16_t kControlClear = 0x0f3fu;
  static constexpr std::uint16_t kControlSet = 0x023fu;
  static constexpr std::uint16_t kStatusFlags = 0x80ffu;  // exception flags, stack fault, summary, busy
#endif

  FloatingPointScope() {
#if TAMZOR_FP_SSE
    savedMxcsr_ = _mm_getcsr();
    const std::uint32_t wantedMxcsr = (savedMxcsr_ & ~kMxcsrClear) | kMxcsrMasks;
    if (wantedMxcsr != savedMxcsr_) _mm_setcsr(wantedMxcsr);
#endif
#if TAMZOR_FP_X87
    __asm__ __volatile__("fnstcw %0" : "=m"(savedControl_));
    __asm__ __volatile__("fnstsw %0" : "=m"(savedStatus_));
    const std::uint16_t wantedControl = static_cast<std::uint16_t>((savedControl_ & ~kControlClear) | kControlSet);
    if (wantedControl != savedControl_) __asm__ __volatile__("fldcw %0" : : "m"(wantedControl) : "memory");
#endif
  }

  ~FloatingPointScope() {
#if TAMZOR_FP_SSE
    if (_mm_getcsr() != savedMxcsr_) _mm_setcsr(savedMxcsr_);
#endif
#if TAMZOR_FP_X87
    std::uint16_t control = 0;
    std::uint16_t status = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    __asm__ __volatile__("fnstsw %0" : "=m"(status));
    if (control != savedControl_ || ((status ^ savedStatus_) & kStatusFlags) != 0) {
      // The environment keeps the register stack as it is now; only the
      // control word and the exception flags go back to the caller's.
      std::uint32_t environment[7];
      __asm__ __volatile__("fnstenv %0" : "=m"(environment));
      environment[0] = (environment[0] & 0xffff0000u) | savedControl_;
      environment[1] = (environment[1] & ~static_cast<std::uint32_t>(kStatusFlags)) | (savedStatus_ & kStatusFlags);
      __asm__ __volatile__("fldenv %0" : : "m"(environment) : "memory");
    }
#endif
  }

  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

private:
#if TAMZOR_FP_SSE
  std::uint32_t savedMxcsr_ = 0;
#endif
#if TAMZOR_FP_X87
  std::uint16_t savedControl_ = 0;
  std::uint16_t savedStatus_ = 0;
#endif
};

}  // namespace tamzor
