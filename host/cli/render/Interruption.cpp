// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/Interruption.h"

#include <signal.h>

#include <atomic>

namespace tamzor::cli {

namespace {

// Lock-free, so safe in a signal handler, and read by every render thread.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void raiseInterruptionFlag(int) { interrupted.store(1, std::memory_order_relaxed); }

}  // namespace

void installInterruptionHandlers() {
  struct sigaction action {};
  action.sa_handler = raiseInterruptionFlag;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interruptionRequested() { return interrupted.load(std::memory_order_relaxed) != 0; }

}  // namespace tamzor::cli
