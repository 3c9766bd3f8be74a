// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/StatusLine.h"

#include <cmath>

namespace tamzor::play {

namespace {

// " | tuner A2 -3c | gate -55 dB closed | MUTE", for what is on.
std::string switchesText(const SwitchesView& figures) {
  std::string text;
  // Each part goes through this 64-byte buffer, and snprintf cuts a longer part short rather than
  // overrun it.
  char part[64];
  if (figures.tuner) {
    // Cents are signed and rounded, so -2.6 shows as "-3c"; with no note the tuner shows "--".
    if (figures.note)
      std::snprintf(part, sizeof part, " | tuner %s%d %+.0fc", figures.note->name().c_str(), figures.note->octave(),
                    figures.note->cents);
    else
      std::snprintf(part, sizeof part, " | tuner --");
    text += part;
  }
  if (figures.gate) {
    std::snprintf(part, sizeof part, " | gate %.0f dB %s", figures.gateThresholdDb,
                  figures.gateClosed ? "closed" : "open");
    text += part;
  }
  if (figures.muted) text += " | MUTE";
  return text;
}

}  // namespace

std::string statusText(const StatusFigures& figures) {
  char text[256];
  // Without a server there is no load, peak or latency to show, so only xruns, the program and the
  // switches remain.
  if (figures.serverLost) {
    std::snprintf(text, sizeof text, "no JACK server | xruns %lu | %02d %s | waiting for a server", figures.xruns,
                  figures.program, figures.programName.c_str());
    return text + switchesText(figures.switches);
  }
  char peak[32];
  // A peak of 0.125 gives 20 × log10(0.125) ≈ -18.1 dBFS; zero has no logarithm, so it shows
  // "-inf".
  if (figures.inputPeak > 0.0f)
    std::snprintf(peak, sizeof peak, "%.1f dBFS", 20.0 * std::log10(static_cast<double>(figures.inputPeak)));
  else
    std::snprintf(peak, sizeof peak, "-inf dBFS");
  std::snprintf(text, sizeof text, "DSP %4.1f%% | xruns %lu | in %s%s | %02d %s | latency %.1f ms",
                static_cast<double>(figures.dspLoadPercent), figures.xruns, peak, figures.clipped ? " CLIP" : "",
                figures.program, figures.programName.c_str(), figures.latencyMs);
  return text + switchesText(figures.switches);
}

void StatusLine::show(const StatusFigures& figures) {
  if (!enabled) return;
  // \r returns to column 0 and ESC [K erases the rest of the line, so a shorter line leaves no
  // tail; no newline is written, which keeps the redraw in place.
  std::fprintf(stream, "\r\033[K%s", statusText(figures).c_str());
  std::fflush(stream);
  drawn = true;
}

void StatusLine::clear() {
  // drawn stays false while the line is disabled, so clear then writes nothing.
  if (!drawn) return;
  std::fprintf(stream, "\r\033[K");
  std::fflush(stream);
  drawn = false;
}

}  // namespace tamzor::play
