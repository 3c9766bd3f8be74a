// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the VST 3 effect's process with hostile parameter queues: any ids
// (the thirteen amp parameters, Bypass, the program change, unknown ones),
// any number of queues and points, points whose count the queue overstates,
// sample offsets out of order, past the block or negative, values that are
// no number, infinite or outside 0..1; in blocks of any size (none, negative,
// past the set-up maximum), with the input in place, separate, mono or
// missing. Every block must give finite output within what the amp or the
// dry input can give and write nothing past its end; every output change
// must name a parameter and carry a value within 0..1; and afterwards every
// value the host reads is within 0..1.
//
// The effect is kept for the whole process (see Vst3FuzzHost.h) and brought
// back to its first state and Bypass off after every input. An input may
// start from a state whose values all lie outside 0..1.
#include <array>
#include <cfloat>
#include <climits>
#include <cstring>
#include <vector>

#include "Vst3FuzzHost.h"
#include "tests/support/StateBytes.h"

namespace {

using namespace tamzor::fuzz;

constexpr float kCanary = 12345.0f;

// An interface the host implements on an object it owns: not counted, and
// offering no other interface.
template <typename Interface>
class HostObject : public Interface {
public:
  tresult TAMZOR_VST3_API queryInterface(const TUID, void** object) override {
    if (object != nullptr) *object = nullptr;
    return kNoInterface;
  }
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }
};

class Queue final : public HostObject<IParamValueQueue> {
public:
  ParamID TAMZOR_VST3_API getParameterId() override { return id; }
  int32 TAMZOR_VST3_API getPointCount() override { return static_cast<int32>(points.size()) + overstated; }
  tresult TAMZOR_VST3_API getPoint(int32 index, int32& offset, ParamValue& value) override {
    if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return kResultFalse;
    offset = points[static_cast<std::size_t>(index)].offset;
    value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
  }
  tresult TAMZOR_VST3_API addPoint(int32 offset, ParamValue value, int32& index) override {
    index = static_cast<int32>(points.size());
    points.push_back({offset, value});
    return kResultOk;
  }

  struct Point {
    int32 offset;
    ParamValue value;
  };
  ParamID id = 0;
  std::vector<Point> points;
  int32 overstated = 0;
};

class Changes final : public HostObject<IParameterChanges> {
public:
  int32 TAMZOR_VST3_API getParameterCount() override { return static_cast<int32>(queues.size()); }
  IParamValueQueue* TAMZOR_VST3_API getParameterData(int32 index) override {
    if (index < 0 || static_cast<std::size_t>(index) >= queues.size()) return nullptr;
    return &queues[static_cast<std::size_t>(index)];
  }
  IParamValueQueue* TAMZOR_VST3_API addParameterData(const ParamID& id, int32& index) override {
    for (std::size_t i = 0; i < queues.size(); ++i) {
      if (queues[i].id != id) continue;
      index = static_cast<int32>(i);
      return &queues[i];
    }
    if (queues.size() == queues.capacity()) return nullptr;  // the host's fixed room
    index = static_cast<int32>(queues.size());
    queues.emplace_back().id = id;
    return &queues.back();
  }

  std::vector<Queue> queues;
};

ParamID hostileId(FuzzedDataProvider& data) {
  static constexpr ParamID table[] = {0,  1,  2,  3,  4,  5,  6,  7,    8,          9,
                                      10, 11, 12, 13, 14, 15, 16, 1000, 0x7FFFFFFF, 0xFFFFFFFF};
  return data.ConsumeBool() ? data.PickValueInArray(table) : data.ConsumeIntegral<ParamID>();
}

int32 hostileOffset(FuzzedDataProvider& data, int32 frames) {
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return data.ConsumeIntegralInRange<int32>(0, frames > 0 ? frames - 1 : 0);
    case 1: {
      static constexpr int32 table[] = {-1, -100, INT32_MIN, INT32_MAX, KeptVst3::kMaxBlock, 0};
      return data.PickValueInArray(table);
    }
    default:
      return data.ConsumeIntegral<int32>();
  }
}

ParamValue hostileValue(FuzzedDataProvider& data) {
  static constexpr ParamValue table[] = {0.0,  -0.0,  1.0,      0.5,       0.4999999,   -1.0,         2.0,     NAN,
                                         -NAN, 1e300, INFINITY, -INFINITY, DBL_MIN / 4, DBL_TRUE_MIN, 0.999999};
  return data.ConsumeBool() ? data.PickValueInArray(table) : data.ConsumeFloatingPoint<ParamValue>();
}

int32 hostileBlock(FuzzedDataProvider& data) {
  static constexpr int32 table[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, -1, INT32_MIN, INT32_MAX};
  return data.ConsumeBool() ? data.PickValueInArray(table) : data.ConsumeIntegralInRange<int32>(-2, 70);
}

void fillQueues(FuzzedDataProvider& data, Changes& changes, int32 frames) {
  const std::size_t queueCount = data.ConsumeIntegralInRange<std::size_t>(0, 40);
  changes.queues.reserve(queueCount);
  for (std::size_t q = 0; q < queueCount && data.remaining_bytes() > 0; ++q) {
    Queue& queue = changes.queues.emplace_back();
    queue.id = hostileId(data);
    const std::size_t points = data.ConsumeIntegralInRange<std::size_t>(0, 6);
    for (std::size_t p = 0; p < points; ++p) queue.points.push_back({hostileOffset(data, frames), hostileValue(data)});
    if (data.ConsumeIntegralInRange<int>(0, 7) == 0) queue.overstated = data.ConsumeIntegralInRange<int32>(-3, 200);
  }
}

