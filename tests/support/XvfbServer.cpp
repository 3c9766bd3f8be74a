// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

namespace editortest {
namespace {

// Walks each colon-separated PATH entry and returns the first one holding an executable named
// Xvfb, or an empty string if there is none. An unset PATH falls back to "/usr/bin:/bin", and
// "/usr/bin" is always appended as a last resort. Empty entries are skipped.
std::string findXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  dirs += ":/usr/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = dir;
    candidate += "/Xvfb";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// A display number counts as taken when either its socket or its lock file exists.
bool displayInUse(int number) {
  char socket[64], lock[64];
  std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", number);
  std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", number);
  return std::filesystem::exists(socket) || std::filesystem::exists(lock);
}

}  // namespace

XvfbServer::XvfbServer() {
  const std::string binary = findXvfb();
  if (binary.empty()) {
    failure = "no Xvfb binary";
    return;
  }
  // Tries at most 20 display numbers and stops as soon as one server has started.
  for (int attempt = 0; attempt < 20 && pid <= 0; ++attempt) {
    // Numbers fall in 200..799 and are derived from the process id, so separate test processes
    // tend to pick different ones. For example, pid 1234 on attempt 1 gives (1234 + 7) % 600 = 41,
    // so display :241.
    const int number = 200 + static_cast<int>((getpid() + attempt * 7) % 600);
    if (displayInUse(number)) continue;
    char displayText[16];
    std::snprintf(displayText, sizeof displayText, ":%d", number);
    const std::string display = displayText;
    const pid_t child = fork();
    if (child == 0) {
      // Runs only in the child. If exec fails, the child leaves with 127 through _exit, so none of
      // the parent's exit handlers run there.
      execl(binary.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // A failed fork ends the search.
    if (child < 0) break;
    // Wait until it accepts connections (or gives up).
    for (int wait = 0; wait < 100; ++wait) {
      // Polls up to 100 times, 50 ms apart, so about 5 s for each number.
      if (Display* probe = XOpenDisplay(display.c_str())) {
        XCloseDisplay(probe);
        pid = child;
        name = display;
        return;
      }
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) break;  // it died: try another number
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A server that neither answered nor died is terminated and reaped before the next number is
    // tried.
    if (pid <= 0) {
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
    }
  }
  if (pid <= 0) failure = "Xvfb did not start";
}

XvfbServer::~XvfbServer() { stop(); }

// pid becomes -1 afterwards, so a second call, or the destructor after stop(), does nothing, and
// running() turns false.
void XvfbServer::stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace editortest
