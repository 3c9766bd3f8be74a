// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/analysis/FrequencyPlot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "host/cli/analysis/LongTermSpectrum.h"
#include "host/cli/render/PendingOutputFile.h"

namespace tamzor::cli {

namespace {

// The frequency axis spans at most 20 Hz to 20 kHz. The level axis shows 90 dB below the shared
// top level.
constexpr double lowestHz = 20.0;
constexpr double highestHz = 20000.0;
constexpr double levelRangeDb = 90.0;

struct Colour {
  double r, g, b;
};

constexpr Colour background{0.985, 0.982, 0.972};
constexpr Colour plotArea{1.0, 1.0, 1.0};
constexpr Colour gridLine{0.86, 0.86, 0.84};
constexpr Colour text{0.15, 0.15, 0.17};

// Values outside the three roles fall back to the text colour.
Colour roleColour(CurveRole role) {
  switch (role) {
    case CurveRole::input:
      return {0.55, 0.55, 0.58};
    case CurveRole::head:
      return {0.87, 0.45, 0.10};
    case CurveRole::cabinet:
      return {0.13, 0.40, 0.72};
  }
  return text;
}

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

struct Box {
  double x, y, width, height;
};

// Frequencies of 1 kHz and above use %g in kHz, so 2000 gives "2k" and 1500 gives "1.5k". Lower
// ones are whole numbers, such as "500".
std::string frequencyLabel(double hz) {
  if (hz >= 1000.0) {
    char label[16];
    std::snprintf(label, sizeof label, "%gk", hz / 1000.0);
    return label;
  }
  return std::to_string(static_cast<int>(hz));
}

// alignX shifts by a share of the advance: 0 puts the text to the right of x, 0.5 centres it, and
// 1 ends it at x. alignY moves the baseline down by a share of the text's height, so 1 hangs the
// text below y.
void showText(cairo_t* cr, const std::string& words, double x, double y, double alignX, double alignY) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, words.c_str(), &extents);
  cairo_move_to(cr, x - extents.x_advance * alignX, y + extents.height * alignY);
  cairo_show_text(cr, words.c_str());
}

// The highest level shown: the loudest curve's peak, rounded up to 10 dB.
double topLevel(const std::vector<SpectrumPanel>& panels) {
  double peak = -200.0;
  for (const SpectrumPanel& panel : panels)
    for (const SpectrumCurve& curve : panel.curves)
      for (double level : curve.levels) peak = std::max(peak, level);
  // Adding 1 dB before rounding up always leaves headroom. For example, a peak of -3.5 gives 0,
  // and a peak of exactly 0 gives 10.
  return std::ceil((peak + 1.0) / 10.0) * 10.0;
}

