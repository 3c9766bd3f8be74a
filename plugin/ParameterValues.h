// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen parameters as the VST 2.4 effect names them: the core's
// indices and value records (core/Parameters.h, core/ProgramRecord.h).
#pragma once

#include "core/Parameters.h"
#include "core/ProgramRecord.h"
#include "plugin/VstInterface.h"

using TamzorParameter = tamzor::core::ParameterIndex;
using enum tamzor::core::ParameterIndex;
using tamzor::core::ChannelMemory;
using tamzor::core::kBankChunkSize;
using tamzor::core::kNumPrograms;
using tamzor::core::kProgramChunkSize;
using tamzor::core::kProgramNameLength;
using tamzor::core::ParameterValues;
using tamzor::core::ProgramRecord;
using tamzor::core::StoredChannelMemory;
