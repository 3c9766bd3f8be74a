// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's lifecycle, its interfaces, buses and processing setup.
#include "formats/vst3/Vst3Effect.h"

#include "formats/vst3/Vst3Text.h"
#include "plugin/AEffEditor.h"
#if TAMZOR_HAS_EDITOR
#include "editor/RIDuvaro.h"
#endif

namespace tamzor::vst3 {

namespace {

// The bypass fade: 10 ms.
constexpr double kBypassFadeSeconds = 0.01;

}  // namespace

// The core comes first because the listener, the panel and the fade length all use it. Setting the
// listener routes the core's own value changes to this object's valueChanged.
Vst3Effect::Vst3Effect() : effect(std::make_unique<core::EffectCore>()) {
  effect->setListener(this);
#if TAMZOR_HAS_EDITOR
  // The panel is handed only the PanelLink base, so its edits go through the link's methods rather
  // than the VST 3 interfaces.
  editor = std::make_unique<RIDuvaro>(static_cast<core::PanelLink&>(*this));
#endif
  // Until setupProcessing gives the host's rate, the fade length follows the core's current sample
  // rate; at 48000 Hz, 0.01 s gives 480 frames, with any fraction truncated.
  bypass.setLength(static_cast<int32>(effect->sampleRate() * kBypassFadeSeconds));
}

// Releases the host objects still held if the host destroys the effect without terminating it down
// to zero initializations.
Vst3Effect::~Vst3Effect() {
  if (componentHandler != nullptr) componentHandler->release();
  if (hostContext != nullptr) hostContext->release();
}

// The class has several FUnknown bases, so each static_cast picks the subobject whose table
// matches the asked interface. FUnknown, IPluginBase and IComponent all share the IComponent
// subobject, so one pointer answers all three.
tresult Vst3Effect::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  void* found = nullptr;
  if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIComponentIid))
    found = static_cast<IComponent*>(this);
  else if (sameUid(iid, kIAudioProcessorIid))
    found = static_cast<IAudioProcessor*>(this);
  else if (sameUid(iid, kIEditControllerIid))
    found = static_cast<IEditController*>(this);
  else if (sameUid(iid, kIUnitInfoIid))
    found = static_cast<IUnitInfo*>(this);
  *object = found;
  // An unknown id leaves *object as nullptr and adds no reference; a found one adds a reference
  // the caller must release.
  if (found == nullptr) return kNoInterface;
  addRef();
  return kResultOk;
}

// fetch_add returns the old count, so adding 1 gives the new one; the count starts at 1 for the
// creator.
uint32 Vst3Effect::addRef() { return references.fetch_add(1) + 1; }

uint32 Vst3Effect::release() {
  const uint32 left = references.fetch_sub(1) - 1;
  // The destructor is private, so reaching zero here is the only way the object is destroyed.
  if (left == 0) delete this;
  return left;
}

// The host initialises the component, and again the controller when it
// takes it from the component; both are this object.
tresult Vst3Effect::initialize(FUnknown* context) {
  // Only the first non-null context is kept and referenced. The second initialize, as controller,
  // takes no second reference, which matches the single release in terminate.
  if (context != nullptr && hostContext == nullptr) {
    hostContext = context;
    hostContext->addRef();
  }
  // Counts component and controller initializations so that teardown waits for the last terminate.
  ++initializations;
  return kResultOk;
}

tresult Vst3Effect::terminate() {
  // An extra terminate never drives the count below zero.
  if (initializations > 0) --initializations;
  if (initializations == 0) {
    // With two initializations, the first terminate leaves 1 and keeps everything; the second
    // drops the handler and releases the context.
    setComponentHandler(nullptr);
    if (hostContext != nullptr) hostContext->release();
    hostContext = nullptr;
  }
  return kResultOk;
}

// One object: there is no separate controller class.
tresult Vst3Effect::getControllerClassId(TUID /*classId*/) { return kResultFalse; }

// Every IO mode is accepted and ignored.
tresult Vst3Effect::setIoMode(IoMode /*mode*/) { return kResultOk; }

