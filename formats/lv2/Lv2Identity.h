// SPDX-License-Identifier: GPL-3.0-or-later
// The URIs of the LV2 plug-in, its panel and its presets, from the project's
// identity (the top-level CMakeLists.txt).
#pragma once

#include "TamzorIdentityValues.h"

namespace tamzor::lv2 {

inline constexpr const char* kPluginUri = TAMZOR_IDENTITY_LV2_URI;
inline constexpr const char* kUiUri = TAMZOR_IDENTITY_LV2_URI ":ui";
// A preset's URI is this followed by the preset's file name without ".fxp".
inline constexpr const char* kPresetUriPrefix = TAMZOR_IDENTITY_LV2_URI ":preset:";
inline constexpr const char* kBundleName = TAMZOR_IDENTITY_LV2_BUNDLE_NAME;

}  // namespace tamzor::lv2
