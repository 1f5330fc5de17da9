// Waiting for an exclusive flock with a deadline. The system has no timed
// flock; a blocking one is cut short by a timer signal at the deadline.
#pragma once
#include <chrono>

namespace ohm {

// How a wait for a lock ended.
enum class LockWait {
  locked,       // the lock is ours until the descriptor is closed
  busy,         // another holder kept it until the deadline
  failed,       // the system refused the lock for another reason
  unsupported,  // the file system offers no locks at all
};

// Takes an exclusive flock on `fd`, waiting for another holder until
// `deadline` at most.
LockWait lock_exclusive_until(int fd, std::chrono::steady_clock::time_point deadline);

// The signal that ends a wait at its deadline. The program claims it for
// that unless something else has installed a handler of its own for it.
int lock_wake_signal();

}  // namespace ohm
