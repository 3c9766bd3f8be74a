// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/play/StripPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gui/Compositor.h"
#include "host/play/PixelFont.h"

namespace tamzor::play {

namespace {

// The panel's dark metal, its engraved frames and its lamps.
constexpr std::uint32_t background = 0xFF1C1C1Eu;
constexpr std::uint32_t boxFace = 0xFF26262Au;
constexpr std::uint32_t boxEdge = 0xFF4A4A50u;
constexpr std::uint32_t label = 0xFFB8B8BCu;
constexpr std::uint32_t dim = 0xFF5A5A60u;
constexpr std::uint32_t bright = 0xFFF0F0F0u;
constexpr std::uint32_t green = 0xFF3CDC50u;
constexpr std::uint32_t greenOff = 0xFF1E3A22u;
constexpr std::uint32_t amber = 0xFFE8A020u;
constexpr std::uint32_t red = 0xFFE83828u;
constexpr std::uint32_t redOff = 0xFF3A1A18u;
constexpr std::uint32_t scale = 0xFF101012u;

// The four boxes sit side by side with 4-pixel gaps from x 4 to 656, and from y 4 to 44, inside
// the 660 x 48 strip; noteArea and centsBar lie inside tunerBox.
constexpr CRect tunerBox{4, 4, 300, 44};
constexpr CRect gateBox{304, 4, 440, 44};
constexpr CRect muteBox{444, 4, 520, 44};
constexpr CRect meterBox{524, 4, 656, 44};
constexpr CRect noteArea{66, 9, 142, 39};
constexpr CRect centsBar{150, 13, 291, 27};
// -50 cents lands at 220 - 70 = 150, the bar's left edge, and +50 at 290.
constexpr int centsCentre = 220;  // x of 0 cents; 1.4 pixels a cent

struct Painter {
  // The picture starts filled with the background, and all, the whole strip, is the clip rectangle
  // for every fill.
  gui::PixelImage picture{stripWidth, stripHeight, background};
  CRect all = CRect::fromOriginAndSize(0, 0, stripWidth, stripHeight);

