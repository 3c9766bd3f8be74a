// SPDX-License-Identifier: GPL-3.0-or-later
// The state extension: the core's bank chunk and current program behind
// the header of StateFormat.h. A state that is not this effect's, or damaged,
// is refused and changes nothing.
#include <vector>

#include "dsp/support/FloatingPointScope.h"
#include "formats/clap/ClapExtensions.h"
#include "formats/clap/ClapPlugin.h"
#include "core/StateFormat.h"
#include "plugin/TamzorIdentity.h"

namespace tamzor::clap {

namespace {

bool CLAP_ABI saveEntry(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
  return stream != nullptr && stream->write != nullptr && ClapPlugin::from(plugin)->saveState(*stream);
}

bool CLAP_ABI loadEntry(const clap_plugin_t* plugin, const clap_istream_t* stream) {
  const FloatingPointScope floatingPoint;
  return stream != nullptr && stream->read != nullptr && ClapPlugin::from(plugin)->loadState(*stream);
}

}  // namespace

const clap_plugin_state_t kStateExtension = {saveEntry, loadEntry};

bool ClapPlugin::saveState(const clap_ostream_t& stream) {
  if (effect == nullptr) return false;
  const std::vector<std::uint8_t> bytes = core::encodeState(
      kUniqueId, static_cast<std::uint32_t>(effect->program()),
      std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(effect->chunk(core::ChunkKind::bank)),
                                    core::EffectCore::chunkSize(core::ChunkKind::bank)));
  // Streams may take fewer bytes than offered.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::int64_t took = stream.write(&stream, bytes.data() + written, bytes.size() - written);
    if (took <= 0 || static_cast<std::uint64_t>(took) > bytes.size() - written) return false;
    written += static_cast<std::size_t>(took);
  }
  return true;
}

bool ClapPlugin::loadState(const clap_istream_t& stream) {
  if (effect == nullptr) return false;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  for (;;) {
    const std::int64_t got = stream.read(&stream, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 || static_cast<std::uint64_t>(got) > sizeof buffer) return false;
    if (bytes.size() + static_cast<std::size_t>(got) > core::kStateSizeLimit) return false;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  core::SavedState state;
  if (!core::decodeState(bytes, kUniqueId, state)) return false;
  if (state.program >= static_cast<std::uint32_t>(core::kNumPrograms)) return false;
  // The host reads the new values itself; they are not automation.
  loading = true;
  // The core refuses a chunk it cannot take and then changes nothing.
  const bool taken = effect->setChunk(state.chunk.data(), state.chunk.size(), core::ChunkKind::bank);
  if (taken) effect->setProgram(static_cast<int>(state.program));
  loading = false;
  if (!taken) return false;
  feedback.postResync();
  if (hostParams != nullptr && hostParams->rescan != nullptr) hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
  return true;
}

}  // namespace tamzor::clap
