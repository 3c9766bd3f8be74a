// SPDX-License-Identifier: GPL-3.0-or-later
// The effect a fuzz target drives, kept for the whole process as a host keeps
// an effect for a session. Creating one decodes the editor's images and
// designs the amp model, which costs many times what a run checks; so each
// input starts from the effect as it was created, brought back through its
// own entries: the factory bank, program 0, the block size, and the sample
// rate when a run announced another. Only the amp model's filter memories
// carry over from one input to the next, and every block checks its output,
// so a fault they could hide still shows.
#pragma once

#include <cstring>
#include <vector>

#include "FuzzHost.h"

namespace tamzor::fuzz {

class KeptEffect {
public:
  KeptEffect() = default;
  KeptEffect(const KeptEffect&) = delete;
  KeptEffect& operator=(const KeptEffect&) = delete;
  // Closed through the record at exit, as a host closes it.
  ~KeptEffect() {
    if (effect != nullptr) check(dispatch(effect, effClose) == 1, "effClose through the record answers 1");
  }

  // The effect, as at its creation.
  AEffect* reset() {
    if (effect == nullptr) {
      effect = createEffect();
      factoryBank = bankChunk();
      return effect;
    }
    dispatch(effect, effEditClose);
    dispatch(effect, effSetBlockSize, 0, 1024);
    if (bankChunk() != factoryBank || dispatch(effect, effGetProgram) != 0) {
      check(dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(factoryBank.size()), factoryBank.data()) == 1,
            "the factory bank was refused");
      dispatch(effect, effSetProgram, 0, 0);
    }
    if (rateAnnounced) dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    rateAnnounced = false;
    return effect;
  }

  // The run announces a sample rate: the next reset restores 44.1 kHz.
  void noteRateAnnounced() { rateAnnounced = true; }

  std::vector<unsigned char> bankChunk() const {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effect, effGetChunk, 0, 0, &data);
    check(size > 0 && data != nullptr, "no bank chunk");
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
  }

private:
  AEffect* effect = nullptr;
  std::vector<unsigned char> factoryBank;
  bool rateAnnounced = false;
};

}  // namespace tamzor::fuzz