void checkOutputChanges(const Changes& output) {
  for (const Queue& queue : output.queues) {
    check(queue.id < 15, "an output change names no parameter");
    for (const Queue::Point& point : queue.points)
      check(point.value >= 0.0 && point.value <= 1.0, "an output change is outside 0..1");
  }
}

// One block through process, with the queues and audio the input chooses.
void processBlock(KeptVst3& kept, FuzzedDataProvider& data) {
  const int32 frames = hostileBlock(data);
  Changes input;
  fillQueues(data, input, frames);
  Changes output;
  output.queues.reserve(16);

  const std::size_t count = frames > 0 ? static_cast<std::size_t>(std::min(frames, 2 * KeptVst3::kMaxBlock)) : 0;
  const int32 passed = frames > 0 ? static_cast<int32>(count) : frames;
  std::vector<float> buffers[4];
  for (auto& buffer : buffers) buffer.assign(count + 1, kCanary);
  for (std::size_t i = 0; i < count; ++i) {
    buffers[0][i] = 0.5f * std::sin(0.1f * static_cast<float>(i));
    buffers[1][i] = -0.25f * std::sin(0.03f * static_cast<float>(i));
  }
  float* inputs[] = {buffers[0].data(), buffers[1].data()};
  float* separate[] = {buffers[2].data(), buffers[3].data()};
  AudioBusBuffers inBus{};
  AudioBusBuffers outBus{};
  const int layout = data.ConsumeIntegralInRange<int>(0, 3);  // in place, separate, mono, none
  inBus.numChannels = layout == 2 ? 1 : 2;
  inBus.channelBuffers32 = inputs;
  outBus.numChannels = 2;
  outBus.channelBuffers32 = layout == 0 ? inputs : separate;

  ProcessData process{};
  process.processMode = kRealtime;
  process.symbolicSampleSize = kSample32;
  process.numSamples = passed;
  process.numInputs = layout == 3 ? 0 : 1;
  process.numOutputs = 1;
  process.inputs = layout == 3 ? nullptr : &inBus;
  process.outputs = &outBus;
  process.inputParameterChanges = data.ConsumeIntegralInRange<int>(0, 15) == 0 ? nullptr : &input;
  process.outputParameterChanges = data.ConsumeBool() ? &output : nullptr;

  const tresult answer = kept.processor->process(process);
  check(answer == kResultOk || answer == kInvalidArgument, "process answers neither ok nor invalid argument");
  checkOutputChanges(output);
  if (answer == kResultOk) {
    float* const* out = outBus.channelBuffers32;
    const std::vector<float>& left = out[0] == buffers[0].data() ? buffers[0] : buffers[2];
    const std::vector<float>& right = out[1] == buffers[1].data() ? buffers[1] : buffers[3];
    checkOutput(left, right, count, kCanary);
  }
  checkValuesInRange(kept.values());
}

// Off with Bypass, and at the first state: a flush with Bypass 0, the fade
// settled by a new start, the first state loaded.
void reset(KeptVst3& kept) {
  Changes changes;
  Queue& bypass = changes.queues.emplace_back();
  bypass.id = 13;
  bypass.points.push_back({0, 0.0});
  ProcessData flush{};
  flush.symbolicSampleSize = kSample32;
  flush.inputParameterChanges = &changes;
  check(kept.processor->process(flush) == kResultOk, "a flush was refused");
  kept.processor->setProcessing(0);
  kept.component->setActive(0);
  kept.component->setActive(1);
  kept.processor->setProcessing(1);
  check(kept.load(kept.firstState()) == kResultOk, "the first state was refused");
}

// The first state with every value of every program outside 0..1, as a
// state may hold them (the effect keeps them; the host must see them within).
std::vector<std::uint8_t> stretchedState(const std::vector<std::uint8_t>& first) {
  std::vector<std::uint8_t> bytes = first;
  const std::size_t header = tamzor::core::kStateHeaderSize;
  for (std::size_t program = 0; program < 10; ++program) {
    std::uint8_t* record = bytes.data() + header + program * 208;
    // LowQ/HighQ (stored tenth) stays low, as in the first state: changing it
    // would redesign the model twice a run.
    for (std::size_t i = 0; i < 13; ++i) {
      const float value = i % 2 == 0 && i != 10 ? 3.5f : -2.0f;
      std::memcpy(record + 24 + 4 * i, &value, sizeof value);
    }
    for (std::size_t i = 0; i < 16; ++i) {
      const double value = i % 3 == 0 ? -7.0 : 1e6;
      std::memcpy(record + 80 + 8 * i, &value, sizeof value);
    }
  }
  tamzor::testsupport::restampChunkCrc(bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static KeptVst3 kept;
  static const std::vector<std::uint8_t> stretched = stretchedState(kept.firstState());
  FuzzedDataProvider data(bytes, size);
  if (data.ConsumeIntegralInRange<int>(0, 3) == 0)
    check(kept.load(stretched) == kResultOk, "a state with values outside 0..1 was refused");
  for (int block = 0; block < 4 && data.remaining_bytes() > 0; ++block) processBlock(kept, data);
  reset(kept);
  return 0;
}
