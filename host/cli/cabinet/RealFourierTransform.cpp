// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/cabinet/RealFourierTransform.h"

#include <fftw3.h>

#include <mutex>
#include <vector>

namespace tamzor::cli {

namespace {

std::mutex plannerMutex;

constexpr unsigned planFlags = FFTW_ESTIMATE | FFTW_UNALIGNED | FFTW_NO_SIMD;

fftw_complex* asFftw(std::complex<double>* values) { return reinterpret_cast<fftw_complex*>(values); }

}  // namespace

RealFourierTransform::RealFourierTransform(int size) : length(size) {
  // Out of place, like every later use; the arrays only serve the planner.
  std::vector<double> time(static_cast<std::size_t>(size));
  std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(bins()));
  std::lock_guard lock(plannerMutex);
  forwardPlan = fftw_plan_dft_r2c_1d(size, time.data(), asFftw(spectrum.data()), planFlags);
  inversePlan = fftw_plan_dft_c2r_1d(size, asFftw(spectrum.data()), time.data(), planFlags);
}

RealFourierTransform::~RealFourierTransform() {
  std::lock_guard lock(plannerMutex);
  fftw_destroy_plan(forwardPlan);
  fftw_destroy_plan(inversePlan);
}

void RealFourierTransform::forward(const double* time, std::complex<double>* spectrum) const {
  // FFTW's signature is not const-correct; an out-of-place forward transform keeps its input.
  fftw_execute_dft_r2c(forwardPlan, const_cast<double*>(time), asFftw(spectrum));
}

void RealFourierTransform::inverse(std::complex<double>* spectrum, double* time) const {
  fftw_execute_dft_c2r(inversePlan, asFftw(spectrum), time);
}

}  // namespace tamzor::cli
