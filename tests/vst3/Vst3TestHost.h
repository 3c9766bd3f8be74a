// SPDX-License-Identifier: GPL-3.0-or-later
// A VST 3 host for tests that knows the plug-in only through the module's
// GetPluginFactory: it loads the bundle's module, makes an instance of its
// one class through the factory, takes the controller from the component as
// hosts do, and offers what a plug-in calls back (a component handler that
// records every call, streams, parameter changes).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/vst3/Vst3Interface.h"

namespace vst3test {

using namespace tamzor::vst3;

// The module, loaded and entered; left and released when it goes.
class Vst3Module {
public:
  static std::unique_ptr<Vst3Module> load(const std::string& path, std::string& error);
  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  IPluginFactory2& factory() const { return *factory_; }
  // The id of the factory's one class.
  const char* classId() const { return classInfo.cid; }

private:
  Vst3Module() = default;
  void* library = nullptr;
  IPluginFactory2* factory_ = nullptr;
  PClassInfo classInfo{};
};

// A stream over bytes in memory, giving or taking at most `piece` bytes a
// call, or failing every read.
class MemoryStream final : public IBStream {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::span<const std::uint8_t> content) : bytes(content.begin(), content.end()) {}

  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override;
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }
  tresult TAMZOR_VST3_API read(void* buffer, int32 count, int32* done) override;
  tresult TAMZOR_VST3_API write(void* buffer, int32 count, int32* done) override;
  tresult TAMZOR_VST3_API seek(int64 position, int32 mode, int64* result) override;
  tresult TAMZOR_VST3_API tell(int64* position) override;

  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  std::size_t piece = SIZE_MAX;
  bool failReads = false;
};

// One point of a parameter queue.
struct Point {
  ParamID id = 0;
  int32 frame = 0;
  ParamValue value = 0.0;
};

// The parameter changes of one block, in queues by id as hosts send them; its
// storage is reserved up front, so adding points in process never allocates.
class ParameterChanges final : public IParameterChanges {
public:
  ParameterChanges();
  void clear();
  // Adds points in order (a host's queues hold each id's points in frame order).
  void add(std::span<const Point> points);
  // Every point of every queue, queue by queue.
  std::vector<Point> points() const;

  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override;
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }
  int32 TAMZOR_VST3_API getParameterCount() override { return static_cast<int32>(used); }
  IParamValueQueue* TAMZOR_VST3_API getParameterData(int32 index) override;
  IParamValueQueue* TAMZOR_VST3_API addParameterData(const ParamID& id, int32& index) override;

private:
  class Queue final : public IParamValueQueue {
  public:
    tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override;
    uint32 TAMZOR_VST3_API addRef() override { return 1; }
    uint32 TAMZOR_VST3_API release() override { return 1; }
    ParamID TAMZOR_VST3_API getParameterId() override { return id; }
    int32 TAMZOR_VST3_API getPointCount() override { return static_cast<int32>(points.size()); }
    tresult TAMZOR_VST3_API getPoint(int32 index, int32& frame, ParamValue& value) override;
    tresult TAMZOR_VST3_API addPoint(int32 frame, ParamValue value, int32& index) override;

    ParamID id = 0;
    std::vector<std::pair<int32, ParamValue>> points;
  };
  std::vector<Queue> queues;
  std::size_t used = 0;
};

// One call the plug-in made to the component handler.
struct HandlerCall {
  std::string name;  // "beginEdit", "performEdit", "endEdit", "restartComponent"
  ParamID id = 0;    // the flags for restartComponent
  ParamValue value = 0.0;
};

class Vst3TestHost {
public:
  // An instance of the module's class, initialised, with its controller.
  explicit Vst3TestHost(const Vst3Module& module);
  ~Vst3TestHost();
  Vst3TestHost(const Vst3TestHost&) = delete;
  Vst3TestHost& operator=(const Vst3TestHost&) = delete;

  bool ready() const { return component != nullptr && processor != nullptr && controller != nullptr; }
  IComponent& comp() const { return *component; }
  IAudioProcessor& proc() const { return *processor; }
  IEditController& edit() const { return *controller; }
  IUnitInfo* units() const { return unitInfo; }

  // setupProcessing, setActive, setProcessing: true when all succeeded.
  bool start(double rate, int32 maxBlock, int32 mode = kRealtime);
  void stop();

  // One stereo block with the given points; the plug-in's output points go
  // into outputChanges.
  // `inputChannels` 1 feeds the left input alone (a mono input bus).
  tresult process(float* const* inputs, float* const* outputs, int32 frames, std::span<const Point> points = {},
                  int32 inputChannels = 2);
  ParameterChanges outputChanges;

  // The component's state through streams of `piece` bytes a call.
  bool save(std::vector<std::uint8_t>& bytes, std::size_t piece = SIZE_MAX);
  tresult load(std::span<const std::uint8_t> bytes, std::size_t piece = SIZE_MAX, bool failReads = false);

  std::string title(ParamID id) const;
  std::string text(ParamID id, ParamValue value) const;
  // Text to value; false when the plug-in refuses the text.
  bool valueOf(ParamID id, const std::string& text, ParamValue& value) const;

  std::vector<HandlerCall> calls;

private:
  class Handler;
  std::unique_ptr<Handler> handler;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  IUnitInfo* unitInfo = nullptr;
  ParameterChanges inputChanges;
};

}  // namespace vst3test
