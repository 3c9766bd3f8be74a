// SPDX-License-Identifier: GPL-3.0-or-later
// Our declarations of the VST 3 ABI: the plain interfaces, structs and
// constants that a VST 3 host and this plug-in exchange, written from the
// published interface documentation (names, ids, method order and struct
// layouts), with only what this plug-in and its test host use.
//
// An interface is a class of pure virtual methods without a destructor, so
// its object starts with a pointer to a table of the methods in declaration
// order, after the three of FUnknown. Interface and class ids are 16 bytes:
// on Windows in the COM layout (the first word, then two half-words, little
// endian, then eight bytes), elsewhere the four 32-bit words of the published
// id, each most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// Only 32-bit Windows needs an explicit convention, __stdcall; on other targets the default
// convention is used.
#define TAMZOR_VST3_API __stdcall
#else
#define TAMZOR_VST3_API
#endif

namespace tamzor::vst3 {

using int8 = std::int8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using tresult = std::int32_t;
using TBool = std::uint8_t;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char*;
using TUID = char[16];

using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;

// ---- Results ----
#if defined(_WIN32)
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002L);
// kResultTrue equals kResultOk and kResultFalse is 1, so a yes/no answer is tested against
// kResultOk, not read as a bool.
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057L);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001L);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005L);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFL);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000EL);
#else
// Outside Windows the results are small integers, with kNoInterface negative.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// ---- Ids ----
// The 16 bytes of a published id (four 32-bit words) in this platform's
// layout.
struct Uid {
  // Raw bytes in platform layout; they are compared byte for byte with a TUID and never read as
  // numbers.
  char bytes[16];
};

// Splits the four published words into 16 bytes. Elsewhere each word goes most significant byte
// first: 0x22888DDB gives 22 88 8D DB. On Windows the first word is little endian (DB 8D 88 22),
// and the second word's two halves are each little endian: 0x156E45AE gives 6E 15 AE 45.
constexpr Uid makeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  Uid uid{};
  // Masks one byte and passes it through uint8_t, so values above 127 convert to char the same way
  // in constant evaluation.
  auto at = [&uid](int index, uint32 word, int shift) {
    uid.bytes[index] = static_cast<char>(static_cast<std::uint8_t>((word >> shift) & 0xFFu));
  };
#if defined(_WIN32)
  at(0, l1, 0), at(1, l1, 8), at(2, l1, 16), at(3, l1, 24);
  at(4, l2, 16), at(5, l2, 24), at(6, l2, 0), at(7, l2, 8);
#else
  at(0, l1, 24), at(1, l1, 16), at(2, l1, 8), at(3, l1, 0);
  at(4, l2, 24), at(5, l2, 16), at(6, l2, 8), at(7, l2, 0);
#endif
  // The last two words are laid out the same on every platform.
  at(8, l3, 24), at(9, l3, 16), at(10, l3, 8), at(11, l3, 0);
  at(12, l4, 24), at(13, l4, 16), at(14, l4, 8), at(15, l4, 0);
  return uid;
}

// Reads exactly 16 bytes of a, so a must point to at least that many, such as a TUID or a host's
// FIDString class id.
inline bool sameUid(const char* a, const Uid& b) {
  for (int i = 0; i < 16; ++i)
    if (a[i] != b.bytes[i]) return false;
  return true;
}

// ---- FUnknown and the factory ----
class FUnknown {
public:
  // These three methods open every interface's table, in this order, before the interface's own
  // methods.
  virtual tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) = 0;
  virtual uint32 TAMZOR_VST3_API addRef() = 0;
  virtual uint32 TAMZOR_VST3_API release() = 0;
};
inline constexpr Uid kFUnknownIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

class IPluginBase : public FUnknown {
public:
  // Declared in this order because a host calls methods by their position in the table.
  virtual tresult TAMZOR_VST3_API initialize(FUnknown* context) = 0;
  virtual tresult TAMZOR_VST3_API terminate() = 0;
};
inline constexpr Uid kIPluginBaseIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

struct PFactoryInfo {
  // Bit flags ORed into flags; kUnicode tells the host that class strings are UTF-16.
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1,
    kLicenseCheck = 2,
    kComponentNonDiscardable = 8,
    kUnicode = 16
  };
  // Fixed-size char arrays; a string longer than its field must be cut to fit.
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};

