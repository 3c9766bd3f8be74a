// SPDX-License-Identifier: GPL-3.0-or-later
// The component's state: the core's state format, which the CLAP plug-in
// shares (a versioned header with a checksum, then the bank chunk), so one
// saved state serves both. A state that is not this effect's, or damaged, is
// refused and changes nothing; a loaded one tells the host that every value
// changed.
#include <span>
#include <vector>

#include "formats/vst3/Vst3Effect.h"
#include "formats/vst3/Vst3Identity.h"
#include "core/StateFormat.h"

namespace tamzor::vst3 {

tresult Vst3Effect::saveState(IBStream* stream) {
  if (stream == nullptr) return kInvalidArgument;
  const auto* chunk = static_cast<const std::uint8_t*>(effect->chunk(core::ChunkKind::bank));
  std::vector<std::uint8_t> bytes =
      core::encodeState(kUniqueId, static_cast<std::uint32_t>(effect->program()),
                        std::span<const std::uint8_t>(chunk, core::EffectCore::chunkSize(core::ChunkKind::bank)));
  // Streams may take fewer bytes than offered.
  std::size_t written = 0;
  while (written < bytes.size()) {
    int32 took = 0;
    const tresult result = stream->write(bytes.data() + written, static_cast<int32>(bytes.size() - written), &took);
    if (result != kResultOk || took <= 0 || static_cast<std::size_t>(took) > bytes.size() - written)
      return kResultFalse;
    written += static_cast<std::size_t>(took);
  }
  return kResultOk;
}

tresult Vst3Effect::loadState(IBStream* stream) {
  if (stream == nullptr) return kInvalidArgument;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  for (;;) {
    int32 got = 0;
    if (stream->read(buffer, static_cast<int32>(sizeof buffer), &got) != kResultOk) return kResultFalse;
    if (got == 0) break;
    if (got < 0 || static_cast<std::size_t>(got) > sizeof buffer) return kResultFalse;
    if (bytes.size() + static_cast<std::size_t>(got) > core::kStateSizeLimit) return kResultFalse;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  core::SavedState state;
  if (!core::decodeState(bytes, kUniqueId, state)) return kResultFalse;
  if (state.program >= static_cast<std::uint32_t>(core::kNumPrograms)) return kResultFalse;
  if (!effect->setChunk(state.chunk.data(), state.chunk.size(), core::ChunkKind::bank)) return kResultFalse;
  effect->setProgram(static_cast<int>(state.program));
  tellHostOfChangedValues();
  return kResultOk;
}

}  // namespace tamzor::vst3
