// SPDX-License-Identifier: GPL-3.0-or-later
// Every dispatcher opcode's answer, the refusals of null pointers, and that
// answering changes no state.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "LoadedPlugin.h"

namespace tamzor::test {
namespace {

// How a case fills ptr and value: nothing; a zeroed 512-byte buffer; a writable copy of text; or
// two pointer slots, one passed through ptr and the other through value.
enum class Pointer { None, Buffer, Text, BufferAndValue };

// One dispatcher call and the answer it must return. The what field names the case in test output.
struct OpcodeCase {
  const char* what;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  Pointer pointer;
  const char* text;  // for Pointer::Text
  float opt;
  // Compared exactly with the dispatcher's return value.
  VstIntPtr expected;
};

// GoogleTest prints parameters with this, so a failing case shows its name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const OpcodeCase& c) { return out << c.what; }

// Answers are checked after program 2 has been selected, which is why effGetProgram expects 2.
// Program names exist only for indexes 0 to 9. Automation is reported for any index, including -1
// and 13. effSetTotalSampleToProcess echoes its value, and unknown opcodes down to INT_MIN answer
// 0. The editor opcodes are listed only for builds without an editor, where they must answer 0.
const OpcodeCase kOpcodeCases[] = {
    {"effOpen", effOpen, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetProgram (2 is selected)", effGetProgram, 0, 0, Pointer::None, nullptr, 0, 2},
    {"effGetVu", effGetVu, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effSetSampleRate", effSetSampleRate, 0, 0, Pointer::None, nullptr, 48000.0f, 0},
    {"effSetBlockSize", effSetBlockSize, 0, 512, Pointer::None, nullptr, 0, 0},
    {"effMainsChanged off", effMainsChanged, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effMainsChanged on", effMainsChanged, 0, 1, Pointer::None, nullptr, 0, 0},
    {"effEditClose", effEditClose, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effEditDraw", effEditDraw, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effEditMouse", effEditMouse, 10, 10, Pointer::None, nullptr, 0, 0},
    {"effEditKey", effEditKey, 0, 65, Pointer::None, nullptr, 0, 0},
    {"effEditTop", effEditTop, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effEditSleep", effEditSleep, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effIdentify", effIdentify, 0, 0, Pointer::None, nullptr, 0, fourCharCode('N', 'v', 'E', 'f')},
    {"effProcessEvents", effProcessEvents, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effCanBeAutomated 0", effCanBeAutomated, 0, 0, Pointer::None, nullptr, 0, 1},
    {"effCanBeAutomated 12", effCanBeAutomated, 12, 0, Pointer::None, nullptr, 0, 1},
    {"effCanBeAutomated 13", effCanBeAutomated, 13, 0, Pointer::None, nullptr, 0, 1},
    {"effCanBeAutomated -1", effCanBeAutomated, -1, 0, Pointer::None, nullptr, 0, 1},
    {"effString2Parameter", effString2Parameter, 0, 0, Pointer::Text, "0.3", 0, 0},
    {"effGetNumProgramCategories", effGetNumProgramCategories, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetProgramNameIndexed 0", effGetProgramNameIndexed, 0, 0, Pointer::Buffer, nullptr, 0, 1},
    {"effGetProgramNameIndexed 9", effGetProgramNameIndexed, 9, 0, Pointer::Buffer, nullptr, 0, 1},
    {"effGetProgramNameIndexed 10", effGetProgramNameIndexed, 10, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effGetProgramNameIndexed -1", effGetProgramNameIndexed, -1, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effCopyProgram", effCopyProgram, 1, 0, Pointer::None, nullptr, 0, 0},
    {"effConnectInput", effConnectInput, 0, 1, Pointer::None, nullptr, 0, 0},
    {"effConnectOutput", effConnectOutput, 0, 1, Pointer::None, nullptr, 0, 0},
    {"effGetInputProperties", effGetInputProperties, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effGetOutputProperties", effGetOutputProperties, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effGetPlugCategory", effGetPlugCategory, 0, 0, Pointer::None, nullptr, 0, kPlugCategUnknown},
    {"effGetCurrentPosition", effGetCurrentPosition, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetDestinationBuffer", effGetDestinationBuffer, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effOfflineNotify", effOfflineNotify, 1, 1, Pointer::Buffer, nullptr, 0, 0},
    {"effOfflinePrepare", effOfflinePrepare, 0, 1, Pointer::Buffer, nullptr, 0, 0},
    {"effOfflineRun", effOfflineRun, 0, 1, Pointer::Buffer, nullptr, 0, 0},
    {"effProcessVarIo", effProcessVarIo, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effSetSpeakerArrangement", effSetSpeakerArrangement, 0, 0, Pointer::BufferAndValue, nullptr, 0, 0},
    {"effSetBlockSizeAndSampleRate", effSetBlockSizeAndSampleRate, 0, 256, Pointer::None, nullptr, 96000.0f, 0},
    {"effSetBypass on", effSetBypass, 0, 1, Pointer::None, nullptr, 0, 0},
    {"effGetEffectName", effGetEffectName, 0, 0, Pointer::Buffer, nullptr, 0, 1},
    {"effGetErrorText", effGetErrorText, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effGetVendorString", effGetVendorString, 0, 0, Pointer::Buffer, nullptr, 0, 1},
    {"effGetProductString", effGetProductString, 0, 0, Pointer::Buffer, nullptr, 0, 1},
    {"effGetVendorVersion", effGetVendorVersion, 0, 0, Pointer::None, nullptr, 0, 1000},
    {"effVendorSpecific", effVendorSpecific, 1, 2, Pointer::Buffer, nullptr, 3.0f, 0},
    {"effCanDo receiveVstMidiEvent", effCanDo, 0, 0, Pointer::Text, "receiveVstMidiEvent", 0, 0},
    {"effCanDo sendVstEvents", effCanDo, 0, 0, Pointer::Text, "sendVstEvents", 0, 0},
    {"effCanDo bypass", effCanDo, 0, 0, Pointer::Text, "bypass", 0, 0},
    {"effCanDo empty", effCanDo, 0, 0, Pointer::Text, "", 0, 0},
    {"effGetTailSize", effGetTailSize, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effIdle", effIdle, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetIcon", effGetIcon, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effSetViewPosition", effSetViewPosition, 10, 10, Pointer::None, nullptr, 0, 0},
    {"effGetParameterProperties", effGetParameterProperties, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effKeysRequired", effKeysRequired, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetVstVersion", effGetVstVersion, 0, 0, Pointer::None, nullptr, 0, 2400},
    {"effGetMidiProgramName", effGetMidiProgramName, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effGetCurrentMidiProgram", effGetCurrentMidiProgram, 0, 0, Pointer::Buffer, nullptr, 0, -1},
    {"effGetMidiProgramCategory", effGetMidiProgramCategory, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effHasMidiProgramsChanged", effHasMidiProgramsChanged, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetMidiKeyName", effGetMidiKeyName, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effBeginSetProgram", effBeginSetProgram, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effEndSetProgram", effEndSetProgram, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetSpeakerArrangement", effGetSpeakerArrangement, 0, 0, Pointer::BufferAndValue, nullptr, 0, 0},
    {"effShellGetNextPlugin", effShellGetNextPlugin, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effStartProcess", effStartProcess, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effStopProcess", effStopProcess, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effSetTotalSampleToProcess", effSetTotalSampleToProcess, 0, 12345, Pointer::None, nullptr, 0, 12345},
    {"effSetPanLaw", effSetPanLaw, 0, 1, Pointer::None, nullptr, 0.7071f, 0},
    {"effBeginLoadBank", effBeginLoadBank, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effBeginLoadProgram", effBeginLoadProgram, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effSetProcessPrecision", effSetProcessPrecision, 0, 1, Pointer::None, nullptr, 0, 0},
    {"effGetNumMidiInputChannels", effGetNumMidiInputChannels, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effGetNumMidiOutputChannels", effGetNumMidiOutputChannels, 0, 0, Pointer::None, nullptr, 0, 0},
    {"opcode 80", 80, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"opcode 1000", 1000, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"opcode -1", -1, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"opcode INT_MIN", INT_MIN, 0, 0, Pointer::Buffer, nullptr, 0, 0},
#if !TAMZOR_HAS_EDITOR
    {"effEditGetRect without editor", effEditGetRect, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effEditOpen without editor", effEditOpen, 0, 0, Pointer::Buffer, nullptr, 0, 0},
    {"effEditIdle without editor", effEditIdle, 0, 0, Pointer::None, nullptr, 0, 0},
    {"effEditKeyDown without editor", effEditKeyDown, 65, 0, Pointer::None, nullptr, 0, 0},
    {"effEditKeyUp without editor", effEditKeyUp, 65, 0, Pointer::None, nullptr, 0, 0},
    {"effSetEditKnobMode without editor", effSetEditKnobMode, 0, 2, Pointer::None, nullptr, 0, 0},
#endif
};

// Everything the host can observe of the effect's state.
struct Observed {
  // The chunk the host receives from chunk(false).
  std::vector<std::uint8_t> bank;
  VstInt32 program;
  // Values of parameters 0 to 12, in index order.
  std::vector<float> parameters;
  // Defaulted equality compares all three members, so a change in any one of them fails the
  // comparison.
  bool operator==(const Observed&) const = default;
};

class DispatcherTest : public LoadedPlugin {
protected:
  Observed observe() {
    // The parameter list starts empty and is filled by the loop below.
    Observed observed{plugin->chunk(false), plugin->currentProgram(), {}};
    for (VstInt32 i = 0; i < 13; ++i) observed.parameters.push_back(plugin->getParameter(i));
    return observed;
  }
};

// Runs AnswersAndChangesNothing once for each row of kOpcodeCases.
class OpcodeTableTest : public DispatcherTest, public ::testing::WithParamInterface<OpcodeCase> {};

TEST_P(OpcodeTableTest, AnswersAndChangesNothing) {
  const OpcodeCase& c = GetParam();
  // A non-default parameter and program make it visible in the comparison below if an opcode
  // resets anything.
  plugin->setParameter(2, 0.8f);
  plugin->setProgram(2);
  const Observed before = observe();

  // A zeroed, 16-byte aligned area for opcodes that read or write a structure through ptr.
  // Read-only opcodes see defined bytes.
  alignas(16) unsigned char buffer[512] = {};
  // Two pointer slots inside the buffer, eight bytes apart, so each can hold a pointer on 64-bit
  // builds.
  void* out[2] = {&buffer[0], &buffer[8]};
  // Copied into a std::string so that text.data() gives a writable char* for ptr. A null text
  // becomes empty.
  std::string text = c.text != nullptr ? c.text : "";
  void* ptr = nullptr;
  VstIntPtr value = c.value;
  switch (c.pointer) {
    case Pointer::None:
      break;
    case Pointer::Buffer:
      ptr = buffer;
      break;
    case Pointer::Text:
      ptr = text.data();
      break;
    case Pointer::BufferAndValue:
      ptr = &out[0];
      // The address of the second slot travels as an integer in value.
      value = reinterpret_cast<VstIntPtr>(&out[1]);
      break;
  }
  // The case's index and opt are passed unchanged. Only ptr, and for the two-reference opcodes
  // also value, are replaced.
  EXPECT_EQ(dispatch(c.opcode, c.index, value, ptr, c.opt), c.expected);
  // The chunk, the program and all thirteen parameters must be as they were before the call.
  EXPECT_TRUE(observe() == before);
  // Any host request the opcode made would have been added to this list.
  EXPECT_TRUE(plugin->requests().size() == 1) << "only the version request of the entry point";
}

// Each row becomes one test, named after its position in kOpcodeCases.
INSTANTIATE_TEST_SUITE_P(EveryOpcode, OpcodeTableTest, ::testing::ValuesIn(kOpcodeCases));

// Opcodes that read or write through ptr (and the speaker arrangements also
// through value) answer 0 and do nothing when it is null.
const VstInt32 kPointerOpcodes[] = {
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effEditGetRect,
    effEditOpen,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effString2Parameter,
    effGetProgramNameIndexed,
    effGetInputProperties,
    effGetOutputProperties,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effGetEffectName,
    effGetVendorString,
    effGetProductString,
    effCanDo,
    effGetParameterProperties,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effGetMidiKeyName,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effBeginLoadBank,
    effBeginLoadProgram,
};

class NullPointerTest : public DispatcherTest {};

TEST_F(NullPointerTest, EveryPointerOpcodeRefusesNull) {
  const Observed before = observe();
  for (VstInt32 opcode : kPointerOpcodes) {
    SCOPED_TRACE(opcode);
    // Each opcode is tried with two different index/value pairs, both with a null ptr, and must
    // answer 0 both times.
    EXPECT_EQ(dispatch(opcode, 1, 208, nullptr, 0.0f), 0);
    EXPECT_EQ(dispatch(opcode, 0, 2080, nullptr, 0.0f), 0);
  }
  // A single comparison after all the calls: none of them may have changed the chunk, the program
  // or the parameters.
  EXPECT_TRUE(observe() == before);
}

TEST_F(NullPointerTest, SpeakerArrangementsNeedBothReferences) {
  // this serves only as a recognisable non-null value. It must stay in place when the other
  // reference is missing.
  void* arrangement = this;
  // value is 0 here, so only the ptr reference exists.
  EXPECT_EQ(dispatch(effGetSpeakerArrangement, 0, 0, &arrangement), 0);
  EXPECT_EQ(arrangement, this);
  // ptr is null here, so only the value reference exists.
  EXPECT_EQ(dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&arrangement), nullptr), 0);
  EXPECT_EQ(arrangement, this);
}

TEST_F(DispatcherTest, GetSpeakerArrangementClearsBothReferences) {
  void* input = this;
  void* output = this;
  // value carries the input reference and ptr the output reference. With both present, each is set
  // to null.
  EXPECT_EQ(dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 0);
  EXPECT_EQ(input, nullptr);
  EXPECT_EQ(output, nullptr);
}

TEST_F(DispatcherTest, SuspendAndResumeKeepAllState) {
  // Several non-default values, including parameter 1, so a resume that reset state would show in
  // the comparison.
  plugin->setParameter(0, 0.3f);
  plugin->setParameter(1, 1.0f);
  plugin->setParameter(4, 0.9f);
  const Observed before = observe();
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
  EXPECT_TRUE(observe() == before);
}

TEST_F(DispatcherTest, OutOfRangeProgramSelectionIsIgnored) {
  // Program 4 is the baseline that each refused selection must leave in place.
  dispatch(effSetProgram, 0, 4);
  std::vector<VstIntPtr> programs = {10, -1};
  // 2^40 has all-zero low 32 bits, so a dispatcher that kept only those bits would select program
  // 0, and the check for 4 would fail. On 32-bit builds the value does not fit, so it is left out.
  if constexpr (sizeof(VstIntPtr) > 4) programs.push_back(static_cast<VstIntPtr>(std::int64_t{1} << 40));
  for (VstIntPtr program : programs) {
    EXPECT_EQ(dispatch(effSetProgram, 0, program), 0);
    EXPECT_EQ(dispatch(effGetProgram), 4);
  }
}

TEST_F(DispatcherTest, IdentityTexts) {
  // The SSE build's name carries an extra suffix; the product string is the same text.
  EXPECT_EQ(plugin->effectName(), TAMZOR_SSE2 ? "Dravik_Tamzor_Head_v1_1_SSE" : "Dravik_Tamzor_Head_v1_1");
  EXPECT_EQ(plugin->productString(), plugin->effectName());
  EXPECT_EQ(plugin->vendorString(), "Quenn Plugins");
}

}  // namespace
}  // namespace tamzor::test
