// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace tamzor::cli {

namespace {

// A 30-character bar; 100 ms between draws gives the limit of ten redraws a second.
constexpr int barWidth = 30;
constexpr auto redrawEvery = std::chrono::milliseconds(100);

}  // namespace

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

ProgressBar::ProgressBar(bool show, std::FILE* output, double rate, std::chrono::milliseconds hidden)
    : enabled(show), stream(output), sampleRate(rate), hiddenFor(hidden), started(Clock::now()), lastDrawn(started) {}

// The fraction is clamped first, so an overrun draws a full bar. Cells and percent are truncated:
// 0.5 fills 15 of 30 cells and shows 50%, while 0.999 fills 29 and shows 99%.
std::string ProgressBar::line(double fraction, double secondsDone, double secondsTotal) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(fraction * barWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(barWidth - filled), '.');
  char text[128];
  std::snprintf(text, sizeof text, "rendering [%s] %3d%%  %.1f of %.1f s", bar.c_str(),
                static_cast<int>(fraction * 100.0), secondsDone, secondsTotal);
  return text;
}

void ProgressBar::update(long long framesDone, long long framesTotal) {
  if (!enabled || framesTotal <= 0) return;
  const Clock::time_point now = Clock::now();
  // Nothing is drawn until hiddenFor has passed since construction. After the first draw, calls
  // within 100 ms of the last one are dropped. A disabled bar or an unknown (zero) total never
  // draws.
  if (now - started < hiddenFor || (drawn && now - lastDrawn < redrawEvery)) return;
  lastDrawn = now;
  drawn = true;
  const double fraction = static_cast<double>(framesDone) / static_cast<double>(framesTotal);
  const std::string text =
      line(fraction, static_cast<double>(framesDone) / sampleRate, static_cast<double>(framesTotal) / sampleRate);
  // The carriage return redraws over the same line, and ESC [K erases anything a longer earlier
  // line left on the right.
  std::fprintf(stream, "\r%s\033[K", text.c_str());
  std::fflush(stream);
}

void ProgressBar::finish() {
  // Only a bar that was drawn is erased, so a short render writes nothing to the stream. Clearing
  // drawn lets a later update draw afresh.
  if (!drawn) return;
  std::fputs("\r\033[K", stream);
  std::fflush(stream);
  drawn = false;
}

}  // namespace tamzor::cli
