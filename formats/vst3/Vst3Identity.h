// SPDX-License-Identifier: GPL-3.0-or-later
// What the VST 3 effect tells its host about itself, from the project's
// identity: the class id, names, vendor and version.
#pragma once

#include "TamzorIdentityValues.h"
#include "formats/vst3/Vst3Interface.h"

namespace tamzor::vst3 {

// The class id, fixed once in the project's identity (32 hex digits, the
// four words of the id).
constexpr uint32 classIdWord(int word) {
  uint32 value = 0;
  for (int i = word * 8; i < word * 8 + 8; ++i) {
    const char c = TAMZOR_IDENTITY_VST3_CLASS_ID[i];
    value = (value << 4) | static_cast<uint32>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return value;
}
static_assert(sizeof(TAMZOR_IDENTITY_VST3_CLASS_ID) == 33, "the class id is 32 hex digits");
inline constexpr Uid kEffectClassId = makeUid(classIdWord(0), classIdWord(1), classIdWord(2), classIdWord(3));

#ifndef TAMZOR_SSE2
#error "TAMZOR_SSE2 selects the build configuration (1 or 0)"
#endif
// The name users see, as in the VST 2.4 build of this configuration.
inline constexpr const char* kEffectName =
    TAMZOR_SSE2 ? TAMZOR_IDENTITY_EFFECT_NAME_SSE2 : TAMZOR_IDENTITY_EFFECT_NAME_PLAIN;
inline constexpr const char* kVendorName = TAMZOR_IDENTITY_VENDOR_NAME;
inline constexpr const char* kVersion = TAMZOR_IDENTITY_VERSION;
inline constexpr const char* kCategory = "Audio Module Class";
inline constexpr const char* kSubCategories = "Fx|Distortion";
inline constexpr const char* kSdkVersion = "VST 3.7.0";
// The effect's unique ID, which its saved states carry (as the VST 2.4 and
// CLAP builds have it).
inline constexpr std::int32_t kUniqueId = static_cast<std::int32_t>(
    (static_cast<uint32>(TAMZOR_IDENTITY_UNIQUE_ID[0]) << 24) |
    (static_cast<uint32>(TAMZOR_IDENTITY_UNIQUE_ID[1]) << 16) |
    (static_cast<uint32>(TAMZOR_IDENTITY_UNIQUE_ID[2]) << 8) | static_cast<uint32>(TAMZOR_IDENTITY_UNIQUE_ID[3]));

}  // namespace tamzor::vst3
