// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cascaded all-pass sections of a half-band filter over a run of
// samples, skewed: pass t steps section s on sample t - s, so the sections
// stepped in one pass never wait on each other, and the processor runs them
// side by side. Each section still takes its samples one after the other in
// their order, so every value is the one of the cascade run sample by sample.

namespace tamzor::dsp {

// One pass t of runSkewed; Edge: whether some of its samples lie outside
// 0 .. m - 1 (the passes at both ends of the run).
template <bool Edge, int Sections, int Chains, typename Sample, typename In, typename Apply, typename Done>
[[gnu::always_inline]] inline void skewedPass(int t, int m, Sample (&carry)[Chains][Sections], In& in, Apply& apply,
                                              Done& done) {
  // From the last section down, so that section s still finds in carry[.][s - 1]
  // what section s - 1 gave in the pass before.
  for (int s = Sections - 1; s >= 0; --s) {
    const int i = t - s;
    if (Edge && (i < 0 || i >= m)) {
      continue;
    }
    for (int c = 0; c < Chains; ++c) {
      carry[c][s] = apply(c, s, s == 0 ? in(i, c) : carry[c][s - 1]);
    }
    if (s == Sections - 1) {
      Sample last[Chains];
      for (int c = 0; c < Chains; ++c) {
        last[c] = carry[c][s];
      }
      done(i, last);
    }
  }
}

// Runs Chains independent chains of Sections sections each over the samples
// 0 .. m - 1: in(i, c) is chain c's input for sample i, apply(c, s, v) steps
// section s of chain c on v and returns its output, and done(i, last) takes
// the chains' outputs for sample i, last[c], in the order of i.
template <int Sections, int Chains, typename Sample, typename In, typename Apply, typename Done>
[[gnu::always_inline]] inline void runSkewed(int m, In in, Apply apply, Done done) {
  Sample carry[Chains][Sections] = {};
  const int passes = m + Sections - 1;
  int t = 0;
  for (; t < Sections - 1 && t < passes; ++t) {
    skewedPass<true>(t, m, carry, in, apply, done);
  }
  for (; t < m; ++t) {
    skewedPass<false>(t, m, carry, in, apply, done);
  }
  for (; t < passes; ++t) {
    skewedPass<true>(t, m, carry, in, apply, done);
  }
}

}  // namespace tamzor::dsp
