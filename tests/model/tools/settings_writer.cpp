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
// makes when it ends. Prints "refused <n> messages <n> longest <seconds>
// last-try-failed <0 or 1>".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/settings.h"
#include "platform/dialogs.h"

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
  double longest = 0;
  for (int i = 0; i < writes; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!ohm::write_setting("C" + copy + "N" + std::to_string(i), std::to_string(i))) ++refused;
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const bool last_try_failed = !ohm::save_unsaved_settings();
  std::printf("refused %d messages %zu longest %.3f last-try-failed %d\n", refused, dialogs.messages.size(), longest,
              last_try_failed ? 1 : 0);
  return 0;
}