void drawPanel(cairo_t* cr, const Box& frame, const SpectrumPanel& panel, const std::vector<double>& frequencies,
               double top, double highHz) {
  // The margins leave 70 px on the left for level labels, 44 px on top for the title, 26 px on the
  // right and 56 px below for frequency labels and the axis name.
  const Box plot{frame.x + 70.0, frame.y + 44.0, frame.width - 96.0, frame.height - 100.0};
  const double logLow = std::log(lowestHz);
  const double logSpan = std::log(highHz) - logLow;
  // Log frequency maps linearly across the width: lowestHz sits at the left edge and highHz at the
  // right. With highHz at 20 kHz, about 632 Hz falls in the middle.
  const auto xOf = [&](double hz) { return plot.x + (std::log(hz) - logLow) / logSpan * plot.width; };
  // The top level is at the upper edge and top - 90 dB at the lower edge. Lower levels are clamped
  // onto the bottom edge instead of leaving the plot.
  const auto yOf = [&](double db) { return plot.y + std::clamp((top - db) / levelRangeDb, 0.0, 1.0) * plot.height; };

  setColour(cr, plotArea);
  cairo_rectangle(cr, plot.x, plot.y, plot.width, plot.height);
  cairo_fill(cr);

  // Grid: 1-2-5 steps of frequency, 10 dB steps of level.
  cairo_set_line_width(cr, 1.0);
  cairo_set_font_size(cr, 13.0);
  // Decades 10 to 10000 times 1, 2 and 5 give 10 Hz up to 50 kHz. Only the lines from 20 Hz to
  // highHz are drawn.
  for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    for (double step : {1.0, 2.0, 5.0}) {
      const double hz = decade * step;
      if (hz < lowestHz || hz > highHz) continue;
      // Rounding and adding half a pixel centres the 1-pixel line on a pixel, so it is not smeared
      // over two.
      const double x = std::round(xOf(hz)) + 0.5;
      setColour(cr, gridLine);
      cairo_move_to(cr, x, plot.y);
      cairo_line_to(cr, x, plot.y + plot.height);
      cairo_stroke(cr);
      setColour(cr, text);
      showText(cr, frequencyLabel(hz), x, plot.y + plot.height + 8.0, 0.5, 1.0);
    }
  // This gives ten lines, from top down to top - 90 dB.
  for (double db = top; db >= top - levelRangeDb; db -= 10.0) {
    const double y = std::round(yOf(db)) + 0.5;
    setColour(cr, gridLine);
    cairo_move_to(cr, plot.x, y);
    cairo_line_to(cr, plot.x + plot.width, y);
    cairo_stroke(cr);
    setColour(cr, text);
    showText(cr, std::to_string(static_cast<int>(db)), plot.x - 8.0, y, 1.0, 0.35);
  }

  // Curves, the input first so the outputs lie on top.
  cairo_save(cr);
  cairo_rectangle(cr, plot.x, plot.y, plot.width, plot.height);
  cairo_clip(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const SpectrumCurve& curve : panel.curves) {
    cairo_set_line_width(cr, curve.role == CurveRole::input ? 1.6 : 2.2);
    setColour(cr, roleColour(curve.role));
    bool started = false;
    // The loop stops at the shorter of the two lists, and at the first frequency beyond highHz.
    for (std::size_t i = 0; i < frequencies.size() && i < curve.levels.size(); ++i) {
      if (frequencies[i] > highHz) break;
      const double x = xOf(frequencies[i]);
      const double y = yOf(curve.levels[i]);
      // The first point starts the path and each later point extends it, so each curve is one
      // stroke.
      if (started)
        cairo_line_to(cr, x, y);
      else
        cairo_move_to(cr, x, y);
      started = true;
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);

  setColour(cr, text, 0.7);
  cairo_set_line_width(cr, 1.0);
  // The half-pixel inset keeps the 1-pixel border crisp and inside the plot.
  cairo_rectangle(cr, plot.x + 0.5, plot.y + 0.5, plot.width - 1.0, plot.height - 1.0);
  cairo_stroke(cr);

  // Title, axis names and legend.
  setColour(cr, text);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 16.0);
  showText(cr, panel.title, plot.x, frame.y + 22.0, 0.0, 0.5);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13.0);
  showText(cr, "frequency (Hz)", plot.x + plot.width / 2.0, plot.y + plot.height + 30.0, 0.5, 1.0);
  cairo_save(cr);
  cairo_translate(cr, frame.x + 18.0, plot.y + plot.height / 2.0);
  cairo_rotate(cr, -M_PI / 2.0);
  showText(cr, "level (dB, full-scale sine = 0)", 0.0, 0.0, 0.5, 0.5);
  cairo_restore(cr);

  double widestLabel = 0.0;
  for (const SpectrumCurve& curve : panel.curves) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, curve.label.c_str(), &extents);
    widestLabel = std::max(widestLabel, extents.x_advance);
  }
  // The width is 42 px for the swatch and gap before the labels, plus 12 px of padding after the
  // widest label.
  const double legendWidth = 54.0 + widestLabel;
  const double rowHeight = 20.0;
  // Bottom left: below the deepest bass of a guitar's spectrum.
  const double legendHeight = rowHeight * static_cast<double>(panel.curves.size()) + 10.0;
  const double legendX = plot.x + 10.0;
  // The legend sits 10 px in from the plot's bottom-left corner.
  const double legendY = plot.y + plot.height - legendHeight - 10.0;
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.88);
  cairo_rectangle(cr, legendX + 0.5, legendY + 0.5, legendWidth, legendHeight);
  // fill_preserve keeps the rectangle as the path, so the same shape is then stroked as the
  // legend's border.
  cairo_fill_preserve(cr);
  setColour(cr, gridLine);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  for (std::size_t i = 0; i < panel.curves.size(); ++i) {
    const double y = legendY + 15.0 + rowHeight * static_cast<double>(i);
    setColour(cr, roleColour(panel.curves[i].role));
    cairo_set_line_width(cr, 3.0);
    cairo_move_to(cr, legendX + 10.0, y);
    cairo_line_to(cr, legendX + 34.0, y);
    cairo_stroke(cr);
    setColour(cr, text);
    showText(cr, panel.curves[i].label, legendX + 42.0, y, 0.0, 0.4);
  }
}