struct PClassInfo {
  // kManyInstances is the largest int32, meaning no limit on the number of instances.
  enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
};

// Starts with the same fields as PClassInfo, at the same offsets, before its additional ones.
struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
  virtual tresult TAMZOR_VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 TAMZOR_VST3_API countClasses() = 0;
  virtual tresult TAMZOR_VST3_API getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult TAMZOR_VST3_API createInstance(FIDString cid, FIDString iid, void** object) = 0;
};
inline constexpr Uid kIPluginFactoryIid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

class IPluginFactory2 : public IPluginFactory {
public:
  virtual tresult TAMZOR_VST3_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
};
inline constexpr Uid kIPluginFactory2Iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

// ---- Streams ----
class IBStream : public FUnknown {
public:
  enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  // read and write report the bytes moved through their last argument, which can be fewer than
  // asked.
  virtual tresult TAMZOR_VST3_API read(void* buffer, int32 bytes, int32* bytesRead) = 0;
  virtual tresult TAMZOR_VST3_API write(void* buffer, int32 bytes, int32* bytesWritten) = 0;
  virtual tresult TAMZOR_VST3_API seek(int64 position, int32 mode, int64* result) = 0;
  virtual tresult TAMZOR_VST3_API tell(int64* position) = 0;
};
inline constexpr Uid kIBStreamIid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

// ---- The component ----
enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
// Directions index buses; kInput is 0 and kOutput is 1.
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
// Bit flags ORed into BusInfo::flags.
enum BusFlags : uint32 { kDefaultActive = 1u << 0, kIsControlVoltage = 1u << 1 };

struct BusInfo {
  // channelCount is the bus's width, and name is UTF-16 within 128 units.
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

// setState and getState here share their names with IEditController's, which is why the effect
// routes them through ComponentSide.
class IComponent : public IPluginBase {
public:
  virtual tresult TAMZOR_VST3_API getControllerClassId(TUID classId) = 0;
  virtual tresult TAMZOR_VST3_API setIoMode(IoMode mode) = 0;
  virtual int32 TAMZOR_VST3_API getBusCount(MediaType type, BusDirection direction) = 0;
  virtual tresult TAMZOR_VST3_API getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) = 0;
  virtual tresult TAMZOR_VST3_API getRoutingInfo(RoutingInfo& in, RoutingInfo& out) = 0;
  virtual tresult TAMZOR_VST3_API activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0;
  virtual tresult TAMZOR_VST3_API setActive(TBool state) = 0;
  virtual tresult TAMZOR_VST3_API setState(IBStream* state) = 0;
  virtual tresult TAMZOR_VST3_API getState(IBStream* state) = 0;
};
inline constexpr Uid kIComponentIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

// ---- Parameter changes ----
class IParamValueQueue : public FUnknown {
public:
  virtual ParamID TAMZOR_VST3_API getParameterId() = 0;
  // Points are read by index up to getPointCount; getPoint fills the frame offset and the
  // normalised value.
  virtual int32 TAMZOR_VST3_API getPointCount() = 0;
  virtual tresult TAMZOR_VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  // addPoint fills index with the slot the point took.
  virtual tresult TAMZOR_VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};
inline constexpr Uid kIParamValueQueueIid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

class IParameterChanges : public FUnknown {
public:
  // Each queue holds one parameter id's points; getParameterData takes an index below
  // getParameterCount.
  virtual int32 TAMZOR_VST3_API getParameterCount() = 0;
  virtual IParamValueQueue* TAMZOR_VST3_API getParameterData(int32 index) = 0;
  // addParameterData returns the queue for id and fills index with its position.
  virtual IParamValueQueue* TAMZOR_VST3_API addParameterData(const ParamID& id, int32& index) = 0;
};
inline constexpr Uid kIParameterChangesIid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

// ---- The audio processor ----
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// Speaker bits: stereo is L|R (bits 0 and 1, value 3), and mono is the single M bit 19.
inline constexpr SpeakerArrangement kSpeakerL = 1u << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1u << 1;
inline constexpr SpeakerArrangement kSpeakerM = 1u << 19;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
// kNoTail, 0, is what getTailSamples returns for an effect with no tail.
inline constexpr uint32 kNoTail = 0;

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  // Which union member is valid depends on ProcessData::symbolicSampleSize; the 32-bit one for
  // kSample32.
  int32 numChannels;
  // One silence bit per channel, bit 0 for the first.
  uint64 silenceFlags;
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

