// SPDX-License-Identifier: GPL-3.0-or-later
// A JACK client whose process callback does one thing the real-time guard
// must see (or nothing), for the guard's own test:
//   rt_guard_probe SERVER clean|allocate|lock|write
#include <jack/jack.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::string mode;
std::mutex mutex;

int process(jack_nframes_t, void*) {
  if (mode == "allocate") {
    auto* volatile block = new int[16];
    delete[] block;
  } else if (mode == "lock") {
    std::lock_guard lock(mutex);
  } else if (mode == "write") {
    [[maybe_unused]] const ssize_t written = write(2, ".", 1);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  mode = argv[2];
  jack_status_t status{};
  jack_client_t* client = jack_client_open(
      "guard-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, argv[1]);
  if (client == nullptr) return 1;
  jack_set_process_callback(client, process, nullptr);
  jack_activate(client);
  usleep(300000);
  jack_deactivate(client);
  jack_client_close(client);
  return 0;
}
