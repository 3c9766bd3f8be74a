// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the editor's paths: a parameter change reaching the editor (any
// thread, must stay cheap), a full panel redraw, and an idle that redraws
// one changed knob.
#include <benchmark/benchmark.h>

#include <array>

#include "gui/CFrame.h"
#include "core/Parameters.h"
#include "editor/RIDuvaro.h"
#include "plugin/AudioEffectX.h"

namespace {

// An effect that processes nothing, starts every parameter at 0.5 and forwards each setParameter
// to its editor, the way a host-driven change reaches the panel.
class StillEffect final : public AudioEffectX {
public:
  StillEffect() : AudioEffectX(nullptr, 1, tamzor::core::kNumParameters) { values.fill(0.5f); }
  void processReplacing(float**, float**, VstInt32) override {}
  float getParameter(VstInt32 index) override { return values[static_cast<std::size_t>(index)]; }
  void setParameter(VstInt32 index, float value) override {
    values[static_cast<std::size_t>(index)] = value;
    if (AEffEditor* panel = getEditor()) panel->setParameter(index, value);
  }

private:
  std::array<float, tamzor::core::kNumParameters> values{};
};

void BM_SetParameterReachesTheEditor(benchmark::State& state) {
  StillEffect effect;
  auto* editor = new RIDuvaro(&effect);
  // Opened with no parent window.
  editor->open(nullptr);
  float v = 0.0f;
  for (auto _ : state) {
    editor->setParameter(tamzor::core::kDrive, v);
    // Steps by 0.001 and wraps to 0 after 0.99, so each call gets a value different from the one
    // before.
    v = v > 0.99f ? 0.0f : v + 0.001f;
  }
  editor->close();
}
BENCHMARK(BM_SetParameterReachesTheEditor);

void BM_FullPanelRedraw(benchmark::State& state) {
  StillEffect effect;
  auto* editor = new RIDuvaro(&effect);
  editor->open(nullptr);
  for (auto _ : state) editor->getFrame()->redraw();
  editor->close();
}
BENCHMARK(BM_FullPanelRedraw)->Unit(benchmark::kMicrosecond);

void BM_IdleRedrawingOneKnob(benchmark::State& state) {
  StillEffect effect;
  auto* editor = new RIDuvaro(&effect);
  editor->open(nullptr);
  // The first idle runs untimed, so the loop measures only redraws of the one changed knob.
  editor->idle();
  float v = 0.0f;
  for (auto _ : state) {
    effect.setParameter(tamzor::core::kDrive, v);
    editor->idle();
    // Steps of 0.05 that wrap after 0.95 give about twenty values, each different from the one
    // before.
    v = v > 0.95f ? 0.0f : v + 0.05f;
  }
  editor->close();
}
BENCHMARK(BM_IdleRedrawingOneKnob)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