// Only pointers to these are used, so declaring them is enough.
class IEventList;
struct ProcessContext;

struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // numSamples frames in this block; inputs and outputs point to numInputs and numOutputs bus
  // buffers.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  // Either parameter change list may be nullptr when the host has none for this block.
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
  // The arrays hold one SpeakerArrangement per bus, and the counts give their lengths.
  virtual tresult TAMZOR_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                                     SpeakerArrangement* outputs, int32 outputCount) = 0;
  virtual tresult TAMZOR_VST3_API getBusArrangement(BusDirection direction, int32 index,
                                                    SpeakerArrangement& arrangement) = 0;
  virtual tresult TAMZOR_VST3_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 TAMZOR_VST3_API getLatencySamples() = 0;
  virtual tresult TAMZOR_VST3_API setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult TAMZOR_VST3_API setProcessing(TBool state) = 0;
  virtual tresult TAMZOR_VST3_API process(ProcessData& data) = 0;
  virtual uint32 TAMZOR_VST3_API getTailSamples() = 0;
};
inline constexpr Uid kIAudioProcessorIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

// ---- The edit controller ----
struct ParameterInfo {
  // Bit flags ORed into ParameterInfo::flags; kIsProgramChange and kIsBypass mark the parameters a
  // host treats specially.
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // stepCount 0 means continuous; 1 gives two states, 0 and 1.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// Bits ORed into restartComponent; kParamValuesChanged asks the host to read every parameter value
// again.
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
};

class IComponentHandler : public FUnknown {
public:
  // An edit is a beginEdit, any number of performEdit calls and an endEdit, all for the same id.
  virtual tresult TAMZOR_VST3_API beginEdit(ParamID id) = 0;
  virtual tresult TAMZOR_VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult TAMZOR_VST3_API endEdit(ParamID id) = 0;
  virtual tresult TAMZOR_VST3_API restartComponent(int32 flags) = 0;
};
inline constexpr Uid kIComponentHandlerIid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

// ---- The editor's view ----
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// The window handle types a view may be attached with, passed to attached() as its type.
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// The view type a host asks createView for.
inline constexpr const char* kEditorViewType = "editor";

class IPlugFrame;

class IPlugView : public FUnknown {
public:
  // A host calls isPlatformTypeSupported before attached, and removed before destroying the
  // parent.
  virtual tresult TAMZOR_VST3_API isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult TAMZOR_VST3_API attached(void* parent, FIDString type) = 0;
  virtual tresult TAMZOR_VST3_API removed() = 0;
  virtual tresult TAMZOR_VST3_API onWheel(float distance) = 0;
  virtual tresult TAMZOR_VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult TAMZOR_VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  // getSize fills the rect in pixels; onSize is the host resizing the view.
  virtual tresult TAMZOR_VST3_API getSize(ViewRect* size) = 0;
  virtual tresult TAMZOR_VST3_API onSize(ViewRect* newSize) = 0;
  virtual tresult TAMZOR_VST3_API onFocus(TBool state) = 0;
  virtual tresult TAMZOR_VST3_API setFrame(IPlugFrame* frame) = 0;
  virtual tresult TAMZOR_VST3_API canResize() = 0;
  virtual tresult TAMZOR_VST3_API checkSizeConstraint(ViewRect* rect) = 0;
};
inline constexpr Uid kIPlugViewIid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

class IPlugFrame : public FUnknown {
public:
  // The view asks its frame to resize; the frame then calls onSize.
  virtual tresult TAMZOR_VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
};
inline constexpr Uid kIPlugFrameIid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

// The host's run loop on Linux, which the frame offers: the view's timer and
// the file descriptors it waits on run on the host's UI thread.
using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown {
public:
  // Called on the host's UI thread when fd, registered through the run loop, is ready.
  virtual void TAMZOR_VST3_API onFDIsSet(FileDescriptor fd) = 0;
};
inline constexpr Uid kIEventHandlerIid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

