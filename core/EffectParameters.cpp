// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter values: storing them into the live values and the current
// program, the per-channel memory and its recall, and the derived values.
#include <cmath>

#include "core/EffectCore.h"
#include "dsp/support/RelaxedAccess.h"

namespace tamzor::core {

namespace {

// One parameter that each preamp channel remembers, with its fields in the
// live values, the working memory and the program record's memory.
struct PerChannelParameter {
  int index;
  float ParameterValues::*value;
  double ChannelMemory::*memory;
  double StoredChannelMemory::*stored;
};

// In recall order.
constexpr PerChannelParameter kPerChannel[] = {
    {kInput, &ParameterValues::input, &ChannelMemory::input, &StoredChannelMemory::input},
    {kDrive, &ParameterValues::drive, &ChannelMemory::drive, &StoredChannelMemory::drive},
    {kLow, &ParameterValues::low, &ChannelMemory::low, &StoredChannelMemory::low},
    {kMid, &ParameterValues::mid, &ChannelMemory::mid, &StoredChannelMemory::mid},
    {kHigh, &ParameterValues::high, &ChannelMemory::high, &StoredChannelMemory::high},
    {kContour, &ParameterValues::contour, &ChannelMemory::contour, &StoredChannelMemory::contour},
    {kVolume, &ParameterValues::volume, &ChannelMemory::volume, &StoredChannelMemory::volume},
    {kPowerAmp, &ParameterValues::powerAmp, &ChannelMemory::powerAmp, &StoredChannelMemory::powerAmp},
};
static_assert(std::size(kPerChannel) == std::size(kRecallOrder));

// Linear search over the eight entries; it returns nullptr for Channel, Mix PLS, the three
// switches and any out-of-range index, and set uses that nullptr to route a parameter away from
// the per-channel path.
const PerChannelParameter* perChannelParameter(int index) {
  for (const PerChannelParameter& parameter : kPerChannel)
    if (parameter.index == index) return &parameter;
  return nullptr;
}

}  // namespace

// Indexes the bank with the current program index, which setProgram keeps within 0 to kNumPrograms
// - 1.
ProgramRecord& EffectCore::currentProgram() { return programs[static_cast<std::size_t>(program())]; }

const ProgramRecord& EffectCore::currentProgram() const { return programs[static_cast<std::size_t>(program())]; }

// Writes both the program record and the live values, so a chunk taken afterwards already holds
// the change.
void EffectCore::storeValue(ProgramRecord& record, float ParameterValues::*field, float value) {
  relaxedStore(record.values.*field, value);
  relaxedStore(values.*field, value);
}

// Dereferences the lookup unchecked, so the index must be a per-channel one (set checks before
// calling). For Drive the derived gain uses the clamped value: 1.5 clamps to 1, giving 0.9841 -
// 0.0732 + 0.089125 = 1.000025, and 0 gives 0.089125.
void EffectCore::storePerChannel(ProgramRecord& record, int index, float value) {
  const PerChannelParameter& parameter = *perChannelParameter(index);
  storeValue(record, parameter.value, value);
  if (index == kDrive) relaxedStore(drive, driveCurveOf(unitControl(value)));
  const double wide = value;
  // Only the selected channel's memory is updated, in both the record and the working memory; the
  // other channel keeps its last value.
  if (relaxedLoad(channelSelected) == 0) {
    relaxedStore(record.pls.*parameter.stored, wide);
    relaxedStore(plsMemory.*parameter.memory, wide);
  } else {
    relaxedStore(record.mcj.*parameter.stored, wide);
    relaxedStore(mcjMemory.*parameter.memory, wide);
  }
}

// The listener hears the index and value only after set has run.
void EffectCore::setAndTell(int index, float value, std::uint32_t frame, ChangeListener* told) {
  set(index, value, frame, told);
  if (told != nullptr) told->valueChanged(index, value, frame);
}

void EffectCore::selectChannel(ProgramRecord& record, float value, std::uint32_t frame, ChangeListener* told) {
  storeValue(record, &ParameterValues::channel, value);
  // Below 0.5 selects PLS (0), otherwise MCJ (1): 0.49 gives 0, 0.5 gives 1.
  const int selected = value < 0.5f ? 0 : 1;
  relaxedStore(channelSelected, selected);
  const ChannelMemory& memory = selected == 0 ? plsMemory : mcjMemory;
  // All eight values are read before any is set, because each set writes back into this same
  // memory; the recall therefore uses the memory as it stood before the loop.
  float recalled[std::size(kPerChannel)];
  for (std::size_t i = 0; i < std::size(kPerChannel); ++i)
    recalled[i] = static_cast<float>(relaxedLoad(memory.*kPerChannel[i].memory));
  for (std::size_t i = 0; i < std::size(kPerChannel); ++i) setAndTell(kPerChannel[i].index, recalled[i], frame, told);
}

// Frame 0, with the stored listener passed on to a Channel change's recall.
void EffectCore::setParameter(int index, float value) { set(index, value, 0, changeListener); }

void EffectCore::setParameter(int index, float value, ChangeListener& told) { set(index, value, 0, &told); }

void EffectCore::set(int index, float value, std::uint32_t frame, ChangeListener* told) {
  // NaN and infinities are dropped with nothing stored. Finite values are kept as given and are
  // not clamped.
  if (!std::isfinite(value)) return;
  ProgramRecord& record = currentProgram();
  if (perChannelParameter(index) != nullptr) {
    storePerChannel(record, index, value);
    return;
  }
  // Indexes outside the table reach the default case and change nothing.
  switch (index) {
    case kChannel:
      selectChannel(record, value, frame, told);
      break;
    case kMixPls:
      storeValue(record, &ParameterValues::mixPls, value);
      break;
    case kMonoStereo:
      storeValue(record, &ParameterValues::monoStereo, value);
      // The raw value is stored, and the effect reads the derived state: 0.7 stores 0.7 and sets
      // stereo to 1.
      relaxedStore(stereo, switchState(value));
      break;
    case kLowHighQ:
      storeValue(record, &ParameterValues::lowHighQ, value);
      relaxedStore(highQ, switchState(value));
      // Every set reconfigures, also when the switch does not change.
      ampEngine.postConfiguration(sampleRate(), switchState(value));
      break;
    case kMcjBoost:
      storeValue(record, &ParameterValues::mcjBoost, value);
      relaxedStore(boost, switchState(value));
      break;
    default:
      break;
  }
}

float EffectCore::parameter(int index) const {
  float ParameterValues::*field = parameterField(index);
  // Reads the live values, not the program record; 0 for an index outside 0 to 12.
  return field != nullptr ? relaxedLoad(values.*field) : 0.0f;
}

void EffectCore::display(int index, char* text) const { displayText(index, parameter(index), text); }

}  // namespace tamzor::core