  void fill(const CRect& area, std::uint32_t colour) { gui::fillRect(picture, area, all, colour); }
  void box(const CRect& area) {
    fill(area, boxEdge);
    // The edge colour fills the whole box and the face then covers it 1 pixel in, which leaves a
    // 1-pixel frame.
    fill(CRect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1}, boxFace);
  }
  void lamp(int x, int y, bool on, std::uint32_t colour, std::uint32_t off) {
    // A 7 x 7 square in the lit colour when on, in the dark one when off.
    fill(CRect::fromOriginAndSize(x, y, 7, 7), on ? colour : off);
  }
  void text(const std::string& s, int x, int y, int size, std::uint32_t colour) {
    drawText(picture, s, CPoint{x, y}, size, colour);
  }
};

std::string decibels(double value) {
  char text[16];
  // Whole decibels only: -55.4 gives "-55".
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

void paintTuner(Painter& p, const SwitchesView& view) {
  p.box(tunerBox);
  p.text("TUNER", 10, 9, 1, label);
  p.lamp(44, 9, view.tuner, green, greenOff);
  if (view.tuner && view.tunerMutes) p.text("MUTES", 10, 30, 1, amber);
  // The bar of cents, with a tick every 10 cents.
  p.fill(centsBar, scale);
  for (int cents = -50; cents <= 50; cents += 10)
    p.fill(CRect::fromOriginAndSize(centsCentre + cents * 14 / 10, centsBar.bottom - (cents == 0 ? 14 : 4), 1,
                                    cents == 0 ? 14 : 4),
           dim);
  // The bar and its ticks are drawn even when the tuner is off; it stays empty then, and shows a
  // dash when on without a note.
  if (!view.tuner) return;
  if (!view.note) {
    p.text("-", noteArea.left + 4, 20, 2, dim);
    return;
  }
  const NoteReading& note = *view.note;
  const std::string name = note.name();
  p.text(name, noteArea.left + 2, noteArea.top + 1, 4, bright);
  // The octave follows the name after a 3-pixel gap, at half the name's size and lower, level with
  // its foot.
  p.text(std::to_string(note.octave()), noteArea.left + 2 + textWidth(name, 4) + 3, noteArea.top + 15, 2, bright);
  // The in-tune mark is painted before the needle, so the needle shows over it.
  if (note.inTune()) p.fill(CRect{centsCentre - 4, centsBar.top - 2, centsCentre + 5, centsBar.bottom + 2}, green);
  // -3 cents gives -4.2, rounded to -4, so x 216 and a 3-pixel needle over x 215 to 217; readings
  // beyond ±50 stop at the bar's ends.
  const int needle = centsCentre + static_cast<int>(std::lround(std::clamp(note.cents, -50.0, 50.0) * 1.4));
  p.fill(CRect{needle - 1, centsBar.top, needle + 2, centsBar.bottom}, note.inTune() ? bright : amber);
  char cents[16];
  std::snprintf(cents, sizeof cents, "%+.0f", note.cents);
  p.text(cents, centsCentre - textWidth(cents, 1) / 2, 31, 1, note.inTune() ? green : amber);
}

void paintGate(Painter& p, const SwitchesView& view) {
  p.box(gateBox);
  p.text("GATE", 310, 9, 1, label);
  p.lamp(338, 9, view.gate, green, greenOff);
  const std::uint32_t ink = view.gate ? bright : dim;
  const std::string threshold = decibels(view.gateThresholdDb);
  p.text(threshold, 310, 22, 2, ink);
  p.text("DB", 310 + textWidth(threshold, 2) + 4, 29, 1, ink);
  if (!view.gate)
    p.text("OFF", 396, 9, 1, dim);
  else if (view.gateClosed)
    p.text("CLOSED", 396, 9, 1, red);
  else
    p.text("OPEN", 396, 9, 1, green);
}

void paintMute(Painter& p, const SwitchesView& view) {
  p.box(muteBox);
  p.text("MUTE", 450, 9, 1, label);
  p.fill(CRect{452, 20, 512, 38}, view.muted ? red : redOff);
}

void paintMeter(Painter& p, const std::string& name, float peak, int y) {
  p.text(name, 530, y + 1, 1, label);
  const CRect bar{552, y, 650, y + 9};
  p.fill(bar, scale);
  if (peak <= 0.0f) return;
  const double dB = 20.0 * std::log10(static_cast<double>(peak));
  // -18 dB gives 42 / 60 = 0.7 of the bar's 98 pixels, 68.6, rounded to 69; -60 dB and below draw
  // nothing, and 0 dB fills the bar.
  const int length = static_cast<int>(std::lround(std::clamp((dB + 60.0) / 60.0, 0.0, 1.0) * bar.width()));
  // Red from -0.1 dB up, amber from -6 dB, green below.
  const std::uint32_t colour = dB >= -0.1 ? red : dB >= -6.0 ? amber : green;
  p.fill(CRect{bar.left, bar.top + 1, bar.left + length, bar.bottom - 1}, colour);
}

}  // namespace

gui::PixelImage paintStrip(const StripView& view) {
  Painter painter;
  // Row 0 across the whole width, above the boxes, which start at y 4.
  painter.fill(CRect{0, 0, stripWidth, 1}, boxEdge);  // the seam under the panel
  paintTuner(painter, view.switches);
  paintGate(painter, view.switches);
  paintMute(painter, view.switches);
  painter.box(meterBox);
  paintMeter(painter, "IN", view.inputPeak, 10);
  paintMeter(painter, "OUT", view.outputPeak, 27);
  return std::move(painter.picture);
}

std::optional<StripControl> stripControlAt(CPoint where) {
  // The meter box holds no switch, so a press there, like one in the gaps, gives nothing.
  if (tunerBox.containsForPress(where)) return StripControl::tuner;
  if (gateBox.containsForPress(where)) return StripControl::gate;
  if (muteBox.containsForPress(where)) return StripControl::mute;
  return std::nullopt;
}

CRect stripNoteArea() { return noteArea; }

}  // namespace tamzor::play
