// SPDX-License-Identifier: GPL-3.0-or-later
// The module as a host first sees it: the factory and its one class, the
// interfaces of an instance, its buses, sample sizes, latency and tail, and
// the program list.
#include <cstdio>
#include <cstring>
#include <string>

#include "TamzorIdentityValues.h"
#include "Vst3Fixture.h"

namespace vst3test {
namespace {

using Vst3EntryTest = Vst3Fixture;

// The id's sixteen bytes as hex digits, in the order the identity writes
// them. Outside Windows the bytes are stored in that order, each of the four
// words most significant byte first; on Windows the id is a COM GUID, whose
// first word and the two half-words after it are stored least significant
// byte first.
std::string hex(const char* bytes) {
#if defined(_WIN32)
  constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  constexpr int kOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  std::string out;
  char digits[3];
  for (int i : kOrder) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
    out += digits;
  }
  return out;
}

TEST_F(Vst3EntryTest, TheFactoryDescribesOneAudioEffect) {
  IPluginFactory2& factory = module->factory();
  PFactoryInfo info{};
  ASSERT_EQ(factory.getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Quenn Plugins");
  ASSERT_EQ(factory.countClasses(), 1);

  PClassInfo2 cls{};
  ASSERT_EQ(factory.getClassInfo2(0, &cls), kResultOk);
  EXPECT_STREQ(cls.category, "Audio Module Class");
  EXPECT_STREQ(cls.subCategories, "Fx|Distortion");
  EXPECT_STREQ(cls.name, loadVst()->effectName().c_str());
  EXPECT_STREQ(cls.vendor, "Quenn Plugins");
  EXPECT_STREQ(cls.version, TAMZOR_IDENTITY_VERSION);
  EXPECT_EQ(cls.cardinality, PClassInfo::kManyInstances);
  EXPECT_EQ(hex(cls.cid), TAMZOR_IDENTITY_VST3_CLASS_ID);
  PClassInfo plain{};
  ASSERT_EQ(factory.getClassInfo(0, &plain), kResultOk);
  EXPECT_EQ(std::memcmp(plain.cid, cls.cid, 16), 0);
  EXPECT_STREQ(plain.name, cls.name);
  EXPECT_NE(factory.getClassInfo2(1, &cls), kResultOk);

  // Another class id, or an interface the effect does not have, gives nothing.
  void* object = &info;
  TUID other{};
  EXPECT_NE(factory.createInstance(other, kIComponentIid.bytes, &object), kResultOk);
  EXPECT_EQ(object, nullptr);
  object = &info;
  EXPECT_EQ(factory.createInstance(module->classId(), kIPluginFactoryIid.bytes, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
}

TEST_F(Vst3EntryTest, AnInstanceIsOneStereoEffectOf32BitFloats) {
  auto host = makeHost();
  IComponent& component = host->comp();
  IAudioProcessor& processor = host->proc();
  EXPECT_EQ(component.getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component.getBusCount(kEvent, kInput), 0);
  for (const BusDirection direction : {kInput, kOutput}) {
    BusInfo bus{};
    ASSERT_EQ(component.getBusInfo(kAudio, direction, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags & kDefaultActive, kDefaultActive);
    EXPECT_NE(component.getBusInfo(kAudio, direction, 1, bus), kResultOk);
  }
  EXPECT_EQ(processor.canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor.canProcessSampleSize(kSample64), kResultFalse);
  ProcessSetup wide{kRealtime, kSample64, 512, 48000.0};
  EXPECT_NE(processor.setupProcessing(wide), kResultOk);
  EXPECT_EQ(processor.getLatencySamples(), 0u);
  EXPECT_EQ(processor.getTailSamples(), 0u);

  // Stereo out, from stereo or mono in; nothing else.
  struct Case {
    SpeakerArrangement in, out;
    bool taken;
  };
  const Case cases[] = {{kStereo, kStereo, true},
                        {kMono, kStereo, true},
                        {kStereo, kMono, false},
                        {kMono, kMono, false},
                        {0x3F, 0x3F, false}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
    EXPECT_EQ(processor.setBusArrangements(&c.in, 1, &c.out, 1) == kResultTrue, c.taken);
  }
  SpeakerArrangement in = kMono, out = kStereo;
  ASSERT_EQ(processor.setBusArrangements(&in, 1, &out, 1), kResultTrue);
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(processor.getBusArrangement(kInput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, kMono);
  BusInfo bus{};
  ASSERT_EQ(host->comp().getBusInfo(kAudio, kInput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 1);
}

TEST_F(Vst3EntryTest, TheInterfacesAreOneObject) {
  auto host = makeHost();
  void* controller = nullptr;
  ASSERT_EQ(host->proc().queryInterface(kIEditControllerIid.bytes, &controller), kResultOk);
  EXPECT_EQ(controller, &host->edit());
  static_cast<FUnknown*>(controller)->release();
  void* unknown = nullptr;
  EXPECT_EQ(host->edit().queryInterface(kIBStreamIid.bytes, &unknown), kNoInterface);
  EXPECT_EQ(unknown, nullptr);
  // The component has no separate controller class.
  TUID controllerClass{};
  EXPECT_NE(host->comp().getControllerClassId(controllerClass), kResultOk);
}

TEST_F(Vst3EntryTest, TheTenProgramsAreAProgramList) {
  auto host = makeHost();
  auto vst = loadVst();
  IUnitInfo* units = host->units();
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, kRootUnitId);
  ASSERT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(unit.programListId, list.id);
  ASSERT_EQ(list.programCount, 10);
  for (int32 i = 0; i < 10; ++i) {
    String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, i, name), kResultOk);
    std::string narrow;
    for (const TChar* c = name; *c != 0; ++c) narrow.push_back(static_cast<char>(*c));
    EXPECT_EQ(narrow, vst->programNameIndexed(i).value_or("?")) << i;
  }
  String128 name{};
  EXPECT_NE(units->getProgramName(list.id, 10, name), kResultOk);
  EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultOk);
}

}  // namespace
}  // namespace vst3test
