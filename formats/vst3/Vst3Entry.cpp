// SPDX-License-Identifier: GPL-3.0-or-later
// The module's entry points and its factory of one class, the effect.
#include <new>

#include "formats/vst3/Vst3Effect.h"
#include "formats/vst3/Vst3Identity.h"
#include "formats/vst3/Vst3Text.h"

namespace tamzor::vst3 {

namespace {

// Copies the 16 class id bytes one by one into the TUID, then fills the category and name within
// each field's size.
void describe(PClassInfo& info) {
  for (int i = 0; i < 16; ++i) info.cid[i] = kEffectClassId.bytes[i];
  info.cardinality = PClassInfo::kManyInstances;
  copyText(kCategory, info.category, sizeof info.category);
  copyText(kEffectName, info.name, sizeof info.name);
}

// The factory lives as long as the module; its references are not counted.
class Factory final : public IPluginFactory2 {
public:
  // All three factory interfaces answer with the same IPluginFactory2 pointer, and no reference is
  // added because the factory's references are not counted.
  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override {
    if (object == nullptr) return kInvalidArgument;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginFactoryIid) || sameUid(iid, kIPluginFactory2Iid)) {
      *object = static_cast<IPluginFactory2*>(this);
      return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
  }
  // A constant 1, as the static factory is never deleted.
  uint32 TAMZOR_VST3_API addRef() override { return 1; }
  uint32 TAMZOR_VST3_API release() override { return 1; }

  tresult TAMZOR_VST3_API getFactoryInfo(PFactoryInfo* info) override {
    if (info == nullptr) return kInvalidArgument;
    copyText(kVendorName, info->vendor, sizeof info->vendor);
    // The url and email fields are left empty.
    copyText("", info->url, sizeof info->url);
    copyText("", info->email, sizeof info->email);
    // kUnicode tells the host that the class's strings are UTF-16.
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
  }

  // There is one class, so index 0 is the only valid one.
  int32 TAMZOR_VST3_API countClasses() override { return 1; }

  tresult TAMZOR_VST3_API getClassInfo(int32 index, PClassInfo* info) override {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    describe(*info);
    return kResultOk;
  }

  tresult TAMZOR_VST3_API getClassInfo2(int32 index, PClassInfo2* info) override {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    // describe is run into a plain PClassInfo so that the id and cardinality come from one place;
    // the wider PClassInfo2 fields are then filled directly.
    PClassInfo plain{};
    describe(plain);
    for (int i = 0; i < 16; ++i) info->cid[i] = plain.cid[i];
    info->cardinality = plain.cardinality;
    copyText(kCategory, info->category, sizeof info->category);
    copyText(kEffectName, info->name, sizeof info->name);
    info->classFlags = 0;
    copyText(kSubCategories, info->subCategories, sizeof info->subCategories);
    copyText(kVendorName, info->vendor, sizeof info->vendor);
    copyText(kVersion, info->version, sizeof info->version);
    copyText(kSdkVersion, info->sdkVersion, sizeof info->sdkVersion);
    return kResultOk;
  }

  tresult TAMZOR_VST3_API createInstance(FIDString cid, FIDString iid, void** object) override {
    if (object == nullptr) return kInvalidArgument;
    *object = nullptr;
    if (cid == nullptr || iid == nullptr || !sameUid(cid, kEffectClassId)) return kNoInterface;
    // The nothrow form lets allocation failure be returned as kOutOfMemory instead of a C++
    // exception crossing the host's C interface.
    auto* effect = new (std::nothrow) Vst3Effect();
    if (effect == nullptr) return kOutOfMemory;
    // The new object holds one reference. A successful query adds a second, and the release below
    // drops the first, leaving the caller the only holder. On a failed query the count reaches
    // zero and the object deletes itself.
    const tresult result = effect->queryInterface(iid, object);
    effect->release();
    return result;
  }
};

// A namespace-scope object that lives as long as the module, which is why addRef and release need
// not count.
Factory factory;

}  // namespace

}  // namespace tamzor::vst3

#if defined(_WIN32)
// Exports the unmangled entry points from the Windows DLL.
#define TAMZOR_VST3_EXPORT extern "C" __declspec(dllexport)
#else
// Elsewhere default visibility exports them from the shared object.
#define TAMZOR_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Every call returns the same static factory.
TAMZOR_VST3_EXPORT tamzor::vst3::IPluginFactory* TAMZOR_VST3_API GetPluginFactory() { return &tamzor::vst3::factory; }

#if defined(_WIN32)
// The Windows load and unload entry points need no setup and report success.
TAMZOR_VST3_EXPORT bool InitDll() { return true; }
TAMZOR_VST3_EXPORT bool ExitDll() { return true; }
#else
// The non-Windows module entry and exit points have nothing to set up and report success.
TAMZOR_VST3_EXPORT bool ModuleEntry(void* /*library*/) { return true; }
TAMZOR_VST3_EXPORT bool ModuleExit() { return true; }
#endif
