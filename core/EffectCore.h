// SPDX-License-Identifier: GPL-3.0-or-later
// The effect itself, owned by no plug-in format: the thirteen parameter
// values with the per-channel memory and its recall, the ten programs and
// their chunks, the values derived for the amp model, and the model.
//
// A format is a thin adapter over one EffectCore: it turns its host's calls
// into these and the answers back into its host's words. Values the core
// changes by itself (the Channel recall, a program change, a chunk load)
// reach the format through its ChangeListener, one call per value, so it
// never has to compare values to learn what changed.
//
// Threads: parameters may be set on any thread while process runs on the
// audio thread; every value is one word written whole (relaxed atomics), and
// process latches them once per block or segment. Nothing here allocates,
// locks or calls out on the audio path, except the listener, which runs on
// the thread that caused the change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/Parameters.h"
#include "core/ProgramRecord.h"
#include "dsp/engine/AmpEngine.h"

namespace tamzor::core {

// Told of every value the core changes by itself, on the thread that caused
// the change and before the call that caused it returns:
// - after a Channel change, the eight recalled values in kRecallOrder (the
//   Channel value itself was the caller's and is not told);
// - after a program change or a chunk load, all thirteen: the recall's
//   eight, then Channel, Mix PLS, Mono/Stereo, LowQ/HighQ and MCJ Boost.
// The core's own listener hears them, unless the change came with a listener
// of its own (setParameter with `told`, or a ChangeSource in process).
// `frame` is where the change fell in the block being processed (0 outside
// process).
class ChangeListener {
public:
  virtual void valueChanged(int index, float value, std::uint32_t frame) = 0;

protected:
  ~ChangeListener() = default;
};

// One parameter change that takes effect at a frame of a block.
struct ParameterChange {
  std::uint32_t frame = 0;
  int index = 0;
  float value = 0.0f;
};

// A format's parameter changes for one block, in frame order, read in place
// (a format's event list needs no copy). What a change recalls is told to the
// source itself (as a ChangeListener, at the change's frame), not to the
// core's listener: it arrives on the audio thread, inside process.
class ChangeSource : public ChangeListener {
public:
  virtual std::uint32_t changeCount() = 0;
  // The change at position `i`; false when that entry is no parameter change.
  virtual bool changeAt(std::uint32_t i, ParameterChange& change) = 0;
  // `change` has been applied (after what it recalled was told).
  virtual void changeApplied(const ParameterChange& change) = 0;

protected:
  ~ChangeSource() = default;
};

// The two chunk forms: one program (kProgramChunkSize bytes) or the bank
// (kBankChunkSize bytes).
enum class ChunkKind { program, bank };

class EffectCore {
public:
  // Ten default programs, program 0 selected and applied, the model
  // configured for 44.1 kHz at LowQ and its triode stages designed.
  EffectCore();
  EffectCore(const EffectCore&) = delete;
  EffectCore& operator=(const EffectCore&) = delete;

  // The one listener (nullptr: none).
  void setListener(ChangeListener* listener) { changeListener = listener; }

  // ---- Parameters (EffectParameters.cpp) ----
  // Stores `value` unclamped into the live values and the current program;
  // a value that is not finite, or an index outside 0 to 12, changes nothing.
  void setParameter(int index, float value);
  // The same, telling what it recalls to `told` instead of the listener.
  void setParameter(int index, float value, ChangeListener& told);
  // The stored value; 0 outside 0 to 12.
  float parameter(int index) const;
  // The display of the stored value (see displayText in Parameters.h).
  void display(int index, char* text) const;

  // ---- Programs and chunks (EffectPrograms.cpp) ----
  int program() const;
  // Selects and applies a program; an index outside 0 to 9 changes nothing.
  void setProgram(int program);
  // The name of the current program, up to kProgramNameLength characters,
  // into `text` of kProgramNameLength + 1 bytes.
  void programName(char* text) const;
  // The name of program `index` into `text` of kProgramNameLength + 1 bytes;
  // false for an index outside 0 to 9.
  bool programNameAt(int index, char* text) const;
  // Names the current program: the first kProgramNameLength characters.
  void setProgramName(const char* name);
  // The chunk's bytes, held by the core until its next change.
  const void* chunk(ChunkKind kind) const;
  static std::size_t chunkSize(ChunkKind kind);
  // Takes a chunk and applies the current program. Refuses (false, nothing
  // changed) a wrong size, numbers that are not finite or remembered values
  // that no float holds.
  bool setChunk(const void* data, std::size_t size, ChunkKind kind);

  // ---- Rate and audio (EffectCore.cpp) ----
  // False, and nothing changed, for a rate the model cannot run at.
  bool setSampleRate(float rate);
  float sampleRate() const;
  // Processes a block of two channels.
  void process(const float* const* inputs, float* const* outputs, int frames);
  // The same, applying each change at its frame: the block is cut there, as
  // a host would cut it by hand. A change out of order or past the end takes
  // effect where the block has got to.
  void process(const float* const* inputs, float* const* outputs, std::uint32_t frames, ChangeSource& changes);

  // ---- Values derived from the parameters, as the model reads them ----
  double driveCurve() const;
  int channelSelect() const;
  int stereoMode() const;
  int highQuality() const;
  int boostOn() const;

private:
  ProgramRecord& currentProgram();
  const ProgramRecord& currentProgram() const;
  void writeDefaultPrograms();
  // setParameter for a change that falls on `frame` of the block in process;
  // what it recalls is told to `told`.
  void set(int index, float value, std::uint32_t frame, ChangeListener* told);
  void storeValue(ProgramRecord& program, float ParameterValues::*field, float value);
  void storePerChannel(ProgramRecord& program, int index, float value);
  void selectChannel(ProgramRecord& program, float value, std::uint32_t frame, ChangeListener* told);
  void applyProgram(int program);
  // Sets a value the core changes by itself and tells `told`.
  void setAndTell(int index, float value, std::uint32_t frame, ChangeListener* told);
  dsp::AmpBlockControls latchBlockControls() const;
  void processSegment(const float* const* inputs, float* const* outputs, std::uint32_t from, std::uint32_t to);

  std::array<ProgramRecord, kNumPrograms> programs{};
  int currentIndex = 0;
  ParameterValues values{};
  ChannelMemory plsMemory{};
  ChannelMemory mcjMemory{};
  int channelSelected = 0;
  int stereo = 0;
  int highQ = 0;
  int boost = 0;
  double drive = 0.0;
  float rate = 44100.0f;
  ChangeListener* changeListener = nullptr;
  // Both sides' amp model state and the oversampling configuration. Rate and
  // quality changes reach it through its mailbox and are applied by the
  // audio thread between blocks.
  dsp::AmpEngine ampEngine;
};

}  // namespace tamzor::core
