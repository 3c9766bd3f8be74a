// SPDX-License-Identifier: GPL-3.0-or-later
#include "JackServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace playtest {

namespace {

void quiet(const char*) {}

bool answers(const std::string& name) {
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  jack_status_t status{};
  jack_client_t* probe = jack_client_open(
      "tamzor-test-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, name.c_str());
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}

}  // namespace

std::string uniqueServerName() {
  static std::atomic<int> count{0};
  return "tamzor-test-" + std::to_string(getpid()) + "-" + std::to_string(count++);
}

JackServer::JackServer(std::string name, int period, int rate)
    : serverName(std::move(name)), framesPerPeriod(period), sampleRate(rate) {}

JackServer::~JackServer() { stop(); }

// Two jackd servers starting at the same moment (tests run in parallel) can
// race for the server registry, and the loser exits at once; such a start is
// tried again a few times.
bool JackServer::start() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    switch (startOnce()) {
      case Start::answered:
        return true;
      case Start::exited:
        continue;
      case Start::silent:
        return false;
    }
  }
  return false;
}

JackServer::Start JackServer::startOnce() {
  const std::string periodText = std::to_string(framesPerPeriod);
  const std::string rateText = std::to_string(sampleRate);
  pid = fork();
  if (pid == 0) {
    // jackd's chatter would bury the test's own output. (dup2, not freopen:
    // freopen would flush a copy of the parent's pending output.)
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, 1);
    dup2(nothing, 2);
    execlp("jackd", "jackd", "--no-realtime", "--sync", "--timeout", "5000", "--name", serverName.c_str(), "-d",
           "dummy", "-r", rateText.c_str(), "-p", periodText.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return Start::silent;
  for (int wait = 0; wait < 100; ++wait) {
    if (answers(serverName)) return Start::answered;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return Start::exited;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Start::silent;
}

void JackServer::kill() {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

void JackServer::stop() {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int wait = 0; wait < 50; ++wait) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill();
}

}  // namespace playtest
