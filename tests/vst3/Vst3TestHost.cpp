// SPDX-License-Identifier: GPL-3.0-or-later
#include "Vst3TestHost.h"

#include <algorithm>
#include <cstring>

#include "host/SharedLibrary.h"

namespace vst3test {

namespace {

// Yields nullptr for a null object or any result other than kResultOk; a found interface is
// released by its holder, as the host destructor does for each queried pointer.
template <typename Interface>
Interface* query(FUnknown* object, const Uid& iid) {
  void* found = nullptr;
  if (object == nullptr || object->queryInterface(iid.bytes, &found) != kResultOk) return nullptr;
  return static_cast<Interface*>(found);
}

// Reads up to the zero terminator and casts each UTF-16 unit to char, so ASCII text comes through
// as is.
std::string narrow(const TChar* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

}  // namespace

// ---- The module ----

std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string& error) {
  tamzor::host::OpenedLibrary opened = tamzor::host::openLibrary(path, true);
  if (opened.handle == nullptr) {
    error = opened.error;
    return nullptr;
  }
  // Each failure below returns nullptr after filling error; the module is destroyed on the way
  // out, so its destructor still calls the exit function and closes the library.
  std::unique_ptr<Vst3Module> module(new Vst3Module());
  module->library = opened.handle;
#if defined(_WIN32)
  auto* enter = reinterpret_cast<bool (*)()>(tamzor::host::findSymbol(module->library, "InitDll"));
  if (enter == nullptr || !enter()) {
    error = "InitDll missing or failed";
    return nullptr;
  }
#else
  // The entry point runs before the factory is requested; on this branch it receives the library
  // handle.
  auto* enter = reinterpret_cast<bool (*)(void*)>(tamzor::host::findSymbol(module->library, "ModuleEntry"));
  if (enter == nullptr || !enter(module->library)) {
    error = "ModuleEntry missing or failed";
    return nullptr;
  }
#endif
  auto* getFactory =
      reinterpret_cast<IPluginFactory* (*)()>(tamzor::host::findSymbol(module->library, "GetPluginFactory"));
  if (getFactory == nullptr) {
    error = "no GetPluginFactory";
    return nullptr;
  }
  IPluginFactory* factory = getFactory();
  // The IPluginFactory2 pointer holds its own reference, so the one from GetPluginFactory is
  // released right after.
  module->factory_ = query<IPluginFactory2>(factory, kIPluginFactory2Iid);
  if (factory != nullptr) factory->release();
  // Class 0 is the one every Vst3TestHost instance is created from.
  if (module->factory_ == nullptr || module->factory_->getClassInfo(0, &module->classInfo) != kResultOk) {
    error = "no IPluginFactory2 with a class";
    return nullptr;
  }
  return module;
}

// The factory is released before the module's exit function runs, and the library is closed last.
Vst3Module::~Vst3Module() {
  if (factory_ != nullptr) factory_->release();
#if defined(_WIN32)
  if (auto* leave = reinterpret_cast<bool (*)()>(tamzor::host::findSymbol(library, "ExitDll"))) leave();
#else
  if (auto* leave = reinterpret_cast<bool (*)()>(tamzor::host::findSymbol(library, "ModuleExit"))) leave();
#endif
  tamzor::host::closeLibrary(library);
}

// ---- Streams ----

tresult MemoryStream::queryInterface(const TUID iid, void** object) {
  *object = sameUid(iid, kIBStreamIid) || sameUid(iid, kFUnknownIid) ? this : nullptr;
  return *object != nullptr ? kResultOk : kNoInterface;
}

// Takes the least of count, the bytes left and piece: with piece 7 a request for 100 bytes gets 7,
// forcing the reader to loop; at the end it returns kResultOk with zero done.
tresult MemoryStream::read(void* buffer, int32 count, int32* done) {
  // done is zeroed first so a refused read reports nothing read.
  if (done != nullptr) *done = 0;
  if (failReads || count < 0) return kResultFalse;
  const std::size_t take = std::min({static_cast<std::size_t>(count), bytes.size() - at, piece});
  if (take > 0) std::memcpy(buffer, bytes.data() + at, take);
  at += take;
  if (done != nullptr) *done = static_cast<int32>(take);
  return kResultOk;
}

// At most piece bytes per call, written from at and growing the buffer only when at plus take
// passes its end; piece 1 makes a 40-byte header take 40 calls.
tresult MemoryStream::write(void* buffer, int32 count, int32* done) {
  if (count < 0) return kInvalidArgument;
  const std::size_t take = std::min(static_cast<std::size_t>(count), piece);
  if (bytes.size() < at + take) bytes.resize(at + take);
  std::memcpy(bytes.data() + at, buffer, take);
  at += take;
  if (done != nullptr) *done = static_cast<int32>(take);
  return kResultOk;
}

// Any mode other than set or current counts from the end; targets beyond the data are refused, so
// seeking never grows the stream.
tresult MemoryStream::seek(int64 position, int32 mode, int64* result) {
  const int64 base = mode == kIBSeekSet   ? 0
                     : mode == kIBSeekCur ? static_cast<int64>(at)
                                          : static_cast<int64>(bytes.size());
  const int64 target = base + position;
  if (target < 0 || target > static_cast<int64>(bytes.size())) return kInvalidArgument;
  at = static_cast<std::size_t>(target);
  if (result != nullptr) *result = target;
  return kResultOk;
}

tresult MemoryStream::tell(int64* position) {
  if (position == nullptr) return kInvalidArgument;
  *position = static_cast<int64>(at);
  return kResultOk;
}

// ---- Parameter changes ----

ParameterChanges::ParameterChanges() : queues(16) {
  // Capacity is reserved up front because addPoint refuses rather than grows, keeping point
  // storage fixed during process.
  for (Queue& queue : queues) queue.points.reserve(4096);
}

void ParameterChanges::clear() {
  // Only used queues are emptied; their ids are overwritten when the slot is taken again.
  for (std::size_t i = 0; i < used; ++i) queues[i].points.clear();
  used = 0;
}

void ParameterChanges::add(std::span<const Point> points) {
  // Points for an id seen earlier in the span join its queue, so two Drive points share one queue
  // in order.
  for (const Point& point : points) {
    int32 index = 0;
    IParamValueQueue* queue = addParameterData(point.id, index);
    queue->addPoint(point.frame, point.value, index);
  }
}

std::vector<Point> ParameterChanges::points() const {
  std::vector<Point> all;
  // Flattened queue by queue in the order ids first appeared, each queue's points in the order
  // added; tests compare against this order.
  for (std::size_t q = 0; q < used; ++q)
    for (const auto& [frame, value] : queues[q].points) all.push_back({queues[q].id, frame, value});
  return all;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** object) {
  *object = sameUid(iid, kIParameterChangesIid) || sameUid(iid, kFUnknownIid) ? this : nullptr;
  return *object != nullptr ? kResultOk : kNoInterface;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  return index >= 0 && static_cast<std::size_t>(index) < used ? &queues[static_cast<std::size_t>(index)] : nullptr;
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Linear search keeps one queue per id; a new id takes the next free slot, and nullptr comes
  // back once all sixteen are in use.
  for (std::size_t q = 0; q < used; ++q) {
    if (queues[q].id == id) {
      index = static_cast<int32>(q);
      return &queues[q];
    }
  }
  if (used == queues.size()) return nullptr;
  queues[used].id = id;
  index = static_cast<int32>(used);
  return &queues[used++];
}

tresult ParameterChanges::Queue::queryInterface(const TUID iid, void** object) {
  *object = sameUid(iid, kIParamValueQueueIid) || sameUid(iid, kFUnknownIid) ? this : nullptr;
  return *object != nullptr ? kResultOk : kNoInterface;
}

tresult ParameterChanges::Queue::getPoint(int32 index, int32& frame, ParamValue& value) {
  if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return kInvalidArgument;
  frame = points[static_cast<std::size_t>(index)].first;
  value = points[static_cast<std::size_t>(index)].second;
  return kResultOk;
}

tresult ParameterChanges::Queue::addPoint(int32 frame, ParamValue value, int32& index) {
  // A full queue returns kOutOfMemory instead of reallocating.
  if (points.size() == points.capacity()) return kOutOfMemory;
  points.emplace_back(frame, value);
  index = static_cast<int32>(points.size() - 1);
  return kResultOk;
}

// ---- The host ----

class Vst3TestHost::Handler final : public IComponentHandler {
public:
  explicit Handler(std::vector<HandlerCall>& record) : calls(record) {}
  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override {
    *object = sameUid(iid, kIComponentHandlerIid) || sameUid(iid, kFUnknownIid) ? this : nullptr;
    return *object != nullptr ? kResultOk : kNoInterface;
  }
  // Counts are fixed at 1: the host owns the handler through unique_ptr, so the plug-in's release
  // never frees it.
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }
  tresult TAMZOR_VST3_API beginEdit(ParamID id) override { return note("beginEdit", id, 0.0); }
  tresult TAMZOR_VST3_API performEdit(ParamID id, ParamValue value) override { return note("performEdit", id, value); }
  tresult TAMZOR_VST3_API endEdit(ParamID id) override { return note("endEdit", id, 0.0); }
  tresult TAMZOR_VST3_API restartComponent(int32 flags) override {
    // The restart flags are stored in the id field, where tests read kParamValuesChanged back.
    return note("restartComponent", static_cast<ParamID>(flags), 0.0);
  }

private:
  tresult note(const char* name, ParamID id, ParamValue value) {
    calls.push_back({name, id, value});
    return kResultOk;
  }
  std::vector<HandlerCall>& calls;
};

