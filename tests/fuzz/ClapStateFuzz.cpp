// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the CLAP plug-in's state load: any bytes through
// clap_plugin_state.load, from a stream whose reads the input shapes (see
// ShapedReads.h). A refused state must change nothing: the saved state (the
// program and the whole bank, channel memories included) and every value the
// host reads stay as they were. An accepted one must leave values within
// 0..1, save a state that loads again to the same values and saves back the
// same bytes, and give finite output in a short block.
//
// The plug-in comes from clap_entry as a host gets it, is kept for the whole
// process, active, and brought back to its first state after every input
// that changed it.
#include <cmath>
#include <cstring>
#include <vector>

#include "FuzzHost.h"
#include "ShapedReads.h"
#include "formats/clap/ClapInterface.h"

extern "C" const clap_plugin_entry_t clap_entry;

namespace {

using namespace tamzor::fuzz;

constexpr std::uint32_t kFrames = 32;

void CLAP_ABI hostRescan(const clap_host_t*, std::uint32_t) {}
void CLAP_ABI hostClear(const clap_host_t*, clap_id, std::uint32_t) {}
void CLAP_ABI hostRequest(const clap_host_t*) {}
const clap_host_params_t kHostParams = {hostRescan, hostClear, hostRequest};
const void* CLAP_ABI hostExtension(const clap_host_t*, const char* id) {
  return std::strcmp(id, CLAP_EXT_PARAMS) == 0 ? &kHostParams : nullptr;
}
const clap_host_t kHost = {CLAP_VERSION, nullptr,       "fuzz",      "",          "",
                           "1",          hostExtension, hostRequest, hostRequest, hostRequest};

std::int64_t CLAP_ABI writeToVector(const clap_ostream_t* stream, const void* buffer, std::uint64_t size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(stream->ctx);
  const auto* from = static_cast<const std::uint8_t*>(buffer);
  bytes->insert(bytes->end(), from, from + size);
  return static_cast<std::int64_t>(size);
}

std::int64_t CLAP_ABI readShaped(const clap_istream_t* stream, void* buffer, std::uint64_t size) {
  const ShapedReads::Read read = static_cast<ShapedReads*>(stream->ctx)->read(buffer, size);
  switch (read.kind) {
    case ShapedReads::Read::bytes:
      return static_cast<std::int64_t>(read.count);
    case ShapedReads::Read::end:
      return 0;
    case ShapedReads::Read::failure:
      return -1;
    case ShapedReads::Read::overclaim:
      return static_cast<std::int64_t>(size) + 1;
    case ShapedReads::Read::negative:
      return -7;
  }
  return -1;
}

std::uint32_t CLAP_ABI noEvents(const clap_input_events_t*) { return 0; }
const clap_event_header_t* CLAP_ABI noEvent(const clap_input_events_t*, std::uint32_t) { return nullptr; }
bool CLAP_ABI takeEvent(const clap_output_events_t*, const clap_event_header_t*) { return true; }

class KeptPlugin {
public:
  KeptPlugin() {
    check(clap_entry.init("fuzz"), "clap_entry.init refused");
    const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    check(factory != nullptr, "no plug-in factory");
    plugin = factory->create_plugin(factory, &kHost, factory->get_plugin_descriptor(factory, 0)->id);
    check(plugin != nullptr && plugin->init(plugin), "the plug-in was not created");
    state = static_cast<const clap_plugin_state_t*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
    params = static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    check(state != nullptr && params != nullptr, "no state or params extension");
    check(plugin->activate(plugin, 44100.0, 1, kFrames) && plugin->start_processing(plugin), "not activated");
    first = save();
  }
  KeptPlugin(const KeptPlugin&) = delete;
  KeptPlugin& operator=(const KeptPlugin&) = delete;
  ~KeptPlugin() {
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    clap_entry.deinit();
  }

  // Back to the state it was created with, after an input that changed it.
  void reset() {
    if (!changed) return;
    check(load(first), "the first state was refused");
    changed = false;
  }
  void noteChanged() { changed = true; }
  const std::vector<std::uint8_t>& firstState() const { return first; }

  std::vector<std::uint8_t> save() const {
    std::vector<std::uint8_t> bytes;
    const clap_ostream_t stream = {&bytes, writeToVector};
    check(state->save(plugin, &stream), "the state was not saved");
    return bytes;
  }

  bool load(ShapedReads& reads) const {
    reads.rewind();
    const clap_istream_t stream = {&reads, readShaped};
    return state->load(plugin, &stream);
  }

  bool load(const std::vector<std::uint8_t>& bytes) const {
    ShapedReads reads = ShapedReads::whole(bytes);
    return load(reads);
  }

  // Every value the host reads, bit for bit.
  std::vector<double> values() const {
    std::vector<double> all(params->count(plugin));
    for (std::uint32_t id = 0; id < all.size(); ++id)
      check(params->get_value(plugin, id, &all[id]), "a value could not be read");
    return all;
  }

  void processShortBlock() const {
    float left[kFrames], right[kFrames];
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      left[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
      right[i] = -left[i];
    }
    float* channels[] = {left, right};
    const clap_audio_buffer_t input = {channels, nullptr, 2, 0, 0};
    clap_audio_buffer_t output = {channels, nullptr, 2, 0, 0};
    const clap_input_events_t in = {nullptr, noEvents, noEvent};
    const clap_output_events_t out = {nullptr, takeEvent};
    const clap_process_t process = {-1, kFrames, nullptr, &input, &output, 1, 1, &in, &out};
    check(plugin->process(plugin, &process) == CLAP_PROCESS_CONTINUE, "a block was not processed");
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      check(std::isfinite(left[i]) && std::isfinite(right[i]), "an output sample is not finite");
      check(std::fabs(left[i]) < 100.0f && std::fabs(right[i]) < 100.0f,
            "an output sample is louder than the amp can be");
    }
  }

private:
  const clap_plugin_t* plugin = nullptr;
  const clap_plugin_state_t* state = nullptr;
  const clap_plugin_params_t* params = nullptr;
  std::vector<std::uint8_t> first;
  bool changed = false;
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static KeptPlugin kept;
  kept.reset();
  static const std::vector<double> firstValues = kept.values();

  ShapedReads reads(bytes, size);
  if (!kept.load(reads)) {
    check(sameBits(kept.values(), firstValues), "a refused state changed a value");
    check(kept.save() == kept.firstState(), "a refused state changed the saved state");
    return 0;
  }
  kept.noteChanged();

  const std::vector<double> values = kept.values();
  for (const double value : values) check(value >= 0.0 && value <= 1.0, "a loaded value is outside 0..1");
  const std::vector<std::uint8_t> saved = kept.save();
  check(kept.load(saved), "a saved state was refused");
  check(sameBits(kept.values(), values), "a saved state loads to other values");
  check(kept.save() == saved, "a saved state saves back other bytes");
  kept.processShortBlock();
  return 0;
}
