// SPDX-License-Identifier: GPL-3.0-or-later
#include "MisalignedCall.h"

#include <cstring>
#include <stdexcept>

#if !defined(__i386__)
#error "misaligned calls are a 32-bit x86 matter"
#endif

// tamzor_misaligned_call(function, offset, count, words): copies the words
// below a 16-byte boundary so that the stack pointer is `offset` past one at
// the call, calls, and returns with eax, edx and st(0) as the callee left
// them. One body under two names, declared with the two return types.
asm(R"(
  .text
  .globl tamzor_misaligned_call_word
  .globl tamzor_misaligned_call_float
tamzor_misaligned_call_word:
tamzor_misaligned_call_float:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  pushl %edi
  pushl %ebx
  movl 12(%ebp), %edx
  movl 16(%ebp), %ecx
  movl 20(%ebp), %esi
  andl $-16, %esp
  subl $64, %esp
  addl %edx, %esp
  movl %esp, %edi
  cld
  rep movsl
  movl 8(%ebp), %eax
  call *%eax
  leal -12(%ebp), %esp
  popl %ebx
  popl %edi
  popl %esi
  popl %ebp
  ret

  .globl tamzor_stack_pointer_at_call
tamzor_stack_pointer_at_call:
  leal 4(%esp), %eax
  ret
)");

extern "C" {
std::uint32_t tamzorMisalignedCallWord(const void*, std::uint32_t, std::uint32_t,
                                       const std::uint32_t*) asm("tamzor_misaligned_call_word");
float tamzorMisalignedCallFloat(const void*, std::uint32_t, std::uint32_t,
                                const std::uint32_t*) asm("tamzor_misaligned_call_float");
std::uint32_t tamzorStackPointerAtCall() asm("tamzor_stack_pointer_at_call");
}

namespace tamzor::test {

CallWords::CallWords(std::initializer_list<std::uint32_t> words) {
  if (words.size() > 8) throw std::invalid_argument("at most eight argument words");
  for (std::uint32_t word : words) words_[count_++] = word;
}

std::uint32_t CallWords::of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

namespace {
void checkOffset(std::uint32_t offset) {
  if (offset > 12 || offset % 4 != 0) throw std::invalid_argument("the offset is 0, 4, 8 or 12");
}
}  // namespace

std::uint32_t callReturningWord(const void* function, std::uint32_t offset, const CallWords& words) {
  checkOffset(offset);
  return tamzorMisalignedCallWord(function, offset, words.count(), words.data());
}

float callReturningFloat(const void* function, std::uint32_t offset, const CallWords& words) {
  checkOffset(offset);
  return tamzorMisalignedCallFloat(function, offset, words.count(), words.data());
}

std::uint32_t observedStackOffset(std::uint32_t offset) {
  const void* probe = reinterpret_cast<const void*>(&tamzorStackPointerAtCall);
  return callReturningWord(probe, offset, CallWords{}) % 16;
}

}  // namespace tamzor::test
