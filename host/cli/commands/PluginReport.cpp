// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/commands/PluginReport.h"

#include <string>

#include "host/cli/files/PresetFile.h"

namespace tamzor::cli {

namespace {

// Joins the names of the set flags with ", " in the fixed order below. For example, the editor and
// synth bits give "editor, synth". Bits not listed here add no name but still show in the hex
// value that printIdentity prints next to this text. When no listed flag is set, the text is
// "none".
std::string flagsText(VstInt32 flags) {
  std::string text;
  const auto add = [&](VstInt32 flag, const char* name) {
    if ((flags & flag) != 0) text += (text.empty() ? "" : ", ") + std::string(name);
  };
  add(effFlagsHasEditor, "editor");
  add(effFlagsCanReplacing, "processReplacing");
  add(effFlagsProgramChunks, "program chunks");
  add(effFlagsIsSynth, "synth");
  add(effFlagsCanDoubleReplacing, "double precision");
  add(effFlagsNoSoundInStop, "no sound in stop");
  return text.empty() ? "none" : text;
}

}  // namespace

// Prints one labelled line per property, aligned to a fixed column. Vendor version and VST version
// come from dispatcher calls, and the rest come from AEffect fields and the plug-in's string
// queries.
void printIdentity(std::FILE* out, host::Plugin& plugin) {
  const AEffect& effect = *plugin.effect();
  std::fprintf(out, "Plug-in:        %s\n", plugin.path().c_str());
  std::fprintf(out, "Effect name:    %s\n", plugin.effectName().c_str());
  std::fprintf(out, "Product:        %s\n", plugin.productString().c_str());
  std::fprintf(out, "Vendor:         %s\n", plugin.vendorString().c_str());
  std::fprintf(out, "Vendor version: %ld\n", static_cast<long>(plugin.dispatch(effGetVendorVersion)));
  std::fprintf(out, "Unique ID:      %s\n", fourCharText(effect.uniqueID).c_str());
  std::fprintf(out, "Version:        %d\n", effect.version);
  std::fprintf(out, "VST version:    %ld\n", static_cast<long>(plugin.dispatch(effGetVstVersion)));
  std::fprintf(out, "Channels:       %d in, %d out\n", effect.numInputs, effect.numOutputs);
  std::fprintf(out, "Latency:        %d samples\n", effect.initialDelay);
  std::fprintf(out, "Flags:          0x%x (%s)\n", static_cast<unsigned>(effect.flags),
               flagsText(effect.flags).c_str());
}

void printParameters(std::FILE* out, host::Plugin& plugin) {
  const AEffect& effect = *plugin.effect();
  std::fprintf(out, "Parameters (%d):\n", effect.numParams);
  std::fprintf(out, "  %2s  %-12s %-10s %-5s %s\n", "#", "name", "display", "label", "value");
  // One row per index from 0 to numParams - 1. The raw value is printed with %.6g after the
  // display text and label, with a note when it lies outside 0 to 1.
  for (VstInt32 index = 0; index < effect.numParams; ++index) {
    const float value = plugin.getParameter(index);
    // Stored as given, but the amp takes such a value at the nearer end.
    const char* note = value < 0.0f   ? "  (outside 0..1, played as 0)"
                       : value > 1.0f ? "  (outside 0..1, played as 1)"
                                      : "";
    std::fprintf(out, "  %2d  %-12s %-10s %-5s %.6g%s\n", index, plugin.parameterName(index).c_str(),
                 plugin.parameterDisplay(index).c_str(), plugin.parameterLabel(index).c_str(),
                 static_cast<double>(value), note);
  }
}

void printPrograms(std::FILE* out, host::Plugin& plugin) {
  const AEffect& effect = *plugin.effect();
  // The current program is read once and compared with each index to place the '*' marker.
  const VstInt32 current = plugin.currentProgram();
  std::fprintf(out, "Programs (%d, current %d):\n", effect.numPrograms, current);
  for (VstInt32 index = 0; index < effect.numPrograms; ++index) {
    // A program whose name cannot be read is listed with an empty name rather than skipped.
    const std::string name = plugin.programNameIndexed(index).value_or("");
    std::fprintf(out, "  %2d%s %s\n", index, index == current ? "*" : " ", name.c_str());
  }
}

}  // namespace tamzor::cli
