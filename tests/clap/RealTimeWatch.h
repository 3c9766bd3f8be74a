// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the heap allocations and lock acquisitions a thread makes while it
// is being watched, by standing in for the C library's allocator and mutex
// entries in the test program (which the loaded plug-in then calls too).
// Available in plain Linux builds; not under sanitizers (which own the
// allocator) nor on Windows.
#pragma once

namespace claptest {

struct RealTimeCounts {
  long allocations = 0;
  long locks = 0;
};

bool realTimeWatchAvailable();
// Starts counting on the calling thread.
void beginRealTimeWatch();
// Stops counting and tells what was counted since the start.
RealTimeCounts endRealTimeWatch();

}  // namespace claptest
