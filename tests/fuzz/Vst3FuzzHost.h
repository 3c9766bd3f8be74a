// SPDX-License-Identifier: GPL-3.0-or-later
// What the VST 3 targets share: the effect made through GetPluginFactory as
// a host makes it, set up for 44.1 kHz in blocks of up to kMaxBlock frames,
// active and processing, and kept for the whole process; streams for its
// state; and the host's view of its values.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "FuzzHost.h"
#include "ShapedReads.h"
#include "formats/vst3/Vst3Interface.h"

// Builds the effect as a host does and keeps it: the constructor takes the factory's only class,
// creates its component, gets the audio processor and edit controller from that same component,
// initialises both, sets up 44.1 kHz processing in blocks of up to kMaxBlock, activates, and
// records the resulting state. The destructor undoes these steps in reverse. save and load pass
// the component's state through FuzzStream, whose reads ShapedReads shapes; the free functions
// compare and check the controller's values and a block's output.
extern "C" tamzor::vst3::IPluginFactory* GetPluginFactory();

namespace tamzor::fuzz {

using namespace tamzor::vst3;

// A stream whose reads the input shapes; what is written to it is kept.
class FuzzStream final : public IBStream {
public:
  explicit FuzzStream(ShapedReads* shaped = nullptr) : reads(shaped) {
    // Rewinding lets one ShapedReads feed several loads, each starting from the first state byte
    // and the first plan entry.
    if (reads != nullptr) reads->rewind();
  }

  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override {
    if (object == nullptr) return kInvalidArgument;
    *object = sameUid(iid, kFUnknownIid) || sameUid(iid, kIBStreamIid) ? this : nullptr;
    // Only FUnknown and IBStream are answered; any other interface leaves *object null.
    return *object != nullptr ? kResultOk : kNoInterface;
  }
  // Reference counts are not kept, so the stream lives exactly as long as the scope that declares
  // it.
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }

  tresult TAMZOR_VST3_API read(void* buffer, int32 bytes, int32* bytesRead) override {
    int32 got = 0;
    tresult result = kResultOk;
    // A stream made without reads, as save makes it, cannot be read; a negative request fails the
    // same way, reporting 0 bytes.
    if (reads == nullptr || bytes < 0) {
      result = kResultFalse;
    } else {
      const ShapedReads::Read read = reads->read(buffer, static_cast<std::size_t>(bytes));
      switch (read.kind) {
        case ShapedReads::Read::bytes:
          got = static_cast<int32>(read.count);
          break;
        case ShapedReads::Read::end:
          break;
        case ShapedReads::Read::failure:
          result = kResultFalse;
          break;
        case ShapedReads::Read::overclaim:
          // Claims one byte more than asked although nothing is copied, e.g. 17 for a request of
          // 16; at INT32_MAX it claims exactly what was asked so the sum cannot overflow.
          got = bytes == INT32_MAX ? bytes : bytes + 1;
          break;
        case ShapedReads::Read::negative:
          // A negative count reported with kResultOk, so only a reader that checks the count
          // notices.
          got = -7;
          break;
      }
    }
    if (bytesRead != nullptr) *bytesRead = got;
    return result;
  }
  tresult TAMZOR_VST3_API write(void* buffer, int32 bytes, int32* bytesWritten) override {
    if (buffer == nullptr || bytes < 0) return kInvalidArgument;
    const auto* from = static_cast<const std::uint8_t*>(buffer);
    // Each write is appended, so written holds the whole state in the order getState produced it.
    written.insert(written.end(), from, from + bytes);
    if (bytesWritten != nullptr) *bytesWritten = bytes;
    return kResultOk;
  }
  // Seeking always fails, and tell reports position 0 while failing, so the effect must manage
  // with sequential reads alone.
  tresult TAMZOR_VST3_API seek(int64, int32, int64*) override { return kResultFalse; }
  tresult TAMZOR_VST3_API tell(int64* position) override {
    if (position != nullptr) *position = 0;
    return kResultFalse;
  }

  std::vector<std::uint8_t> written;

private:
  ShapedReads* reads;
};

class KeptVst3 {
public:
  static constexpr int32 kMaxBlock = 32;

