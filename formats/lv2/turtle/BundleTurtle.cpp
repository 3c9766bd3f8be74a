// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the LV2 bundle's Turtle from the parameter table and the project's
// identity: manifest.ttl, the plug-in's description (ports, panel) and
// presets.ttl with the factory presets, read from their .fxp files through
// the effect's own chunk codec. Run by the build:
//   lv2-bundle-turtle DIR DSP_BINARY UI_BINARY [PRESET.fxp...]
// (UI_BINARY "" for a build without the panel).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/EffectCore.h"
#include "formats/lv2/Lv2Identity.h"
#include "formats/lv2/Lv2Ports.h"
#include "plugin/TamzorIdentity.h"

namespace {

using namespace tamzor;
using namespace tamzor::lv2;

// These prefixes open each of the three files written, even where a file uses only some of them.
constexpr const char* kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n";

// A float as the shortest decimal that reads back as the same float.
std::string number(float value) {
  char text[32];
  // Tries 1 to 9 significant digits and keeps the first text that reads back as exactly `value`.
  // For example, 0.5f stops at "0.5". Nine digits are always enough for a float, so the last
  // attempt is kept when no shorter one fits.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  std::string out = text;
  // Turtle reads "1" as an integer and "0.5" as a decimal; both are numbers
  // to a host, but a decimal point keeps every value a decimal.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// Only the quote and the backslash are escaped; every other character is copied as it is.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The suffixes give the two ports of a pair different names. Shared ports keep the parameter's
// plain name.
std::string portName(const ControlPort& port) {
  std::string name = core::kParameters[port.parameter].name;
  if (port.channel == PortChannel::pls) name += " (PLS)";
  if (port.channel == PortChannel::mcj) name += " (MCJ)";
  return name;
}

// The scale points of a two-state port; none for a toggle.
const char* const* scalePoints(int parameter) {
  static constexpr const char* kChannel[] = {"PLS", "MCJ"};
  static constexpr const char* kQuality[] = {"LowQ", "HighQ"};
  static constexpr const char* kStereo[] = {"Mono", "Stereo"};
  // Channel, quality and stereo become two-label enumerations, with the first label at 0.0 and the
  // second at 1.0.
  switch (parameter) {
    case core::kChannel:
      return kChannel;
    case core::kLowHighQ:
      return kQuality;
    case core::kMonoStereo:
      return kStereo;
    default:
      return nullptr;
  }
}

// This writes no separator; the caller puts " ,\n" between ports.
void writeAudioPort(std::ostream& out, std::uint32_t index, const char* kind, const char* symbol, const char* name) {
  out << "\t[\n\t\ta lv2:AudioPort , " << kind << " ;\n\t\tlv2:index " << index << " ;\n\t\tlv2:symbol \"" << symbol
      << "\" ;\n\t\tlv2:name \"" << name << "\"\n\t]";
}

// `index` must be a control port index, since the table entry is read through controlPortAt
// without a check. Every control port has the range 0 to 1. Scale points take precedence; a
// two-state parameter without them is marked toggled instead.
void writeControlPort(std::ostream& out, std::uint32_t index) {
  const ControlPort& port = *controlPortAt(index);
  const core::ParameterInfo& info = core::kParameters[port.parameter];
  out << "\t[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:index " << index << " ;\n\t\tlv2:symbol \""
      << port.symbol << "\" ;\n\t\tlv2:name " << quoted(portName(port)) << " ;\n\t\tlv2:default "
      << number(info.defaultValue) << " ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0";
  if (const char* const* points = scalePoints(port.parameter)) {
    out << " ;\n\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint [ rdfs:label \"" << points[0]
        << "\" ; rdf:value 0.0 ] , [ rdfs:label \"" << points[1] << "\" ; rdf:value 1.0 ]";
  } else if (core::isTwoState(info)) {
    out << " ;\n\t\tlv2:portProperty lv2:toggled";
  }
  out << "\n\t]";
}

// The plug-in, and its panel when `withUi`.
std::string pluginTurtle(bool withUi) {
  std::ostringstream out;
  out << kPrefixes << "<" << kPluginUri << ">\n\ta lv2:Plugin , lv2:AmplifierPlugin , doap:Project ;\n\tdoap:name "
      << quoted(kEffectName) << " ;\n\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
      << "\tdoap:maintainer [ foaf:name " << quoted(kVendorName) << " ] ;\n\tlv2:minorVersion "
      << TAMZOR_LV2_MINOR_VERSION << " ;\n\tlv2:microVersion " << TAMZOR_LV2_MICRO_VERSION
      << " ;\n\tlv2:optionalFeature lv2:hardRTCapable ;\n";
  // ui:ui is written only for a build with the panel, matching the UI entry that manifestTurtle
  // writes.
  if (withUi) out << "\tui:ui <" << kUiUri << "> ;\n";
  out << "\tlv2:port\n";
  writeAudioPort(out, kIn1, "lv2:InputPort", "in_1", "In 1");
  out << " ,\n";
  writeAudioPort(out, kIn2, "lv2:InputPort", "in_2", "In 2");
  out << " ,\n";
  writeAudioPort(out, kOut1, "lv2:OutputPort", "out_1", "Out 1");
  out << " ,\n";
  writeAudioPort(out, kOut2, "lv2:OutputPort", "out_2", "Out 2");
  // Control ports follow the table's order, so each lv2:index is the same index the plug-in and
  // the panel use.
  for (std::uint32_t port = kFirstControlPort; port < kNumPorts; ++port) {
    out << " ,\n";
    writeControlPort(out, port);
  }
  out << " .\n";
  if (withUi)
    out << "\n<" << kUiUri << ">\n\ta ui:X11UI ;\n\tlv2:requiredFeature ui:parent ;\n"
        << "\tlv2:optionalFeature ui:idleInterface , ui:noUserResize , ui:touch ;\n"
        << "\tlv2:extensionData ui:idleInterface .\n";
  return out.str();
}

// `values` is indexed like kControlPorts, from control port 0.
struct Preset {
  std::string stem;
  std::string label;
  float values[kNumControlPorts];
};

// Reads four bytes at `at`, most significant first; the caller must have checked that they exist.
std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

// A program preset: 'CcnK', 'FPCh' and the program chunk at byte 60 (see
// host/cli/files/PresetFile.h), its name at byte 28.
bool readPreset(const std::filesystem::path& file, Preset& preset) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr std::size_t kHeader = 60;
  // A file that cannot be read gives no bytes and fails here. Byte 56 must hold the chunk's
  // length: a 1060-byte file needs 1000 there.
  if (bytes.size() < kHeader || std::string(bytes.begin(), bytes.begin() + 4) != "CcnK" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "FPCh" || bigEndian(bytes, 56) != bytes.size() - kHeader)
    return false;
  core::EffectCore effect;
  // The effect's own codec checks the chunk, so only a program this effect accepts becomes a
  // preset.
  if (!effect.setChunk(bytes.data() + kHeader, bytes.size() - kHeader, core::ChunkKind::program)) return false;
  preset.stem = file.stem().string();
  // The name field is 28 bytes long, cut at its first NUL and kept whole when it has none.
  preset.label.assign(reinterpret_cast<const char*>(bytes.data() + 28), 28);
  preset.label.resize(preset.label.find('\0') == std::string::npos ? 28 : preset.label.find('\0'));
  // At this point both ports of each pair get the selected channel's value. The Channel port keeps
  // the program's own choice, because it is read before the switch below.
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i) preset.values[i] = effect.parameter(kControlPorts[i].parameter);
  // The other channel's pair: what the program remembers for it, as a
  // Channel change recalls it.
  const int selected = effect.channelSelect();
  // Switching channel makes the effect recall its memory of the other channel. If PLS (0) was
  // selected, the MCJ ports pairPort(pair, 1) are then overwritten with that recalled memory.
  effect.setParameter(core::kChannel, selected == 0 ? 1.0f : 0.0f);
  for (std::uint32_t pair = 0; pair < kNumPairs; ++pair) {
    const std::uint32_t port = pairPort(pair, 1 - selected);
    preset.values[port - kFirstControlPort] = effect.parameter(core::kRecallOrder[pair]);
  }
  return true;
}

