// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tamzor::dsp {

// Host samples per run of the pipelined paths; the buffers of a run live on
// the stack.
inline constexpr int pipelineRunLength = 32;

}  // namespace tamzor::dsp