// This is cairo's write callback; the closure is the pending file passed in writeFrequencyPlot.
cairo_status_t appendToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<PendingOutputFile*>(closure);
  return file->writeAll(data, length) ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<double> plotFrequencies(double nyquist) {
  // There are 48 points to an octave. For example, at 44.1 kHz the Nyquist of 22050 is capped to
  // 20 kHz.
  return logFrequencies(lowestHz, std::min(highestHz, nyquist), 48);
}

Status writeFrequencyPlot(const std::string& path, const std::string& title, const std::vector<double>& frequencies,
                          const std::vector<SpectrumPanel>& panels) {
  // For example, three panels take two columns of 820 px and two rows, which gives a 1640 × 1022
  // picture (52 + 2 × 480 + 10).
  const int columns = panels.size() > 1 ? 2 : 1;
  const int rows =
      static_cast<int>((panels.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
  const double panelWidth = columns == 1 ? 1100.0 : 820.0;
  const double panelHeight = columns == 1 ? 620.0 : 480.0;
  const double header = 52.0;
  const int width = static_cast<int>(panelWidth * columns);
  const int height = static_cast<int>(header + panelHeight * rows + 10.0);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  setColour(cr, background);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 20.0);
  setColour(cr, text);
  showText(cr, title, 24.0, 30.0, 0.0, 0.5);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  // One top level is shared by every panel, so their curves can be compared by eye.
  const double top = topLevel(panels);
  // The right edge is the last given frequency, but at least 1 kHz. For example, a Nyquist of
  // 11025 Hz puts it there. With no frequencies it is 20 kHz.
  const double highHz = frequencies.empty() ? highestHz : std::max(frequencies.back(), 1000.0);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    // Panels fill the rows from left to right: the column is i modulo columns and the row is i
    // divided by columns.
    const Box frame{panelWidth * static_cast<double>(i % static_cast<std::size_t>(columns)),
                    header + panelHeight * static_cast<double>(i / static_cast<std::size_t>(columns)), panelWidth,
                    panelHeight};
    drawPanel(cr, frame, panels[i], frequencies, top, highHz);
  }
  cairo_destroy(cr);

  // The file is only created after drawing is done, and commit is what makes it appear under path.
  Outcome<PendingOutputFile> file = PendingOutputFile::create(path);
  Status status;
  if (!file) {
    status = file.failure();
  } else if (cairo_surface_write_to_png_stream(surface, appendToFile, &*file) != CAIRO_STATUS_SUCCESS) {
    status = fileFailure("cannot write " + quoted(path) + ": the picture could not be written");
  } else {
    status = file->commit();
  }
  // The surface is destroyed on every path, whether or not the write succeeded.
  cairo_surface_destroy(surface);
  return status;
}

}  // namespace tamzor::cli
