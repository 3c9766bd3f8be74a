// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BoundedText.h"

#include <cstring>

namespace tamzor {

// Always writes maxLen + 1 bytes. With maxLen 4, "tamzor" gives tamz and a zero, and "ab" gives a,
// b and three zeros.
void boundedCopy(char* destination, const char* source, int maxLen) {
  if (destination == nullptr || source == nullptr || maxLen < 0) return;
  const auto bound = static_cast<std::size_t>(maxLen);
  const std::size_t length = strnlen(source, bound);
  std::memcpy(destination, source, length);
  std::memset(destination + length, 0, bound - length);
  destination[bound] = '\0';
}

void boundedAppend(char* destination, const char* source, int maxLen) {
  if (destination == nullptr || source == nullptr || maxLen < 0) return;
  const auto bound = static_cast<std::size_t>(maxLen);
  const std::size_t used = strnlen(destination, bound);
  // A destination already holding maxLen characters gets only the terminator. With maxLen 5, abc
  // plus defg becomes abcde.
  if (used < bound) {
    const std::size_t length = strnlen(source, bound - used);
    std::memcpy(destination + used, source, length);
    std::memset(destination + used + length, 0, bound - used - length);
  }
  destination[bound] = '\0';
}

// Writes length + 1 bytes with no padding after them, so the destination needs room for maxLen + 1
// bytes.
void boundedCopyText(char* destination, const char* source, std::size_t maxLen) {
  if (destination == nullptr || source == nullptr) return;
  const std::size_t length = strnlen(source, maxLen);
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

}  // namespace tamzor
