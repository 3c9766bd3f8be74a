// SPDX-License-Identifier: GPL-3.0-or-later
// The model and the plug-in's helpers run in the floating-point state the
// plug-in's entries give them (round to nearest, IEEE subnormals, x87 double
// precision); tests that call them directly run in it too, whatever the test
// process started with (an x87 process starts in extended precision).
#include <gtest/gtest.h>

#include <memory>

#include "dsp/support/FloatingPointScope.h"

namespace {

class ModelFloatingPointState : public ::testing::Environment {
public:
  void SetUp() override { scope_ = std::make_unique<tamzor::FloatingPointScope>(); }
  void TearDown() override { scope_.reset(); }

private:
  std::unique_ptr<tamzor::FloatingPointScope> scope_;
};

[[maybe_unused]] ::testing::Environment* const modelState =
    ::testing::AddGlobalTestEnvironment(new ModelFloatingPointState);

}  // namespace