// Setup stops at the first failure, leaving later pointers null; once created, component stays set
// so the destructor terminates and releases it.
Vst3TestHost::Vst3TestHost(const Vst3Module& module) : handler(std::make_unique<Handler>(calls)) {
  void* made = nullptr;
  if (module.factory().createInstance(module.classId(), kIComponentIid.bytes, &made) != kResultOk) return;
  component = static_cast<IComponent*>(made);
  // As Ardour does: the component, then the controller taken from it, each
  // initialised.
  if (component->initialize(handler.get()) != kResultOk) return;
  processor = query<IAudioProcessor>(component, kIAudioProcessorIid);
  // The controller comes from the component object itself, is initialised with the same handler,
  // then gets it as component handler.
  controller = query<IEditController>(component, kIEditControllerIid);
  unitInfo = query<IUnitInfo>(component, kIUnitInfoIid);
  if (controller == nullptr || controller->initialize(handler.get()) != kResultOk) return;
  controller->setComponentHandler(handler.get());
}

Vst3TestHost::~Vst3TestHost() {
  if (component == nullptr) return;
  // Processing stops first, then the controller is detached and terminated, query references
  // released, and the component terminated and released last.
  stop();
  if (controller != nullptr) {
    controller->setComponentHandler(nullptr);
    controller->terminate();
    controller->release();
  }
  if (unitInfo != nullptr) unitInfo->release();
  if (processor != nullptr) processor->release();
  component->terminate();
  component->release();
}