// Preset file names become URIs, so two presets whose names differ only in the directory would
// share one.
std::string presetUri(const Preset& preset) { return std::string(kPresetUriPrefix) + preset.stem; }

std::string presetsTurtle(const std::vector<Preset>& presets) {
  std::ostringstream out;
  out << kPrefixes;
  for (const Preset& preset : presets) {
    out << "<" << presetUri(preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << kPluginUri << "> ;\n\trdfs:label "
        << quoted(preset.label) << " ;\n\tlv2:port";
    // Each preset sets every control port, found by its symbol.
    for (std::uint32_t i = 0; i < kNumControlPorts; ++i)
      out << (i == 0 ? " " : " , ") << "[\n\t\tlv2:symbol \"" << kControlPorts[i].symbol << "\" ;\n\t\tpset:value "
          << number(preset.values[i]) << "\n\t]";
    out << " .\n\n";
  }
  return out.str();
}

std::string manifestTurtle(const std::string& dspBinary, const std::string& uiBinary,
                           const std::vector<Preset>& presets) {
  const std::string pluginTtl = std::string(kBundleName) + ".ttl";
  std::ostringstream out;
  out << kPrefixes << "<" << kPluginUri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << dspBinary << "> ;\n\trdfs:seeAlso <"
      << pluginTtl << "> .\n";
  // An empty UI_BINARY leaves the UI out, just as pluginTurtle leaves out ui:ui.
  if (!uiBinary.empty())
    out << "\n<" << kUiUri << ">\n\ta ui:X11UI ;\n\tui:binary <" << uiBinary << "> ;\n\trdfs:seeAlso <" << pluginTtl
        << "> .\n";
  for (const Preset& preset : presets)
    out << "\n<" << presetUri(preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << kPluginUri << "> ;\n\trdfs:label "
        << quoted(preset.label) << " ;\n\trdfs:seeAlso <presets.ttl> .\n";
  return out.str();
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
  // Checking the stream after close catches failures to open, to write and to flush alike.
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "lv2-bundle-turtle: cannot write %s\n", path.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

// Exit codes: 2 for usage, 1 for a bad preset or a failed write, 0 for success.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: lv2-bundle-turtle DIR DSP_BINARY UI_BINARY [PRESET.fxp...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<Preset> presets;
  // Every preset is read before anything is written, so a bad preset leaves the directory as it
  // was.
  for (int i = 4; i < argc; ++i) {
    Preset preset;
    if (!readPreset(argv[i], preset)) {
      std::fprintf(stderr, "lv2-bundle-turtle: %s is no program preset of this effect\n", argv[i]);
      return 1;
    }
    presets.push_back(preset);
  }
  // The && chain stops at the first file that fails; files already written stay.
  const bool written = writeFile(dir / "manifest.ttl", manifestTurtle(argv[2], argv[3], presets)) &&
                       writeFile(dir / (std::string(kBundleName) + ".ttl"), pluginTurtle(*argv[3] != '\0')) &&
                       writeFile(dir / "presets.ttl", presetsTurtle(presets));
  return written ? 0 : 1;
}
