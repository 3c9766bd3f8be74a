// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 3 effect: one object that is the component, the audio processor,
// the edit controller and the unit info over one EffectCore. Hosts that take
// the controller from the component (querying it for IEditController) get
// this same object, initialised twice.
//
// The lifecycle, buses and interfaces live in Vst3Effect.cpp, the
// controller's parameters in Vst3Parameters.cpp, processing in
// Vst3Process.cpp, state in Vst3State.cpp and the program list in
// Vst3Units.cpp.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/EffectCore.h"
#include "core/PanelLink.h"
#include "formats/vst3/BypassFade.h"
#include "formats/vst3/Vst3Interface.h"

class AEffEditor;

namespace tamzor::vst3 {

class QueueChanges;

// Parameter ids: the thirteen amp parameters keep their VST 2.4 indices;
// Bypass and the program change follow.
inline constexpr ParamID kBypassId = core::kNumParameters;
inline constexpr ParamID kProgramId = core::kNumParameters + 1;
inline constexpr int32 kParameterCount = core::kNumParameters + 2;
// The one program list, of the root unit.
inline constexpr ProgramListID kProgramListId = 1;

// IComponent and IEditController both name their state methods setState and
// getState; these two sides give each a name of its own.
class ComponentSide : public IComponent {
public:
  tresult TAMZOR_VST3_API setState(IBStream* state) final { return loadState(state); }
  tresult TAMZOR_VST3_API getState(IBStream* state) final { return saveState(state); }
  virtual tresult loadState(IBStream* state) = 0;
  virtual tresult saveState(IBStream* state) = 0;

protected:
  ~ComponentSide() = default;
};

class ControllerSide : public IEditController {
public:
  tresult TAMZOR_VST3_API setState(IBStream* state) final { return loadControllerState(state); }
  tresult TAMZOR_VST3_API getState(IBStream* state) final { return saveControllerState(state); }
  virtual tresult loadControllerState(IBStream* state) = 0;
  virtual tresult saveControllerState(IBStream* state) = 0;

protected:
  ~ControllerSide() = default;
};

class Vst3Effect final : public ComponentSide,
                         public IAudioProcessor,
                         public ControllerSide,
                         public IUnitInfo,
                         private core::ChangeListener,
                         private core::PanelLink {
public:
  Vst3Effect();
  Vst3Effect(const Vst3Effect&) = delete;
  Vst3Effect& operator=(const Vst3Effect&) = delete;

  // ---- FUnknown, IPluginBase (Vst3Effect.cpp) ----
  tresult TAMZOR_VST3_API queryInterface(const TUID iid, void** object) override;
  uint32 TAMZOR_VST3_API addRef() override;
  uint32 TAMZOR_VST3_API release() override;
  tresult TAMZOR_VST3_API initialize(FUnknown* context) override;
  tresult TAMZOR_VST3_API terminate() override;

  // ---- IComponent (Vst3Effect.cpp, state in Vst3State.cpp) ----
  tresult TAMZOR_VST3_API getControllerClassId(TUID classId) override;
  tresult TAMZOR_VST3_API setIoMode(IoMode mode) override;
  int32 TAMZOR_VST3_API getBusCount(MediaType type, BusDirection direction) override;
  tresult TAMZOR_VST3_API getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) override;
  tresult TAMZOR_VST3_API getRoutingInfo(RoutingInfo& in, RoutingInfo& out) override;
  tresult TAMZOR_VST3_API activateBus(MediaType type, BusDirection direction, int32 index, TBool state) override;
  tresult TAMZOR_VST3_API setActive(TBool state) override;
  // The state: StateFormat.h's header and the bank. A foreign or damaged
  // state is refused and changes nothing.
  tresult loadState(IBStream* state) override;
  tresult saveState(IBStream* state) override;