bool Vst3TestHost::start(double rate, int32 maxBlock, int32 mode) {
  ProcessSetup setup{mode, kSample32, maxBlock, rate};
  // Each step runs only if the previous one succeeded.
  return processor->setupProcessing(setup) == kResultOk && component->setActive(1) == kResultOk &&
         processor->setProcessing(1) == kResultOk;
}

void Vst3TestHost::stop() {
  if (processor != nullptr) processor->setProcessing(0);
  component->setActive(0);
}

tresult Vst3TestHost::process(float* const* inputs, float* const* outputs, int32 frames, std::span<const Point> points,
                              int32 inputChannels) {
  // Both change lists are reused: cleared and refilled each block, so outputChanges afterwards
  // holds only this block's changes.
  inputChanges.clear();
  inputChanges.add(points);
  outputChanges.clear();
  AudioBusBuffers in{};
  in.numChannels = inputChannels;
  in.channelBuffers32 = const_cast<float**>(inputs);
  AudioBusBuffers out{};
  // Output is always two channels; the input count comes from the caller.
  out.numChannels = 2;
  out.channelBuffers32 = const_cast<float**>(outputs);
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &inputChanges;
  data.outputParameterChanges = &outputChanges;
  return processor->process(data);
}

bool Vst3TestHost::save(std::vector<std::uint8_t>& bytes, std::size_t piece) {
  MemoryStream stream;
  stream.piece = piece;
  if (component->getState(&stream) != kResultOk) return false;
  // bytes is assigned only on success, so a failed save leaves the caller's vector as it was.
  bytes = stream.bytes;
  return true;
}

tresult Vst3TestHost::load(std::span<const std::uint8_t> bytes, std::size_t piece, bool failReads) {
  MemoryStream stream(bytes);
  stream.piece = piece;
  stream.failReads = failReads;
  // piece bounds each read and failReads refuses every read, letting tests feed slow or failing
  // streams.
  return component->setState(&stream);
}

std::string Vst3TestHost::title(ParamID id) const {
  ParameterInfo info{};
  for (int32 i = 0; i < controller->getParameterCount(); ++i)
    if (controller->getParameterInfo(i, info) == kResultOk && info.id == id) return narrow(info.title);
  return {};
}

std::string Vst3TestHost::text(ParamID id, ParamValue value) const {
  String128 text{};
  // A marker no parameter displays, so a refused request never matches an expected text.
  if (controller->getParamStringByValue(id, value, text) != kResultOk) return "(refused)";
  return narrow(text);
}

bool Vst3TestHost::valueOf(ParamID id, const std::string& text, ParamValue& value) const {
  String128 wide{};
  // At most 127 chars are copied, leaving the last element zero as terminator; each char is
  // widened as is.
  for (std::size_t i = 0; i < text.size() && i < 127; ++i) wide[i] = static_cast<TChar>(text[i]);
  return controller->getParamValueByString(id, wide, value) == kResultOk;
}

}  // namespace vst3test
