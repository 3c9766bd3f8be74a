// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RealTimeWatch.h"

#if defined(__linux__) && !defined(TAMZOR_TEST_SANITIZED)

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

extern "C" {
// The C library's own allocator entries, reached by name so the allocation wrappers can forward to
// them without a dlsym lookup; they work from the program's first call, before the Real table
// below is built.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

// The three counters of RealTimeCounts: calls that acquire or wait count as locks, while releases,
// wake-ups and free count as others.
enum class Kind { allocation, lock, other };

// Per thread, so only the thread that called beginRealTimeWatch counts; calls from any other
// thread pass straight through.
thread_local bool watching = false;
// Also per thread; reset by beginRealTimeWatch and handed back by endRealTimeWatch.
thread_local tamzor::testsupport::RealTimeCounts counts;

// Called first by every wrapper; outside a watch it returns at once, so unwatched code pays only
// the flag test.
void note(Kind kind, const char* name) {
  if (!watching) return;
  switch (kind) {
    case Kind::allocation:
      ++counts.allocations;
      break;
    case Kind::lock:
      ++counts.locks;
      break;
    case Kind::other:
      ++counts.others;
      break;
  }
  // Only the earliest name is kept, so the report points at the first offending call even when
  // many follow.
  if (counts.first == nullptr) counts.first = name;
  // Read on each counted call rather than once at load, so the variable can be set at any time;
  // aborting here, inside the wrapper, leaves the offending caller on the stack of the core dump.
  const char* abortWanted = getenv("TAMZOR_RT_GUARD_ABORT");
  if (abortWanted != nullptr && abortWanted[0] == '1') abort();
}

template <typename F>
F next(const char* name) {
  // RTLD_NEXT finds the next definition of the name after this object in lookup order, so a
  // wrapper below that shares the name is skipped; the result is null when no later definition
  // exists.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The real functions, looked up when the program or library is loaded.
struct Real {
  // Each member is filled by its initializer when the single Real object is built.
  int (*mutexLock)(pthread_mutex_t*) = next<decltype(mutexLock)>("pthread_mutex_lock");
  int (*mutexTrylock)(pthread_mutex_t*) = next<decltype(mutexTrylock)>("pthread_mutex_trylock");
  int (*mutexUnlock)(pthread_mutex_t*) = next<decltype(mutexUnlock)>("pthread_mutex_unlock");
  int (*rdlock)(pthread_rwlock_t*) = next<decltype(rdlock)>("pthread_rwlock_rdlock");
  int (*wrlock)(pthread_rwlock_t*) = next<decltype(wrlock)>("pthread_rwlock_wrlock");
  int (*condWait)(pthread_cond_t*, pthread_mutex_t*) = next<decltype(condWait)>("pthread_cond_wait");
  int (*condTimedwait)(pthread_cond_t*, pthread_mutex_t*,
                       const struct timespec*) = next<decltype(condTimedwait)>("pthread_cond_timedwait");
  int (*condSignal)(pthread_cond_t*) = next<decltype(condSignal)>("pthread_cond_signal");
  int (*condBroadcast)(pthread_cond_t*) = next<decltype(condBroadcast)>("pthread_cond_broadcast");
  int (*semWait)(sem_t*) = next<decltype(semWait)>("sem_wait");
  int (*semTimedwait)(sem_t*, const struct timespec*) = next<decltype(semTimedwait)>("sem_timedwait");
  int (*semPost)(sem_t*) = next<decltype(semPost)>("sem_post");
  ssize_t (*write)(int, const void*, size_t) = next<decltype(write)>("write");
  ssize_t (*read)(int, void*, size_t) = next<decltype(read)>("read");
  int (*open)(const char*, int, ...) = next<decltype(open)>("open");
  int (*openat)(int, const char*, int, ...) = next<decltype(openat)>("openat");
  int (*close)(int) = next<decltype(close)>("close");
  FILE* (*fopen)(const char*, const char*) = next<decltype(fopen)>("fopen");
  size_t (*fwrite)(const void*, size_t, size_t, FILE*) = next<decltype(fwrite)>("fwrite");
  int (*fputs)(const char*, FILE*) = next<decltype(fputs)>("fputs");
  int (*puts)(const char*) = next<decltype(puts)>("puts");
  int (*fputc)(int, FILE*) = next<decltype(fputc)>("fputc");
  int (*vfprintf)(FILE*, const char*, va_list) = next<decltype(vfprintf)>("vfprintf");
  int (*fflush)(FILE*) = next<decltype(fflush)>("fflush");
  int (*nanosleep)(const struct timespec*, struct timespec*) = next<decltype(nanosleep)>("nanosleep");
  int (*clockNanosleep)(clockid_t, int, const struct timespec*,
                        struct timespec*) = next<decltype(clockNanosleep)>("clock_nanosleep");
  int (*usleep)(useconds_t) = next<decltype(usleep)>("usleep");
  int (*poll)(struct pollfd*, nfds_t, int) = next<decltype(poll)>("poll");
  int (*select)(int, fd_set*, fd_set*, fd_set*, struct timeval*) = next<decltype(select)>("select");
  int (*schedYield)() = next<decltype(schedYield)>("sched_yield");
  void* (*mmap)(void*, size_t, int, int, int, off_t) = next<decltype(mmap)>("mmap");
  int (*munmap)(void*, size_t) = next<decltype(munmap)>("munmap");
  long (*syscall)(long, long, long, long, long, long, long) = next<decltype(syscall)>("syscall");
};

// A function-local static, built on its first use, so a wrapper called during another object's
// static initialization still finds its pointers filled.
Real& real() {
  static Real functions;
  return functions;
}

// Constructed at load, before the program's main().
[[maybe_unused]] const Real& loaded = real();

}  // namespace

extern "C" {

// Each allocation wrapper counts before forwarding, so a call is counted even when the allocation
// fails.
void* malloc(size_t size) {
  note(Kind::allocation, "malloc");
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  note(Kind::allocation, "calloc");
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  note(Kind::allocation, "realloc");
  return __libc_realloc(pointer, size);
}
// free(nullptr) does nothing and is not counted, so freeing an empty pointer on the watched path
// leaves the counts unchanged.
void free(void* pointer) {
  if (pointer != nullptr) note(Kind::other, "free");
  __libc_free(pointer);
}
// Stores null and returns a nonzero code when __libc_memalign fails, zero otherwise; the alignment
// is passed on unchecked.
int posix_memalign(void** result, size_t alignment, size_t size) {
  note(Kind::allocation, "posix_memalign");
  *result = __libc_memalign(alignment, size);
  return *result == nullptr ? 12 : 0;
}
void* aligned_alloc(size_t alignment, size_t size) {
  note(Kind::allocation, "aligned_alloc");
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  note(Kind::allocation, "memalign");
  return __libc_memalign(alignment, size);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  note(Kind::lock, "pthread_mutex_lock");
  return real().mutexLock(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  note(Kind::lock, "pthread_mutex_trylock");
  return real().mutexTrylock(mutex);
}
// Unlocking does not wait, so it counts as other: a lock and unlock pair counts one lock and one
// other.
int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  note(Kind::other, "pthread_mutex_unlock");
  return real().mutexUnlock(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  note(Kind::lock, "pthread_rwlock_rdlock");
  return real().rdlock(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  note(Kind::lock, "pthread_rwlock_wrlock");
  return real().wrlock(lock);
}
// Waiting on a condition blocks, so it counts as a lock, like the timed wait.
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  note(Kind::lock, "pthread_cond_wait");
  return real().condWait(condition, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* until) {
  note(Kind::lock, "pthread_cond_timedwait");
  return real().condTimedwait(condition, mutex, until);
}
int pthread_cond_signal(pthread_cond_t* condition) {
  note(Kind::other, "pthread_cond_signal");
  return real().condSignal(condition);
}
int pthread_cond_broadcast(pthread_cond_t* condition) {
  note(Kind::other, "pthread_cond_broadcast");
  return real().condBroadcast(condition);
}
int sem_wait(sem_t* semaphore) {
  note(Kind::lock, "sem_wait");
  return real().semWait(semaphore);
}
int sem_timedwait(sem_t* semaphore, const struct timespec* until) {
  note(Kind::lock, "sem_timedwait");
  return real().semTimedwait(semaphore, until);
}
// Posting only wakes a waiter, so it counts as other, as does signalling a condition.
int sem_post(sem_t* semaphore) {
  note(Kind::other, "sem_post");
  return real().semPost(semaphore);
}

ssize_t write(int fd, const void* data, size_t size) {
  note(Kind::other, "write");
  return real().write(fd, data, size);
}
ssize_t read(int fd, void* data, size_t size) {
  note(Kind::other, "read");
  return real().read(fd, data, size);
}
int open(const char* path, int flags, ...) {
  note(Kind::other, "open");
  va_list arguments;
  va_start(arguments, flags);
  // The mode is present in the variadic list only when O_CREAT is set, so it is read only then;
  // otherwise 0 is passed on.
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return real().open(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
  note(Kind::other, "openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return real().openat(folder, path, flags, mode);
}
int close(int fd) {
  note(Kind::other, "close");
  return real().close(fd);
}
FILE* fopen(const char* path, const char* mode) {
  note(Kind::other, "fopen");
  return real().fopen(path, mode);
}
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  note(Kind::other, "fwrite");
  return real().fwrite(data, size, count, stream);
}
int fputs(const char* text, FILE* stream) {
  note(Kind::other, "fputs");
  return real().fputs(text, stream);
}
int fputc(int c, FILE* stream) {
  note(Kind::other, "fputc");
  return real().fputc(c, stream);
}
// Forwarded to the real fputc, as Real holds no separate putc entry; it is still counted under its
// own name.
int putc(int c, FILE* stream) {
  note(Kind::other, "putc");
  return real().fputc(c, stream);
}
int puts(const char* text) {
  note(Kind::other, "puts");
  return real().puts(text);
}
int vfprintf(FILE* stream, const char* format, va_list arguments) {
  note(Kind::other, "vfprintf");
  return real().vfprintf(stream, format, arguments);
}
int fprintf(FILE* stream, const char* format, ...) {
  note(Kind::other, "fprintf");
  va_list arguments;
  va_start(arguments, format);
  // Calls the real vfprintf directly rather than the wrapper above, so one fprintf counts once, as
  // "fprintf".
  const int result = real().vfprintf(stream, format, arguments);
  va_end(arguments);
  return result;
}
int printf(const char* format, ...) {
  note(Kind::other, "printf");
  va_list arguments;
  va_start(arguments, format);
  // Same for printf, writing to stdout.
  const int result = real().vfprintf(stdout, format, arguments);
  va_end(arguments);
  return result;
}
int fflush(FILE* stream) {
  note(Kind::other, "fflush");
  return real().fflush(stream);
}
int nanosleep(const struct timespec* duration, struct timespec* remaining) {
  note(Kind::other, "nanosleep");
  return real().nanosleep(duration, remaining);
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining) {
  note(Kind::other, "clock_nanosleep");
  return real().clockNanosleep(clock, flags, duration, remaining);
}
int usleep(useconds_t microseconds) {
  note(Kind::other, "usleep");
  return real().usleep(microseconds);
}
int poll(struct pollfd* descriptors, nfds_t count, int timeout) {
  note(Kind::other, "poll");
  return real().poll(descriptors, count, timeout);
}
int select(int count, fd_set* readable, fd_set* writable, fd_set* failed, struct timeval* timeout) {
  note(Kind::other, "select");
  return real().select(count, readable, writable, failed, timeout);
}
int sched_yield() {
  note(Kind::other, "sched_yield");
  return real().schedYield();
}
void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset) {
  note(Kind::other, "mmap");
  return real().mmap(address, size, protection, flags, fd, offset);
}
int munmap(void* address, size_t size) {
  note(Kind::other, "munmap");
  return real().munmap(address, size);
}
long syscall(long number, ...) {
  note(Kind::other, "syscall");
  va_list arguments;
  va_start(arguments, number);
  long a[6];
  // The variadic arguments are copied into six longs, matching the fixed six-argument type of the
  // real syscall pointer in Real.
  for (long& argument : a) argument = va_arg(arguments, long);
  va_end(arguments);
  return real().syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

}  // extern "C"

namespace tamzor::testsupport {

bool realTimeWatchAvailable() { return true; }

// Resets the counts before raising the flag; neither step calls a watched function, so starting a
// watch adds nothing.
void beginRealTimeWatch() {
  counts = RealTimeCounts{};
  watching = true;
}

// Lowers the flag before copying the counts out, so nothing done afterwards is added; first points
// at a string literal, so it stays valid in the returned copy.
RealTimeCounts endRealTimeWatch() {
  watching = false;
  return counts;
}

}  // namespace tamzor::testsupport

#else

namespace tamzor::testsupport {

// Here nothing is interposed and the counts are always zero; realTimeWatchAvailable lets callers
// tell that zero was not measured.
bool realTimeWatchAvailable() { return false; }
void beginRealTimeWatch() {}
RealTimeCounts endRealTimeWatch() { return {}; }

}  // namespace tamzor::testsupport

#endif