class ITimerHandler : public FUnknown {
public:
  // Called on the host's UI thread at the interval given to registerTimer.
  virtual void TAMZOR_VST3_API onTimer() = 0;
};
inline constexpr Uid kITimerHandlerIid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

class IRunLoop : public FUnknown {
public:
  // Each register call should have an unregister call for the same handler before the handler goes
  // away.
  virtual tresult TAMZOR_VST3_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult TAMZOR_VST3_API unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult TAMZOR_VST3_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult TAMZOR_VST3_API unregisterTimer(ITimerHandler* handler) = 0;
};
inline constexpr Uid kIRunLoopIid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

class IEditController : public IPluginBase {
public:
  // setComponentState hands the controller the component's saved state, so that it can show the
  // same values.
  virtual tresult TAMZOR_VST3_API setComponentState(IBStream* state) = 0;
  virtual tresult TAMZOR_VST3_API setState(IBStream* state) = 0;
  virtual tresult TAMZOR_VST3_API getState(IBStream* state) = 0;
  virtual int32 TAMZOR_VST3_API getParameterCount() = 0;
  virtual tresult TAMZOR_VST3_API getParameterInfo(int32 index, ParameterInfo& info) = 0;
  virtual tresult TAMZOR_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) = 0;
  virtual tresult TAMZOR_VST3_API getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) = 0;
  virtual ParamValue TAMZOR_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue TAMZOR_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  // The controller's values are normalised to 0..1; the plain conversions map them to display
  // units.
  virtual ParamValue TAMZOR_VST3_API getParamNormalized(ParamID id) = 0;
  virtual tresult TAMZOR_VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult TAMZOR_VST3_API setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* TAMZOR_VST3_API createView(FIDString name) = 0;
};
inline constexpr Uid kIEditControllerIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

// ---- Units and program lists ----
inline constexpr UnitID kRootUnitId = 0;
// -1 marks the root unit's missing parent and a unit with no program list.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo {
  // A unit's programListId ties it to one program list, or to kNoProgramListId.
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  // programCount is the number of programs, indexed from 0 in getProgramName.
  ProgramListID id;
  String128 name;
  int32 programCount;
};

class IUnitInfo : public FUnknown {
public:
  virtual int32 TAMZOR_VST3_API getUnitCount() = 0;
  virtual tresult TAMZOR_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 TAMZOR_VST3_API getProgramListCount() = 0;
  virtual tresult TAMZOR_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult TAMZOR_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult TAMZOR_VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, const char* attributeId,
                                                 String128 attributeValue) = 0;
  virtual tresult TAMZOR_VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult TAMZOR_VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                      String128 name) = 0;
  virtual UnitID TAMZOR_VST3_API getSelectedUnit() = 0;
  virtual tresult TAMZOR_VST3_API selectUnit(UnitID unitId) = 0;
  virtual tresult TAMZOR_VST3_API getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                               UnitID& unitId) = 0;
  virtual tresult TAMZOR_VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};
inline constexpr Uid kIUnitInfoIid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

// ---- Layouts, as the published headers fix them (natural alignment on
// 64-bit platforms) ----
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(PFactoryInfo) == 452);
// Checked only on 64-bit targets. For PClassInfo, the 16-byte cid, the 4-byte cardinality and the
// 32-byte category put name at 52, and 64 more bytes give 116.
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52);
// 116 for classFlags, 120 after it, then 128 + 64 + 64 bytes put sdkVersion at 376, and its 64
// bytes give 440.
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, sdkVersion) == 376);
// Three int32 take 12 bytes, the 256-byte UTF-16 name ends at 268, and flags brings the size to
// 276.
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268);
// Three int32 end at 12, so padding aligns the double at 16, giving 24.
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);
// Five int32 end at 20 and pad to 24, and then seven 8-byte pointers run to 80.
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, inputParameterChanges) == 40 && offsetof(ProcessData, processContext) == 72);
// id plus three 256-byte strings reach 772, the double aligns at 776, unitId sits at 784, flags at
// 788, and the total is 792.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ViewRect) == 16);
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);
#endif
// TChar must be two bytes for String128 to hold UTF-16 as hosts expect.
static_assert(sizeof(TChar) == 2 && sizeof(Uid) == 16);

}  // namespace tamzor::vst3
