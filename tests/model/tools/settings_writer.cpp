// A copy of the program changing its options over and over, for the tests
// of several copies sharing one store: unlike a forked test, it can run as
// another user and start with the signal state its parent leaves it.
//
//   settings_writer <store> <copy> <writes> [gated]
//
// Gated, it says "ready" once started and begins writing when its input
// ends, so that copies started one after another all write at once.
//
// Each write stores a key of its own, "C<copy>N<i>" = i, as one user
// command; what is still unsaved at the end gets the last try the program
// makes when it ends. Prints "refused <n> messages <n> allowed <seconds>
// overrun <seconds> last-try-failed <0 or 1>": the longest time one wait
// for the lock was given, and the furthest one ran past its time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/settings.h"
#include "platform/dialogs.h"
#include "platform/lock_wait.h"

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "gated")) return 2;
  if (argc == 5) {
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    while (::read(0, &byte, 1) > 0) continue;
  }
  ohm::set_settings_file(argv[1], false);
  const std::string copy = argv[2];
  const int writes = std::atoi(argv[3]);
  ohm::ScriptedDialogs dialogs;
  int refused = 0;
  double allowed = 0, overrun = 0;
  // Each write and the last try wait once at most.
  const auto weigh = [&](const ohm::LockWaitTally& before) {
    const ohm::LockWaitTally w = ohm::lock_wait_tally() - before;
    allowed = std::max(allowed, std::chrono::duration<double>(w.allowed).count());
    overrun = std::max(overrun, std::chrono::duration<double>(w.waited - w.allowed).count());
  };
  for (int i = 0; i < writes; ++i) {
    const ohm::LockWaitTally before = ohm::lock_wait_tally();
    if (!ohm::write_setting("C" + copy + "N" + std::to_string(i), std::to_string(i))) ++refused;
    weigh(before);
  }
  const ohm::LockWaitTally before = ohm::lock_wait_tally();
  const bool last_try_failed = !ohm::save_unsaved_settings();
  weigh(before);
  std::printf("refused %d messages %zu allowed %.3f overrun %.3f last-try-failed %d\n", refused,
              dialogs.messages.size(), allowed, overrun, last_try_failed ? 1 : 0);
  return 0;
}
