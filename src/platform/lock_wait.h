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

// What the lock waits of this process have come to so far. A test holds a
// behaviour that must not wait, or must wait and give up, by these counts
// and by the time the waits were allowed, none of which the machine's load
// can change; only a deadline's own accuracy is a matter of the clock.
struct LockWaitTally {
  long tries = 0;  // calls of lock_exclusive_until
  long busy = 0;   // of them, those that ended with another holder keeping the lock
  long waits = 0;  // of them, those that found it held with time left, and waited
  std::chrono::steady_clock::duration allowed{};  // the time those waits were given, together
  std::chrono::steady_clock::duration waited{};   // the time they took, together
};
LockWaitTally lock_wait_tally();

// The counts from `before` to `after`.
LockWaitTally operator-(const LockWaitTally& after, const LockWaitTally& before);

// The signal that ends a wait at its deadline. The program claims it for
// that unless something else has installed a handler of its own for it.
int lock_wake_signal();

}  // namespace ohm
