// SPDX-License-Identifier: GPL-3.0-or-later
// The effect as a VST 2.4 plug-in: a two-channel valve amp head with
// thirteen parameters, ten programs kept as chunks, and per-channel memory of
// the preamp settings. The effect itself is the core (core/EffectCore.h);
// this class turns the VST 2.4 calls into the core's and tells its editor of
// every change.
#pragma once

#include "core/EffectCore.h"
#include "plugin/AudioEffectX.h"
#include "plugin/ParameterValues.h"

class Tamzor : public AudioEffectX, private tamzor::core::ChangeListener {
public:
  explicit Tamzor(audioMasterCallback audioMaster);
  ~Tamzor() override = default;

  // Audio (Tamzor.cpp).
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  // Ignores rates the amp model cannot run at (not finite, not above zero,
  // absurdly large); the previous configuration stays.
  void setSampleRate(float rate) override;

  // Identity (Tamzor.cpp).
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;

  // Parameters (TamzorParameters.cpp). A value that is not finite is ignored.
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;

  // Programs and chunks (TamzorPrograms.cpp).
  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  // Refuses (0, nothing changed) a wrong size, numbers that are not finite or
  // remembered values that no float holds.
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

  // Values derived from the parameters, as the amp model reads them.
  double getDriveCurve() const { return core.driveCurve(); }
  VstInt32 getChannelSelect() const { return core.channelSelect(); }
  VstInt32 getStereoMode() const { return core.stereoMode(); }
  VstInt32 getHighQuality() const { return core.highQuality(); }
  VstInt32 getBoostOn() const { return core.boostOn(); }

  // The Drive gain for a Drive value within 0..1 (the model's range).
  static double driveCurveOf(float drive) { return tamzor::core::driveCurveOf(drive); }
  // A control value as the model takes it: within 0..1.
  static float unitControl(float value) { return tamzor::core::unitControl(value); }

private:
  // A value the core changed by itself reaches the editor, as every
  // setParameter does; the host is not told.
  void valueChanged(int index, float value, std::uint32_t frame) override;

  tamzor::core::EffectCore core;
};
