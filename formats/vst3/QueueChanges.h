// SPDX-License-Identifier: GPL-3.0-or-later
// A block's parameter queues as the core's ChangeSource: the points of every
// amp parameter's queue, merged in frame order (points of one frame in the
// order of their queues), read in place without a copy. What the core tells
// the source (the values a change recalls, each change once applied) goes to
// the effect.
#pragma once

#include <cstdint>

#include "core/EffectCore.h"
#include "formats/vst3/Vst3Interface.h"

namespace tamzor::vst3 {

class Vst3Effect;

class QueueChanges final : public core::ChangeSource {
public:
  // Takes the queues of `changes` (which may be nullptr) for one block of
  // `effect`.
  QueueChanges(IParameterChanges* changes, Vst3Effect& effect);

  std::uint32_t changeCount() override { return total; }
  // Sequential reads (0, 1, 2, ...) step the merge; any other index starts
  // it again from the first point.
  bool changeAt(std::uint32_t i, core::ParameterChange& change) override;
  void valueChanged(int index, float value, std::uint32_t frame) override;
  void changeApplied(const core::ParameterChange& change) override;

  // The last value of the queue for `id` in this block; false when there is
  // no point for it, or that value is no number.
  bool lastValue(ParamID id, ParamValue& value) const;

private:
  struct Queue {
    IParamValueQueue* queue;
    ParamID id;
    int32 points;
  };
  // Enough for one queue per parameter and more: a host sends one per id.
  static constexpr int kMaxQueues = 32;

  void restart();
  // The next point in frame order; false when none is left.
  bool next(core::ParameterChange& change);

  IParameterChanges* source;
  Vst3Effect& owner;
  Queue queues[kMaxQueues] = {};
  int queueCount = 0;
  std::uint32_t total = 0;
  // The merge's position: the next point of each queue and its frame.
  int32 cursor[kMaxQueues] = {};
  int32 cursorFrame[kMaxQueues] = {};
  std::uint32_t nextIndex = 0;
};

}  // namespace tamzor::vst3
