// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealTimeWatch.h"

#if defined(__linux__) && !defined(TAMZOR_TEST_SANITIZED)

#include <dlfcn.h>
#include <pthread.h>

#include <cstddef>

extern "C" {
// glibc's internal allocator entries, called directly so that the replacements below reach the
// real allocator without calling back into themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Per-thread state, so a watch begun on one thread counts only that thread's allocations and
// locks, never another thread's.
thread_local bool watching = false;
thread_local long allocations = 0;
thread_local long locks = 0;

void noteAllocation() {
  if (watching) ++allocations;
}
void noteLock() {
  if (watching) ++locks;
}

// Finds the definition of `name` that comes after this program's in the dynamic linker's search
// order, which is the C library's.
template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// Defined in the program itself, so the plug-in's calls to malloc resolve here as well; each
// counts once while watching and then goes straight to glibc.
void* malloc(std::size_t size) {
  noteAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  noteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  noteAllocation();
  return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
  noteAllocation();
  *pointer = __libc_memalign(alignment, size);
  // posix_memalign reports failure through its return value, not errno; a null result for a zero
  // size still counts as success.
  return *pointer != nullptr || size == 0 ? 0 : 12;  // ENOMEM
}
// Freeing is not counted; only acquisitions are.
void free(void* pointer) { __libc_free(pointer); }

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // A function-local static, so the lookup happens once, on the first call.
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  noteLock();
  return real(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
  noteLock();
  return real(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
  noteLock();
  return real(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
  noteLock();
  return real(lock);
}

}  // extern "C"

namespace claptest {

bool realTimeWatchAvailable() { return true; }

// Counts are reset before `watching` is set, so a new watch never starts from the previous one's
// totals.
void beginRealTimeWatch() {
  allocations = 0;
  locks = 0;
  watching = true;
}

RealTimeCounts endRealTimeWatch() {
  watching = false;
  return RealTimeCounts{allocations, locks};
}

}  // namespace claptest

#else

namespace claptest {

// Without the replacements nothing is counted and the result is always zero, so tests should
// consult realTimeWatchAvailable first.
bool realTimeWatchAvailable() { return false; }
void beginRealTimeWatch() {}
RealTimeCounts endRealTimeWatch() { return {}; }

}  // namespace claptest

#endif
