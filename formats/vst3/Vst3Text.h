// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 3 ABI's 16-bit strings, to and from the effect's 8-bit texts
// (which are ASCII: names, labels and displays).
#pragma once

#include <cstddef>
#include <string_view>

#include "formats/vst3/Vst3Interface.h"

namespace tamzor::vst3 {

// Copies `text` into `out` of `capacity` units, cut to fit, terminated.
inline void toString16(std::string_view text, TChar* out, std::size_t capacity) {
  if (capacity == 0) return;
  const std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
  out[length] = 0;
}

// Copies the terminated `text` into `out` of `capacity` bytes; false for a
// character outside ASCII or text that does not fit.
inline bool fromString16(const TChar* text, char* out, std::size_t capacity) {
  std::size_t i = 0;
  for (; text[i] != 0; ++i) {
    if (text[i] > 0x7F || i + 1 >= capacity) return false;
    out[i] = static_cast<char>(text[i]);
  }
  out[i] = 0;
  return true;
}

// Copies `text` into the 8-bit field `out` of `capacity` bytes, cut to fit,
// terminated.
inline void copyText(std::string_view text, char* out, std::size_t capacity) {
  const std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
  for (std::size_t i = length; i < capacity; ++i) out[i] = 0;
}

}  // namespace tamzor::vst3
