// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time watch (tests/support/RealTimeWatch.h) preloaded into a JACK
// client (LD_PRELOAD): it wraps every process callback the client registers
// and watches each call of it. At exit it writes what it saw to the file named
// by TAMZOR_RT_GUARD_REPORT:
//   callbacks N
//   violations M
//   first NAME        (only when M > 0)
// With TAMZOR_RT_GUARD_ABORT=1 the first violation aborts, for a core dump
// that shows where it came from.
#include <dlfcn.h>
#include <jack/jack.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>

#include "tests/support/RealTimeWatch.h"

namespace {

using tamzor::testsupport::RealTimeCounts;

std::atomic<unsigned long> callbacks{0};
std::atomic<unsigned long> violations{0};
std::atomic<const char*> firstViolation{nullptr};

using SetProcess = int (*)(jack_client_t*, JackProcessCallback, void*);
// Looked up at load, before any callback runs.
const SetProcess realSetProcess = reinterpret_cast<SetProcess>(dlsym(RTLD_NEXT, "jack_set_process_callback"));

constexpr int mostCallbacks = 16;
struct Wrapped {
  JackProcessCallback callback;
  void* argument;
};
Wrapped wrapped[mostCallbacks];
std::atomic<int> wrappedCount{0};

int guardedProcess(jack_nframes_t frames, void* slot) {
  const Wrapped& target = *static_cast<Wrapped*>(slot);
  callbacks.fetch_add(1, std::memory_order_relaxed);
  tamzor::testsupport::beginRealTimeWatch();
  const int result = target.callback(frames, target.argument);
  const RealTimeCounts seen = tamzor::testsupport::endRealTimeWatch();
  const long total = seen.allocations + seen.locks + seen.others;
  if (total > 0) {
    violations.fetch_add(static_cast<unsigned long>(total), std::memory_order_relaxed);
    const char* none = nullptr;
    firstViolation.compare_exchange_strong(none, seen.first);
  }
  return result;
}

struct Reporter {
  ~Reporter() {
    const char* path = getenv("TAMZOR_RT_GUARD_REPORT");
    if (path == nullptr) return;
    FILE* file = fopen(path, "w");
    if (file == nullptr) return;
    const char* first = firstViolation.load();
    fprintf(file, "callbacks %lu\nviolations %lu\n", callbacks.load(), violations.load());
    if (first != nullptr) fprintf(file, "first %s\n", first);
    fclose(file);
  }
} reporter;

}  // namespace

extern "C" int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* argument) {
  const int slot = wrappedCount.fetch_add(1);
  if (slot >= mostCallbacks || callback == nullptr) return realSetProcess(client, callback, argument);
  wrapped[slot] = {callback, argument};
  return realSetProcess(client, guardedProcess, &wrapped[slot]);
}
