// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/EditorFactory.h"

#include "editor/RIDuvaro.h"

// The new editor registers itself with `effect` while it is constructed.
AEffEditor* createEditor(AudioEffectX* effect) { return new RIDuvaro(effect); }
