// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/cabinet/CabinetModel.h"

#include <algorithm>
#include <cmath>

namespace tamzor::cli {

namespace {

// The generated response is cut at this length: 8820 samples at 44.1 kHz.
constexpr double responseSeconds = 0.2;

// One second-order section (direct form I), coefficients normalised by a0.
struct Section {
  // The defaults pass the signal through unchanged (b0 = 1, all other coefficients 0).
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

  // Filters in place, with the state starting at zero on every call, so each call filters the
  // whole vector on its own. Feedback uses the outputs already computed (y1, y2).
  void apply(std::vector<double>& signal) const {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (double& sample : signal) {
      const double x = sample;
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      sample = y;
    }
  }
};

// Dividing by a0 lets apply() use the difference equation without an a0 term. The argument order
// matches the field order of Section.
Section normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Analog prototypes through the bilinear transform, centre frequencies kept
// below 0.45 of the sample rate so low rates still give a valid filter.
struct Prewarped {
  double cosine, alpha;
  // w is the centre frequency in radians per sample after clamping. For example, a 7500 Hz
  // roll-off at 8000 Hz becomes 3600 Hz; 1000 Hz at 44100 gives w ≈ 0.142. A lower q gives a
  // larger alpha and so a wider, gentler section.
  Prewarped(double frequency, double q, int rate) {
    const double w = 2.0 * M_PI * std::min(frequency, 0.45 * rate) / rate;
    cosine = std::cos(w);
    alpha = std::sin(w) / (2.0 * q);
  }
};

Section highPass(double frequency, double q, int rate) {
  const Prewarped p(frequency, q, rate);
  return normalised((1.0 + p.cosine) / 2.0, -(1.0 + p.cosine), (1.0 + p.cosine) / 2.0, 1.0 + p.alpha, -2.0 * p.cosine,
                    1.0 - p.alpha);
}

Section lowPass(double frequency, double q, int rate) {
  const Prewarped p(frequency, q, rate);
  return normalised((1.0 - p.cosine) / 2.0, 1.0 - p.cosine, (1.0 - p.cosine) / 2.0, 1.0 + p.alpha, -2.0 * p.cosine,
                    1.0 - p.alpha);
}

// a = 10^(dB/40), so the gain at the centre is a² = 10^(dB/20); for example, +6 dB gives a ≈ 1.41.
Section peak(double frequency, double q, double gainDb, int rate) {
  const Prewarped p(frequency, q, rate);
  const double a = std::pow(10.0, gainDb / 40.0);
  return normalised(1.0 + p.alpha * a, -2.0 * p.cosine, 1.0 - p.alpha * a, 1.0 + p.alpha / a, -2.0 * p.cosine,
                    1.0 - p.alpha / a);
}

// The Q is fixed at sqrt(0.5). A negative gainDb gives a < 1 and cuts the highs.
Section highShelf(double frequency, double gainDb, int rate) {
  const Prewarped p(frequency, std::sqrt(0.5), rate);
  const double a = std::pow(10.0, gainDb / 40.0);
  const double root = 2.0 * std::sqrt(a) * p.alpha;
  return normalised(a * ((a + 1.0) + (a - 1.0) * p.cosine + root), -2.0 * a * ((a - 1.0) + (a + 1.0) * p.cosine),
                    a * ((a + 1.0) + (a - 1.0) * p.cosine - root), (a + 1.0) - (a - 1.0) * p.cosine + root,
                    2.0 * ((a - 1.0) - (a + 1.0) * p.cosine), (a + 1.0) - (a - 1.0) * p.cosine - root);
}

// The fields are filled by position in the table below: box high-pass, low peak, two cone peaks,
// two roll-off frequencies, mic shelf gain.
struct Voicing {
  CabinetVoicing names;
  double boxHz, boxQ;
  double lowHz, lowQ, lowDb;
  double coneHz1, coneQ1, coneDb1;
  double coneHz2, coneQ2, coneDb2;
  double rollOffHz1, rollOffHz2;
  double micDb;
};

const std::vector<Voicing>& voicings() {
  // The table is built once, on the first call, and lives for the whole run.
  static const std::vector<Voicing> all{
      {{"4x12-closed", "closed-back 4x12, tight deep low end, mic near the cap's edge"},
       70.0,
       0.8,
       105.0,
       1.6,
       6.0,
       2500.0,
       2.0,
       5.0,
       4000.0,
       3.0,
       3.0,
       5000.0,
       6500.0,
       -2.0},
      {{"2x12", "closed-back 2x12, balanced, mic on the dust cap"},
       75.0,
       0.7,
       110.0,
       1.5,
       5.0,
       2200.0,
       1.8,
       4.0,
       3600.0,
       2.5,
       4.0,
       5500.0,
       7000.0,
       1.5},
      {{"1x12-open", "open-back 1x12, light airy low end, mic off axis"},
       90.0,
       0.6,
       118.0,
       2.0,
       4.0,
       1800.0,
       1.5,
       3.0,
       3200.0,
       2.0,
       4.0,
       6000.0,
       7500.0,
       -5.0},
  };
  return all;
}

// Feeds a unit impulse through the sections in turn, so the vector ends up holding the cascade's
// impulse response cut at responseSeconds.
std::vector<double> generate(const Voicing& v, int rate) {
  // At least one sample, even at rates far below any cabinet's band.
  std::vector<double> response(std::max<std::size_t>(1, static_cast<std::size_t>(responseSeconds * rate)), 0.0);
  response[0] = 1.0;
  const Section sections[] = {
      highPass(v.boxHz, v.boxQ, rate),
      peak(v.lowHz, v.lowQ, v.lowDb, rate),
      peak(v.coneHz1, v.coneQ1, v.coneDb1, rate),
      peak(v.coneHz2, v.coneQ2, v.coneDb2, rate),
      lowPass(v.rollOffHz1, 0.8, rate),
      lowPass(v.rollOffHz2, 0.6, rate),
      highShelf(3000.0, v.micDb, rate),
  };
  // Each section filters the previous section's output, which chains them into one cascade.
  for (const Section& section : sections) section.apply(response);
  return response;
}

}  // namespace

const std::vector<CabinetVoicing>& cabinetVoicings() {
  // The names are copied once from voicings(), in the same order; the char pointers refer to
  // string literals.
  static const std::vector<CabinetVoicing> names = [] {
    std::vector<CabinetVoicing> list;
    for (const Voicing& v : voicings()) list.push_back(v.names);
    return list;
  }();
  return names;
}

std::string cabinetNames() {
  std::string text;
  // Joined with ", " and no separator before the first name, giving "4x12-closed, 2x12,
  // 1x12-open".
  for (const CabinetVoicing& voicing : cabinetVoicings())
    text += (text.empty() ? "" : ", ") + std::string(voicing.name);
  return text;
}

// The name must match exactly, so case matters. Only the first voicing with that name is used.
std::optional<CabinetResponse> builtInCabinet(const std::string& name, int sampleRate, bool normalise) {
  for (const Voicing& v : voicings()) {
    if (name != v.names.name) continue;
    CabinetResponse response;
    response.name = name;
    response.sampleRate = sampleRate;
    response.channels.push_back(generate(v, sampleRate));
    // A generated response is finite and audible; preparing it cannot fail.
    prepareResponse(response, normalise, "cabinet " + quoted(name));
    return response;
  }
  return std::nullopt;
}

}  // namespace tamzor::cli
