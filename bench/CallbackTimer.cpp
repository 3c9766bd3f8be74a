// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a JACK client (LD_PRELOAD) by play_bench: wraps the process
// callback the client registers and times every call with the monotonic
// clock (read without a system call), into a table made before the first
// cycle. At exit it writes the durations in nanoseconds, one a line, to the
// file named by TAMZOR_CALLBACK_TIMES.
#include <dlfcn.h>
#include <jack/jack.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <vector>

namespace {

constexpr std::size_t mostCycles = 1u << 22;  // over an hour of 64-frame periods at 48 kHz

std::vector<long long>& durations() {
  static std::vector<long long> table(mostCycles);
  return table;
}
std::atomic<std::size_t> cycles{0};
JackProcessCallback timedCallback = nullptr;
void* timedArgument = nullptr;

long long now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * 1000000000LL + time.tv_nsec;
}

int timedProcess(jack_nframes_t frames, void*) {
  const long long start = now();
  const int result = timedCallback(frames, timedArgument);
  const std::size_t index = cycles.load(std::memory_order_relaxed);
  if (index < mostCycles) {
    durations()[index] = now() - start;
    cycles.store(index + 1, std::memory_order_relaxed);
  }
  return result;
}

struct Writer {
  Writer() { durations(); }
  ~Writer() {
    const char* path = getenv("TAMZOR_CALLBACK_TIMES");
    if (path == nullptr) return;
    if (FILE* file = fopen(path, "w")) {
      for (std::size_t i = 0; i < cycles.load(); ++i) fprintf(file, "%lld\n", durations()[i]);
      fclose(file);
    }
  }
} writer;

}  // namespace

extern "C" int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* argument) {
  using Setter = int (*)(jack_client_t*, JackProcessCallback, void*);
  static const auto real = reinterpret_cast<Setter>(dlsym(RTLD_NEXT, "jack_set_process_callback"));
  if (timedCallback != nullptr || callback == nullptr) return real(client, callback, argument);
  timedCallback = callback;
  timedArgument = argument;
  return real(client, timedProcess, nullptr);
}
