// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/PluginHost.h"

#include <array>
#include <cstring>

#include "host/InstanceState.h"
#include "host/SharedLibrary.h"

namespace tamzor::host {

namespace {

// Large enough for every text opcode of VST 2.4, with room to spare.
constexpr std::size_t kTextBufferSize = 256;

// Tries "VSTPluginMain" first and falls back to "main"; the first name the library exports wins,
// and nullptr means it exports neither.
VstPluginMainProc findEntry(void* library) {
  for (const char* name : {"VSTPluginMain", "main"}) {
    if (void* symbol = findSymbol(library, name)) return reinterpret_cast<VstPluginMainProc>(symbol);
  }
  return nullptr;
}

}  // namespace

// Each failure returns a LoadResult with no plugin and the reason in error. On success the library
// handle passes to the Plugin, which closes it on destruction.
LoadResult loadPlugin(const std::string& path, LoadOptions options) {
  LoadResult result;
  OpenedLibrary opened = openLibrary(path, options.keepLibraryMapped);
  if (opened.handle == nullptr) {
    result.error = std::move(opened.error);
    return result;
  }
  void* library = opened.handle;
  const VstPluginMainProc entry = findEntry(library);
  if (entry == nullptr) {
    closeLibrary(library);
    result.error = "not a VST 2.4 plug-in: no VSTPluginMain or main entry";
    return result;
  }

  // The state exists before the entry call because the plug-in may send requests from inside its
  // entry point, and these must already be recorded and answered with the caller's options.
  auto state = std::make_unique<InstanceState>(std::move(options));
  AEffect* effect = nullptr;
  {
    // The scope ends at the closing brace, so once the entry point returns, unclaimed requests on
    // this thread stop going to this state.
    LoadingScope scope(state.get());
    effect = entry(hostCallback);
  }
  if (effect == nullptr) {
    closeLibrary(library);
    result.error = "the plug-in's entry point returned no effect";
    return result;
  }
  // The state is discarded on this return without ever having been registered.
  if (effect->magic != kEffectMagic) {
    // Not a record we can trust to close; leave the library loaded.
    result.error = "not a VST 2.4 plug-in: the effect record lacks the VstP magic";
    return result;
  }
  // The constructor is private and reachable only through the friendship with loadPlugin, so
  // make_unique cannot be used. Registration comes last, once the state is owned by the Plugin, so
  // the registered pointer lives as long as the Plugin.
  result.plugin.reset(new Plugin(path, library, std::move(state)));
  result.plugin->effect_ = effect;
  registerInstance(effect, result.plugin->state_.get());
  return result;
}

Plugin::Plugin(std::string path, void* library, std::unique_ptr<InstanceState> state)
    : path_(std::move(path)), library_(library), state_(std::move(state)) {}

// The effect is closed before the library is released because effClose runs code inside the
// library.
Plugin::~Plugin() {
  close();
  if (library_ != nullptr) closeLibrary(library_);
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Once closed, or on a record without a dispatcher, every dispatched opcode answers 0 without
  // calling into the plug-in.
  if (effect_ == nullptr || effect_->dispatcher == nullptr) return 0;
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// Unregistering only after effClose lets requests sent while the effect closes still reach this
// state. Clearing effect_ makes a second close answer 0.
VstIntPtr Plugin::close() {
  if (effect_ == nullptr) return 0;
  AEffect* closing = effect_;
  const VstIntPtr answer =
      closing->dispatcher != nullptr ? closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f) : 0;
  unregisterInstance(closing);
  effect_ = nullptr;
  return answer;
}

void Plugin::setParameter(VstInt32 index, float value) {
  if (effect_ != nullptr && effect_->setParameter != nullptr) effect_->setParameter(effect_, index, value);
}

// Answers 0.0f once closed or when the record has no getParameter entry.
float Plugin::getParameter(VstInt32 index) {
  return effect_ != nullptr && effect_->getParameter != nullptr ? effect_->getParameter(effect_, index) : 0.0f;
}

void Plugin::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
  if (effect_ != nullptr && effect_->processReplacing != nullptr)
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

// The last byte is forced to '\0', so a plug-in that fills all 256 bytes still yields at most 255
// characters. Once closed, the buffer stays zeroed and the text is empty.
std::string Plugin::readText(VstInt32 opcode, VstInt32 index) {
  std::array<char, kTextBufferSize> buffer{};
  dispatch(opcode, index, 0, buffer.data());
  buffer.back() = '\0';
  return buffer.data();
}

std::string Plugin::parameterName(VstInt32 index) { return readText(effGetParamName, index); }
std::string Plugin::parameterLabel(VstInt32 index) { return readText(effGetParamLabel, index); }
std::string Plugin::parameterDisplay(VstInt32 index) { return readText(effGetParamDisplay, index); }
std::string Plugin::programName() { return readText(effGetProgramName, 0); }
std::string Plugin::effectName() { return readText(effGetEffectName, 0); }
std::string Plugin::vendorString() { return readText(effGetVendorString, 0); }
std::string Plugin::productString() { return readText(effGetProductString, 0); }

// An answer of 0 counts as a refusal, which also covers a closed plug-in, since dispatch then
// answers 0.
std::optional<std::string> Plugin::programNameIndexed(VstInt32 index) {
  std::array<char, kTextBufferSize> buffer{};
  if (dispatch(effGetProgramNameIndexed, index, 0, buffer.data()) == 0) return std::nullopt;
  buffer.back() = '\0';
  return std::string(buffer.data());
}

VstInt32 Plugin::currentProgram() { return static_cast<VstInt32>(dispatch(effGetProgram)); }

// The program number travels in the value argument, with index 0.
void Plugin::setProgram(VstInt32 program) { dispatch(effSetProgram, 0, program); }

// The dispatcher takes a writable pointer, so the plug-in gets a copy of its own and the caller's
// string is left untouched.
void Plugin::setProgramName(const std::string& name) {
  std::string copy = name;
  dispatch(effSetProgramName, 0, 0, copy.data());
}

// The plug-in sets data to its own buffer and answers the size. Index 1 asks for the program chunk
// and 0 for the bank. The bytes are copied, so the result does not depend on that buffer after the
// call.
std::vector<std::uint8_t> Plugin::chunk(bool preset) {
  void* data = nullptr;
  const VstIntPtr size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
  if (data == nullptr || size <= 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

// An empty span is sent as size 0 with a null pointer rather than a pointer to no bytes.
VstIntPtr Plugin::setChunk(std::span<const std::uint8_t> bytes, bool preset) {
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  return dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(copy.size()),
                  copy.empty() ? nullptr : copy.data());
}

// These forward to the instance state, whose mutex guards the recorded requests.
std::vector<HostRequest> Plugin::requests() const { return state_->requests(); }
void Plugin::clearRequests() { state_->clearRequests(); }
void Plugin::setAnswerer(RequestAnswerer answerer) { state_->setAnswerer(std::move(answerer)); }

// Takes the most significant byte first, so 0x51544D5A becomes "QTMZ".
std::string fourCharText(VstInt32 code) {
  const auto bits = static_cast<std::uint32_t>(code);
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
  return text;
}

}  // namespace tamzor::host
