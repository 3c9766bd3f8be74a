// SPDX-License-Identifier: GPL-3.0-or-later
// A watch on the real-time path, for every way into the effect (the CLAP
// plug-in's process, play's JACK callback, the formats to come): while a
// thread is watched, it counts each call that thread makes to a function that
// can block or enter the kernel: the allocator, locks and waits, signalling,
// file and stream I/O, sleeping, polling, memory mapping and raw system
// calls. It stands in for the C library's entries, so it must be linked into
// the program itself (exporting its symbols) or preloaded; the plug-in the
// program loads then calls it too. With TAMZOR_RT_GUARD_ABORT=1 the first call
// seen aborts, for a core dump that shows where it came from. Available in
// plain Linux builds; not under sanitizers (which own the allocator) nor on
// Windows.
#pragma once

namespace tamzor::testsupport {

struct RealTimeCounts {
  long allocations = 0;         // malloc and its relatives
  long locks = 0;               // mutexes and read-write locks taken, semaphores and conditions waited on
  long others = 0;              // every other call watched: releases, I/O, sleeping, mapping, system calls
  const char* first = nullptr;  // the name of the first call seen
};

bool realTimeWatchAvailable();
// Starts counting on the calling thread.
void beginRealTimeWatch();
// Stops counting and tells what was counted since the start.
RealTimeCounts endRealTimeWatch();

}  // namespace tamzor::testsupport
