// SPDX-License-Identifier: GPL-3.0-or-later
// What the effect tells the host about itself.
#pragma once

#include "TamzorIdentityValues.h"
#include "plugin/VstInterface.h"

namespace tamzor {

// Effect name and product string of each build configuration.
constexpr const char* effectNameFor(bool sse2Build) {
  // The choice is made at compile time between two names from the generated identity values.
  return sse2Build ? TAMZOR_IDENTITY_EFFECT_NAME_SSE2 : TAMZOR_IDENTITY_EFFECT_NAME_PLAIN;
}

#ifndef TAMZOR_SSE2
#error "TAMZOR_SSE2 selects the build configuration (1 or 0)"
#endif
// Any nonzero TAMZOR_SSE2 selects the SSE2 name; 0 selects the plain one.
constexpr const char* kEffectName = effectNameFor(TAMZOR_SSE2 != 0);
constexpr const char* kVendorName = TAMZOR_IDENTITY_VENDOR_NAME;
constexpr VstInt32 kVendorVersion = TAMZOR_IDENTITY_VENDOR_VERSION;
// The ID's first character becomes the most significant byte, as fourCharCode forms it.
constexpr VstInt32 kUniqueId = fourCharCode(TAMZOR_IDENTITY_UNIQUE_ID[0], TAMZOR_IDENTITY_UNIQUE_ID[1],
                                            TAMZOR_IDENTITY_UNIQUE_ID[2], TAMZOR_IDENTITY_UNIQUE_ID[3]);
// A string literal's size counts its terminating zero, so 5 holds only for exactly four
// characters.
static_assert(sizeof(TAMZOR_IDENTITY_UNIQUE_ID) == 5, "the unique ID is four characters");
// The interface's limits: 32 characters for the effect name, 64 for product and vendor strings.
constexpr VstInt32 kEffectNameBound = kVstMaxEffectNameLen;
constexpr VstInt32 kProductStringBound = kVstMaxProductStrLen;
constexpr VstInt32 kVendorStringBound = kVstMaxVendorStrLen;

}  // namespace tamzor
