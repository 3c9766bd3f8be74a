// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the plug-in's embedded images available to the toolkit's bitmaps.
#pragma once

void installEditorImages();
