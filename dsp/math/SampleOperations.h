// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operations the model's elements use on a sample besides + - * /, for
// one double. dsp/math/LanesSse2.h gives the same operations on two doubles
// in the lanes of an SSE2 vector, with the same IEEE operations per lane, so
// each element's arithmetic is written once for both: a comparison gives a
// mask (here a bool), and a branch on it becomes a selection by the mask.

#include "dsp/math/DetMath.h"

namespace tamzor::dsp {

inline bool isBelow(double a, double b) { return a < b; }
inline bool isAbove(double a, double b) { return a > b; }
inline bool allOf(bool mask) { return mask; }
inline bool noneOf(bool mask) { return !mask; }
inline double select(bool mask, double ifTrue, double ifFalse) { return mask ? ifTrue : ifFalse; }
// v where the mask holds, else 0.
inline double onlyWhere(bool mask, double v) { return mask ? v : 0.0; }
// a if a < b, else b (so b when they are equal or either is not a number).
inline double lowerOf(double a, double b) { return a < b ? a : b; }
// a if a > b, else b (so b when they are equal or either is not a number).
inline double higherOf(double a, double b) { return a > b ? a : b; }
inline double squareRoot(double v) { return detmath::sqrt(v); }

// A half-band sample as a model sample; a filter that holds its floats as
// doubles passes them on as they are.
inline double widen(float v) { return static_cast<double>(v); }
inline double widen(double v) { return v; }

// A model sample rounded to the nearest float, as the half-band filters take it.
inline float roundToFloat(double v) { return static_cast<float>(v); }

}  // namespace tamzor::dsp

#if TAMZOR_SSE2
#include "dsp/math/LanesSse2.h"
#endif
