// SPDX-License-Identifier: GPL-3.0-or-later
// A private JACK server for the tests: jackd with its dummy backend under a
// name of its own, in synchronous mode (every client finishes each cycle
// before the next), started by the test and stopped by its process id.
#pragma once

#include <sys/types.h>

#include <string>

namespace playtest {

class JackServer {
public:
  JackServer(std::string name, int period, int rate = 48000);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Starts jackd and waits until it accepts clients; false if it did not.
  bool start();
  // SIGKILL, as a crash: clients see the server vanish.
  void kill();
  // SIGTERM and wait.
  void stop();

  const std::string& name() const { return serverName; }
  int period() const { return framesPerPeriod; }
  int rate() const { return sampleRate; }

private:
  // How one start ended: the server answers, jackd exited, or it neither
  // answered nor exited in time.
  enum class Start { answered, exited, silent };
  Start startOnce();

  std::string serverName;
  int framesPerPeriod;
  int sampleRate;
  pid_t pid = -1;
};

// A server name no other test run uses: "tamzor-test-PID-N".
std::string uniqueServerName();

}  // namespace playtest
