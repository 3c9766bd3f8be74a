// SPDX-License-Identifier: GPL-3.0-or-later
// A real-to-complex discrete Fourier transform of one size, both ways, by
// FFTW in double precision. Plans are made and destroyed under one lock
// (FFTW's planner keeps global state); transforming is safe from any thread.
//
// Plans are chosen without timing candidates and use the scalar codelets,
// which depend neither on the processor's vector units nor on how the arrays
// happen to be aligned: a render gives the same bits on every run and machine.
#pragma once

#include <complex>

struct fftw_plan_s;

namespace tamzor::cli {

class RealFourierTransform {
public:
  explicit RealFourierTransform(int size);
  ~RealFourierTransform();
  RealFourierTransform(const RealFourierTransform&) = delete;
  RealFourierTransform& operator=(const RealFourierTransform&) = delete;

  int size() const { return length; }
  int bins() const { return length / 2 + 1; }

  // `size()` samples to `bins()` coefficients; the samples are kept.
  void forward(const double* time, std::complex<double>* spectrum) const;
  // `bins()` coefficients to `size()` samples, unscaled (size() times the
  // inverse); the coefficients are overwritten.
  void inverse(std::complex<double>* spectrum, double* time) const;

private:
  int length;
  fftw_plan_s* forwardPlan = nullptr;
  fftw_plan_s* inversePlan = nullptr;
};

}  // namespace tamzor::cli