  // ---- IAudioProcessor (Vst3Effect.cpp, process in Vst3Process.cpp) ----
  tresult TAMZOR_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 inputCount, SpeakerArrangement* outputs,
                                             int32 outputCount) override;
  tresult TAMZOR_VST3_API getBusArrangement(BusDirection direction, int32 index,
                                            SpeakerArrangement& arrangement) override;
  tresult TAMZOR_VST3_API canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 TAMZOR_VST3_API getLatencySamples() override;
  tresult TAMZOR_VST3_API setupProcessing(ProcessSetup& setup) override;
  tresult TAMZOR_VST3_API setProcessing(TBool state) override;
  tresult TAMZOR_VST3_API process(ProcessData& data) override;
  uint32 TAMZOR_VST3_API getTailSamples() override;

  // ---- IEditController (Vst3Parameters.cpp) ----
  tresult TAMZOR_VST3_API setComponentState(IBStream* state) override;
  // The controller's own state is empty: every value it shows is the
  // component's.
  tresult loadControllerState(IBStream* state) override;
  tresult saveControllerState(IBStream* state) override;
  int32 TAMZOR_VST3_API getParameterCount() override;
  tresult TAMZOR_VST3_API getParameterInfo(int32 index, ParameterInfo& info) override;
  tresult TAMZOR_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) override;
  tresult TAMZOR_VST3_API getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) override;
  ParamValue TAMZOR_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue TAMZOR_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue TAMZOR_VST3_API getParamNormalized(ParamID id) override;
  tresult TAMZOR_VST3_API setParamNormalized(ParamID id, ParamValue value) override;
  tresult TAMZOR_VST3_API setComponentHandler(IComponentHandler* handler) override;
  IPlugView* TAMZOR_VST3_API createView(FIDString name) override;

  // ---- IUnitInfo (Vst3Units.cpp) ----
  int32 TAMZOR_VST3_API getUnitCount() override;
  tresult TAMZOR_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
  int32 TAMZOR_VST3_API getProgramListCount() override;
  tresult TAMZOR_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
  tresult TAMZOR_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
  tresult TAMZOR_VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, const char* attributeId,
                                         String128 attributeValue) override;
  tresult TAMZOR_VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult TAMZOR_VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                              String128 name) override;
  UnitID TAMZOR_VST3_API getSelectedUnit() override;
  tresult TAMZOR_VST3_API selectUnit(UnitID unitId) override;
  tresult TAMZOR_VST3_API getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                       UnitID& unitId) override;
  tresult TAMZOR_VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  // A host's normalised value of an amp parameter as the core takes it:
  // within 0..1, the two-state ones 0 or 1.
  static float coreValueOf(ParamID id, ParamValue value);

private:
  ~Vst3Effect();

  // Values the core changed by itself: inside process they go to the host
  // as output parameter changes at their frame; elsewhere the host is asked
  // to read all values again once the call that changed them returns.
  void valueChanged(int index, float value, uint32 frame) override;
  // Tells the host of values changed outside process (see valueChanged).
  void tellHostOfChangedValues();
  // The panel's link (Vst3Parameters.cpp): its edits reach the core and, as
  // edits through the component handler, the host.
  float value(int index) override;
  void displayText(int index, char* text) override;
  void beginEdit(int index) override;
  void performEdit(int index, float value) override;
  void endEdit(int index) override;
  void idle() override;
  // The panel shows the value the core now holds (any thread).
  void tellPanel(int index);
  // The program change parameter's normalised value for `program`, and back.
  static ParamValue programNormalized(int program);
  static int programOf(ParamValue value);
  // Selects a program outside process and tells the host.
  void selectProgram(int program);
  // What the core tells of a block's changes inside process (through
  // QueueChanges): a recalled value goes to the host as an output change at
  // its frame and to the panel; an applied change of the host's to the panel.
  friend class QueueChanges;
  void recalledInProcess(int index, float value, uint32 frame);
  void appliedInProcess(int index);
  // Mixes the dry input back in while Bypass fades or holds (Vst3Process.cpp).
  void applyBypass(const float* const* dry, float* const* outputs, int32 frames);

  std::atomic<uint32> references{1};
  int initializations = 0;
  FUnknown* hostContext = nullptr;
  IComponentHandler* componentHandler = nullptr;

  std::unique_ptr<core::EffectCore> effect;
  // The panel, made with the effect and kept as long (its views come and
  // go); nullptr in builds without one.
  std::unique_ptr<AEffEditor> editor;
  std::atomic<bool> active{false};
  std::atomic<bool> processing{false};
  bool monoInput = false;
  int32 maxBlock = 0;
  // The dry input of a block while Bypass fades or holds, as the host may
  // hand the same buffers for input and output; sized by setupProcessing.
  std::vector<float> dryLeft, dryRight;
  // Bypass as the host set it (read by the audio thread at each block), and
  // the fade that follows it on the audio thread.
  std::atomic<bool> bypassRequested{false};
  BypassFade bypass;
  // The thread inside process, and the host's output changes there: where
  // the core's notifications on that thread go.
  class ProcessScope {
  public:
    ProcessScope(Vst3Effect& effect, IParameterChanges* output);
    ~ProcessScope();
    ProcessScope(const ProcessScope&) = delete;
    ProcessScope& operator=(const ProcessScope&) = delete;

  private:
    Vst3Effect& owner;
  };
  std::atomic<std::thread::id> processThread{};
  IParameterChanges* processOutput = nullptr;
  // Set when the core changed values outside process and the host has not
  // yet been told.
  bool valuesChangedOutside = false;
};

}  // namespace tamzor::vst3
