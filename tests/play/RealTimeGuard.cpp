// SPDX-License-Identifier: GPL-3.0-or-later
// A watchdog for the real-time path, preloaded into a JACK client
// (LD_PRELOAD): it wraps every process callback the client registers and,
// while one runs on its thread, counts each call of a function that can
// block or that enters the kernel: the allocator, mutexes, condition
// variables, semaphores, sleeping, file and stream I/O, memory mapping and
// raw system calls. At exit it writes what it saw to the file named by
// TAMZOR_RT_GUARD_REPORT:
//   callbacks N
//   violations M
//   first NAME        (only when M > 0)
// With TAMZOR_RT_GUARD_ABORT=1 the first violation aborts, for a core dump
// that shows where it came from.
#include <dlfcn.h>
#include <fcntl.h>
#include <jack/jack.h>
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

#include <atomic>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

thread_local bool inCallback = false;
std::atomic<unsigned long> callbacks{0};
std::atomic<unsigned long> violations{0};
std::atomic<const char*> firstViolation{nullptr};

void violation(const char* name) {
  if (!inCallback) return;
  violations.fetch_add(1, std::memory_order_relaxed);
  const char* none = nullptr;
  firstViolation.compare_exchange_strong(none, name);
  const char* abortWanted = getenv("TAMZOR_RT_GUARD_ABORT");
  if (abortWanted != nullptr && abortWanted[0] == '1') abort();
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The real functions, looked up before any callback runs.
struct Real {
  int (*setProcess)(jack_client_t*, JackProcessCallback,
                    void*) = next<decltype(setProcess)>("jack_set_process_callback");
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

Real& real() {
  static Real functions;
  return functions;
}

// Constructed at load, before the program's main().
[[maybe_unused]] const Real& loaded = real();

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
  inCallback = true;
  const int result = target.callback(frames, target.argument);
  inCallback = false;
  return result;
}

struct Reporter {
  ~Reporter() {
    const char* path = getenv("TAMZOR_RT_GUARD_REPORT");
    if (path == nullptr) return;
    FILE* file = real().fopen(path, "w");
    if (file == nullptr) return;
    const char* first = firstViolation.load();
    fprintf(file, "callbacks %lu\nviolations %lu\n", callbacks.load(), violations.load());
    if (first != nullptr) fprintf(file, "first %s\n", first);
    fclose(file);
  }
} reporter;

}  // namespace

extern "C" {

int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* argument) {
  const int slot = wrappedCount.fetch_add(1);
  if (slot >= mostCallbacks || callback == nullptr) return real().setProcess(client, callback, argument);
  wrapped[slot] = {callback, argument};
  return real().setProcess(client, guardedProcess, &wrapped[slot]);
}

void* malloc(size_t size) {
  violation("malloc");
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  violation("calloc");
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  violation("realloc");
  return __libc_realloc(pointer, size);
}
void free(void* pointer) {
  if (pointer != nullptr) violation("free");
  __libc_free(pointer);
}
int posix_memalign(void** result, size_t alignment, size_t size) {
  violation("posix_memalign");
  *result = __libc_memalign(alignment, size);
  return *result == nullptr ? 12 : 0;
}
void* aligned_alloc(size_t alignment, size_t size) {
  violation("aligned_alloc");
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  violation("memalign");
  return __libc_memalign(alignment, size);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  violation("pthread_mutex_lock");
  return real().mutexLock(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  violation("pthread_mutex_trylock");
  return real().mutexTrylock(mutex);
}
int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  violation("pthread_mutex_unlock");
  return real().mutexUnlock(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  violation("pthread_rwlock_rdlock");
  return real().rdlock(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  violation("pthread_rwlock_wrlock");
  return real().wrlock(lock);
}
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  violation("pthread_cond_wait");
  return real().condWait(condition, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* until) {
  violation("pthread_cond_timedwait");
  return real().condTimedwait(condition, mutex, until);
}
int pthread_cond_signal(pthread_cond_t* condition) {
  violation("pthread_cond_signal");
  return real().condSignal(condition);
}
int pthread_cond_broadcast(pthread_cond_t* condition) {
  violation("pthread_cond_broadcast");
  return real().condBroadcast(condition);
}
int sem_wait(sem_t* semaphore) {
  violation("sem_wait");
  return real().semWait(semaphore);
}
int sem_timedwait(sem_t* semaphore, const struct timespec* until) {
  violation("sem_timedwait");
  return real().semTimedwait(semaphore, until);
}
int sem_post(sem_t* semaphore) {
  violation("sem_post");
  return real().semPost(semaphore);
}

ssize_t write(int fd, const void* data, size_t size) {
  violation("write");
  return real().write(fd, data, size);
}
ssize_t read(int fd, void* data, size_t size) {
  violation("read");
  return real().read(fd, data, size);
}
int open(const char* path, int flags, ...) {
  violation("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return real().open(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
  violation("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return real().openat(folder, path, flags, mode);
}
int close(int fd) {
  violation("close");
  return real().close(fd);
}
FILE* fopen(const char* path, const char* mode) {
  violation("fopen");
  return real().fopen(path, mode);
}
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  violation("fwrite");
  return real().fwrite(data, size, count, stream);
}
int fputs(const char* text, FILE* stream) {
  violation("fputs");
  return real().fputs(text, stream);
}
int fputc(int c, FILE* stream) {
  violation("fputc");
  return real().fputc(c, stream);
}
int putc(int c, FILE* stream) {
  violation("putc");
  return real().fputc(c, stream);
}
int puts(const char* text) {
  violation("puts");
  return real().puts(text);
}
int vfprintf(FILE* stream, const char* format, va_list arguments) {
  violation("vfprintf");
  return real().vfprintf(stream, format, arguments);
}
int fprintf(FILE* stream, const char* format, ...) {
  violation("fprintf");
  va_list arguments;
  va_start(arguments, format);
  const int result = real().vfprintf(stream, format, arguments);
  va_end(arguments);
  return result;
}
int printf(const char* format, ...) {
  violation("printf");
  va_list arguments;
  va_start(arguments, format);
  const int result = real().vfprintf(stdout, format, arguments);
  va_end(arguments);
  return result;
}
int fflush(FILE* stream) {
  violation("fflush");
  return real().fflush(stream);
}
int nanosleep(const struct timespec* duration, struct timespec* remaining) {
  violation("nanosleep");
  return real().nanosleep(duration, remaining);
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining) {
  violation("clock_nanosleep");
  return real().clockNanosleep(clock, flags, duration, remaining);
}
int usleep(useconds_t microseconds) {
  violation("usleep");
  return real().usleep(microseconds);
}
int poll(struct pollfd* descriptors, nfds_t count, int timeout) {
  violation("poll");
  return real().poll(descriptors, count, timeout);
}
int select(int count, fd_set* readable, fd_set* writable, fd_set* failed, struct timeval* timeout) {
  violation("select");
  return real().select(count, readable, writable, failed, timeout);
}
int sched_yield() {
  violation("sched_yield");
  return real().schedYield();
}
void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset) {
  violation("mmap");
  return real().mmap(address, size, protection, flags, fd, offset);
}
int munmap(void* address, size_t size) {
  violation("munmap");
  return real().munmap(address, size);
}
long syscall(long number, ...) {
  violation("syscall");
  va_list arguments;
  va_start(arguments, number);
  long a[6];
  for (long& argument : a) argument = va_arg(arguments, long);
  va_end(arguments);
  return real().syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

}  // extern "C"
