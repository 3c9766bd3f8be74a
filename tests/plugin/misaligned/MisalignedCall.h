// SPDX-License-Identifier: GPL-3.0-or-later
// Calls a cdecl function of 32-bit x86 code with the stack pointer at a
// chosen offset from a 16-byte boundary, as a 32-bit Windows host may call a
// plug-in: that platform only promises 4-byte alignment.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tamzor::test {

// The argument words of a call, in order; a float is passed as its bits.
class CallWords {
public:
  CallWords(std::initializer_list<std::uint32_t> words);
  static std::uint32_t of(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
  }
  static std::uint32_t of(float value);

  const std::uint32_t* data() const { return words_; }
  std::uint32_t count() const { return count_; }

private:
  std::uint32_t words_[8] = {};
  std::uint32_t count_ = 0;
};

// Calls `function` with the words on the stack and the stack pointer at
// `offset` (0, 4, 8 or 12) past a 16-byte boundary when the call
// instruction runs. Returns what the function leaves in eax, or in st(0).
std::uint32_t callReturningWord(const void* function, std::uint32_t offset, const CallWords& words);
float callReturningFloat(const void* function, std::uint32_t offset, const CallWords& words);

// The stack pointer's offset from a 16-byte boundary at the call instruction,
// as a function called through callReturningWord sees it.
std::uint32_t observedStackOffset(std::uint32_t offset);

}  // namespace tamzor::test