int32 Vst3Effect::getBusCount(MediaType type, BusDirection direction) {
  // One audio bus in each direction, and no event buses.
  return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult Vst3Effect::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) {
  if (type != kAudio || (direction != kInput && direction != kOutput) || index != 0) return kInvalidArgument;
  bus.mediaType = kAudio;
  bus.direction = direction;
  // The input reports 1 channel only after setBusArrangements accepted a mono input; the output is
  // always stereo.
  bus.channelCount = direction == kInput && monoInput ? 1 : 2;
  // 128 is the String128 capacity of bus.name.
  toString16(direction == kInput ? "Input" : "Output", bus.name, 128);
  bus.busType = kMain;
  bus.flags = kDefaultActive;
  return kResultOk;
}

tresult Vst3Effect::getRoutingInfo(RoutingInfo& /*in*/, RoutingInfo& /*out*/) { return kNotImplemented; }

tresult Vst3Effect::activateBus(MediaType type, BusDirection direction, int32 index, TBool /*state*/) {
  // Only the one bus in each direction exists; its state is ignored, and it is treated as always
  // on.
  return type == kAudio && (direction == kInput || direction == kOutput) && index == 0 ? kResultOk : kInvalidArgument;
}

tresult Vst3Effect::setActive(TBool state) {
  active = state != 0;
  // A new start: no fade left over from before.
  if (active) bypass.settle();
  return kResultOk;
}

// A stereo output, from a stereo or a mono input.
tresult Vst3Effect::setBusArrangements(SpeakerArrangement* inputs, int32 inputCount, SpeakerArrangement* outputs,
                                       int32 outputCount) {
  // Exactly one arrangement in each direction is required, and both arrays must be present.
  if (inputCount != 1 || outputCount != 1 || inputs == nullptr || outputs == nullptr) return kResultFalse;
  if (outputs[0] != kStereo || (inputs[0] != kStereo && inputs[0] != kMono)) return kResultFalse;
  // Arrangements can change only while inactive; an active effect refuses with no state changed.
  if (active) return kResultFalse;
  monoInput = inputs[0] == kMono;
  return kResultTrue;
}

tresult Vst3Effect::getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement& arrangement) {
  if ((direction != kInput && direction != kOutput) || index != 0) return kInvalidArgument;
  // Reports the arrangement chosen by the last accepted setBusArrangements, or stereo on both
  // sides by default.
  arrangement = direction == kInput && monoInput ? kMono : kStereo;
  return kResultOk;
}

tresult Vst3Effect::canProcessSampleSize(int32 symbolicSampleSize) {
  // Only 32-bit float processing is offered, so a host must convert from 64-bit.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 Vst3Effect::getLatencySamples() { return 0; }

uint32 Vst3Effect::getTailSamples() { return kNoTail; }

tresult Vst3Effect::setupProcessing(ProcessSetup& setup) {
  // Refused while active, because the dry buffers the audio thread uses are reallocated below.
  if (active) return kResultFalse;
  if (setup.symbolicSampleSize != kSample32 || setup.maxSamplesPerBlock <= 0) return kInvalidArgument;
  // A rate the core rejects returns here, before maxBlock, the buffers or the fade are touched.
  if (!effect->setSampleRate(static_cast<float>(setup.sampleRate))) return kInvalidArgument;
  maxBlock = setup.maxSamplesPerBlock;
  // Sizing the dry copies to the largest block here spares process any allocation; a block longer
  // than maxBlock would not fit.
  dryLeft.assign(static_cast<std::size_t>(maxBlock), 0.0f);
  dryRight.assign(static_cast<std::size_t>(maxBlock), 0.0f);
  // At 44100 Hz the fade is 441 frames (0.01 s × 44100).
  bypass.setLength(static_cast<int32>(setup.sampleRate * kBypassFadeSeconds));
  // The fade takes the host's current Bypass request and settles there, so processing starts at it
  // without fading.
  bypass.setTarget(bypassRequested.load());
  bypass.settle();
  return kResultOk;
}

tresult Vst3Effect::setProcessing(TBool state) {
  // Only records the flag; the effect's state is otherwise unchanged.
  processing = state != 0;
  return kResultOk;
}

}  // namespace tamzor::vst3
