// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/vst3/QueueChanges.h"

#include <climits>
#include <cmath>

#include "formats/vst3/Vst3Effect.h"

namespace tamzor::vst3 {

namespace {

// The frame of point `index` of `queue`; INT32_MAX when there is none.
int32 frameOf(IParamValueQueue* queue, int32 index, int32 points) {
  // A point that cannot be read sorts just before the end marker, so next() still reaches it and
  // steps past it.
  if (index >= points) return INT32_MAX;
  int32 offset = 0;
  ParamValue value = 0.0;
  if (queue->getPoint(index, offset, value) != kResultOk) return INT32_MAX - 1;
  // Negative offsets count as frame 0.
  return offset < 0 ? 0 : offset;
}

}  // namespace

QueueChanges::QueueChanges(IParameterChanges* changes, Vst3Effect& effect) : source(changes), owner(effect) {
  const int32 count = changes != nullptr ? changes->getParameterCount() : 0;
  // Queues past kMaxQueues and queues without points are skipped. Queues whose IDs fall outside
  // the core's parameters are kept for lastValue, but only points inside the core's parameters
  // count toward `total`.
  for (int32 i = 0; i < count && queueCount < kMaxQueues; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr) continue;
    const int32 points = queue->getPointCount();
    if (points <= 0) continue;
    const ParamID id = queue->getParameterId();
    queues[queueCount++] = Queue{queue, id, points};
    if (id < static_cast<ParamID>(core::kNumParameters)) total += static_cast<std::uint32_t>(points);
  }
  restart();
}

void QueueChanges::restart() {
  for (int q = 0; q < queueCount; ++q) {
    cursor[q] = 0;
    cursorFrame[q] = frameOf(queues[q].queue, 0, queues[q].points);
  }
  nextIndex = 0;
}

// This merges the queues by frame and takes the earliest pending point; on a tie the lower queue
// wins, because the comparison is strict. The point is used up even when it is rejected.
bool QueueChanges::next(core::ParameterChange& change) {
  int best = -1;
  for (int q = 0; q < queueCount; ++q) {
    if (queues[q].id >= static_cast<ParamID>(core::kNumParameters) || cursor[q] >= queues[q].points) continue;
    if (best < 0 || cursorFrame[q] < cursorFrame[best]) best = q;
  }
  if (best < 0) return false;
  const Queue& queue = queues[best];
  int32 offset = 0;
  ParamValue value = 0.0;
  const bool read = queue.queue->getPoint(cursor[best], offset, value) == kResultOk;
  ++cursor[best];
  cursorFrame[best] = frameOf(queue.queue, cursor[best], queue.points);
  // A point that is no number is ignored, as every entry of the effect
  // ignores such a value.
  if (!read || std::isnan(value)) return false;
  change.frame = offset < 0 ? 0u : static_cast<std::uint32_t>(offset);
  change.index = static_cast<int>(queue.id);
  change.value = Vst3Effect::coreValueOf(queue.id, value);
  return true;
}

// Indexes asked for in sequence cost one step each. Any other index replays from the start: after
// 0, 1 and 2, asking for 1 restarts and skips one point. The result is false both past `total` and
// for an ignored point.
bool QueueChanges::changeAt(std::uint32_t i, core::ParameterChange& change) {
  if (i >= total) return false;
  if (i != nextIndex) {
    restart();
    core::ParameterChange skipped;
    while (nextIndex < i) {
      next(skipped);
      ++nextIndex;
    }
  }
  ++nextIndex;
  return next(change);
}

void QueueChanges::valueChanged(int index, float value, std::uint32_t frame) {
  owner.recalledInProcess(index, value, frame);
}

void QueueChanges::changeApplied(const core::ParameterChange& change) { owner.appliedInProcess(change.index); }

// The search runs from the last queue, so a later queue for the same ID wins. The result is false
// when the last point is unreadable or NaN.
bool QueueChanges::lastValue(ParamID id, ParamValue& value) const {
  for (int q = queueCount - 1; q >= 0; --q) {
    if (queues[q].id != id) continue;
    int32 offset = 0;
    return queues[q].queue->getPoint(queues[q].points - 1, offset, value) == kResultOk && !std::isnan(value);
  }
  return false;
}

}  // namespace tamzor::vst3