  KeptVst3() {
    IPluginFactory* factory = GetPluginFactory();
    // The factory must offer exactly one class; class 0 is the component.
    check(factory != nullptr && factory->countClasses() == 1, "no factory of one class");
    PClassInfo info{};
    check(factory->getClassInfo(0, &info) == kResultOk, "no class info");
    void* object = nullptr;
    check(factory->createInstance(info.cid, kIComponentIid.bytes, &object) == kResultOk && object != nullptr,
          "the component was not created");
    component = static_cast<IComponent*>(object);
    check(component->initialize(nullptr) == kResultOk, "the component was not initialised");
    check(component->queryInterface(kIAudioProcessorIid.bytes, &object) == kResultOk, "no audio processor");
    processor = static_cast<IAudioProcessor*>(object);
    check(component->queryInterface(kIEditControllerIid.bytes, &object) == kResultOk, "no edit controller");
    controller = static_cast<IEditController*>(object);
    check(controller->initialize(nullptr) == kResultOk, "the controller was not initialised");
    ProcessSetup setup{kRealtime, kSample32, kMaxBlock, 44100.0};
    check(processor->setupProcessing(setup) == kResultOk, "processing was not set up");
    check(component->setActive(1) == kResultOk && processor->setProcessing(1) == kResultOk, "not active");
    // Taken once the effect is active, so firstState is the state a freshly made effect gives.
    first = save();
  }
  KeptVst3(const KeptVst3&) = delete;
  KeptVst3& operator=(const KeptVst3&) = delete;
  ~KeptVst3() {
    // Processing stops before deactivation, and the controller is terminated before the component,
    // reversing the constructor's order.
    processor->setProcessing(0);
    component->setActive(0);
    controller->terminate();
    component->terminate();
    controller->release();
    processor->release();
    component->release();
  }

  std::vector<std::uint8_t> save() const {
    FuzzStream stream;
    check(component->getState(&stream) == kResultOk, "the state was not saved");
    return stream.written;
  }

  tresult load(ShapedReads& reads) const {
    FuzzStream stream(&reads);
    // setState's result is handed back unchecked, so callers can test refusals as well as
    // acceptance.
    return component->setState(&stream);
  }

  tresult load(const std::vector<std::uint8_t>& bytes) const {
    // An options byte of 0 means no seal and no plan, so each read gets all it asks.
    ShapedReads reads = ShapedReads::whole(bytes);
    return load(reads);
  }

  // Every value the host reads, bit for bit.
  std::vector<ParamValue> values() const {
    std::vector<ParamValue> all(static_cast<std::size_t>(controller->getParameterCount()));
    // Each ID from 0 to the parameter count minus one is read in turn.
    for (std::size_t id = 0; id < all.size(); ++id) all[id] = controller->getParamNormalized(static_cast<ParamID>(id));
    return all;
  }

  const std::vector<std::uint8_t>& firstState() const { return first; }

  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;

private:
  std::vector<std::uint8_t> first;
};

inline bool sameBits(const std::vector<ParamValue>& a, const std::vector<ParamValue>& b) {
  // Comparing bytes makes a NaN equal to itself and keeps -0 and +0 apart.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ParamValue)) == 0;
}

inline void checkValuesInRange(const std::vector<ParamValue>& values) {
  for (const ParamValue value : values) check(value >= 0.0 && value <= 1.0, "a value is outside 0..1");
}

// Checks a block's output: finite, within what the amp (or the dry input
// the Bypass fade mixes in) can give, and nothing past the block written.
inline void checkOutput(const std::vector<float>& left, const std::vector<float>& right, std::size_t frames,
                        float canary) {
  for (std::size_t i = 0; i < frames; ++i) {
    check(std::isfinite(left[i]) && std::isfinite(right[i]), "an output sample is not finite");
    check(std::fabs(left[i]) < 100.0f && std::fabs(right[i]) < 100.0f,
          "an output sample is louder than the amp can be");
  }
  // Frames past the block must still hold the canary the caller wrote there.
  for (std::size_t i = frames; i < left.size(); ++i)
    check(left[i] == canary && right[i] == canary, "a sample beyond the block was written");
}

}  // namespace tamzor::fuzz
