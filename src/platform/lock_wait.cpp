#include "platform/lock_wait.h"

#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace ohm {

namespace {

using Clock = std::chrono::steady_clock;

// Kept by every thread that waits; read by tests only.
struct Tally {
  std::atomic<long> tries{0}, busy{0}, waits{0};
  std::atomic<Clock::rep> allowed{0}, waited{0};
};

Tally& tally() {
  static Tally counts;
  return counts;
}

// The handler does nothing: the signal is only there to make a blocked
// flock return with EINTR, which it does because no restart is asked for.
void wake(int) {}

// The answers that mean the file system has no locks to give, as opposed to
// one it refused to us: a copy on such a file system writes alone, as
// programs did before locks. Anything else refuses the change.
bool means_no_locks(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

LockWait refused(int error) { return means_no_locks(error) ? LockWait::unsupported : LockWait::failed; }

// Whether the wake signal can end the wait now: its handler is ours and
// asks for no restart. The disposition is looked at before every wait, not
// once: a parent may leave the signal ignored (which survives exec), and
// a library may install a handler of its own later. Ignored or left at the
// default, nobody uses it and we take it; another handler means the signal
// is someone else's, and we leave it alone.
bool wake_signal_ready(int signal) {
  struct sigaction now {};
  if (::sigaction(signal, nullptr, &now) != 0) return false;
  const bool ours = !(now.sa_flags & SA_SIGINFO) && now.sa_handler == &wake;
  if (ours && !(now.sa_flags & SA_RESTART)) return true;
  if (!ours && ((now.sa_flags & SA_SIGINFO) || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN)))
    return false;
  struct sigaction action {};
  action.sa_handler = &wake;
  ::sigemptyset(&action.sa_mask);
  return ::sigaction(signal, &action, nullptr) == 0;
}

// Where the signal is someone else's: asking again every millisecond. It
// misses most of the short moments a busy holder lets go, but it ends at
// the deadline whatever the signals do.
LockWait poll_until(int fd, Clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockWait::locked;
    if (errno != EWOULDBLOCK && errno != EINTR) return refused(errno);
    const auto now = Clock::now();
    if (now >= deadline) return LockWait::busy;
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(1)));
  }
}

// The blocking wait. It blocks in the system, as a wait without a limit
// would: copies changing options one after another let go for a few
// microseconds between two changes, which asking at intervals would mostly
// miss. A timer sends the wake signal to this thread alone at the deadline
// and every few milliseconds after it, in case one came just before the
// flock began. The signal is unblocked in this thread for the wait, since a
// parent may have left it blocked, and the mask is put back afterwards.
LockWait wait_with_timer(int fd, int signal, Clock::time_point deadline) {
  sigset_t wake_only;
  ::sigemptyset(&wake_only);
  ::sigaddset(&wake_only, signal);
  sigset_t mask_before;
  if (::pthread_sigmask(SIG_UNBLOCK, &wake_only, &mask_before) != 0) return poll_until(fd, deadline);
  sigevent notice{};
  notice.sigev_notify = SIGEV_THREAD_ID;
  notice.sigev_signo = signal;
  notice._sigev_un._tid = ::gettid();
  timer_t timer{};
  if (::timer_create(CLOCK_MONOTONIC, &notice, &timer) != 0) {
    ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
    return poll_until(fd, deadline);
  }
  const long long ns = std::max<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count(), 1);
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
  when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
  when.it_interval.tv_nsec = 5000000;
  LockWait result = LockWait::busy;
  bool poll_instead = ::timer_settime(timer, 0, &when, nullptr) != 0;
  while (!poll_instead) {
    if (::flock(fd, LOCK_EX) == 0) {
      result = LockWait::locked;
      break;
    }
    if (errno != EINTR) {
      result = refused(errno);
      break;
    }
    // Other signals cut the wait short too; only the deadline ends it.
    if (Clock::now() >= deadline) break;
    poll_instead = !wake_signal_ready(signal);
  }
  ::timer_delete(timer);
  // A signal still pending from the timer is taken here, by our handler,
  // before the mask the thread had comes back.
  ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  if (poll_instead) return poll_until(fd, deadline);
  return result;
}

}  // namespace

int lock_wake_signal() { return SIGRTMAX - 1; }

LockWaitTally lock_wait_tally() {
  const Tally& t = tally();
  return {t.tries.load(), t.busy.load(), t.waits.load(), Clock::duration(t.allowed.load()),
          Clock::duration(t.waited.load())};
}

LockWaitTally operator-(const LockWaitTally& after, const LockWaitTally& before) {
  return {after.tries - before.tries, after.busy - before.busy, after.waits - before.waits,
          after.allowed - before.allowed, after.waited - before.waited};
}

LockWait lock_exclusive_until(int fd, Clock::time_point deadline) {
  Tally& t = tally();
  ++t.tries;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockWait::locked;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return refused(errno);
    break;
  }
  const auto began = Clock::now();
  if (began >= deadline) {
    ++t.busy;
    return LockWait::busy;
  }
  ++t.waits;
  t.allowed += (deadline - began).count();
  const int signal = lock_wake_signal();
  const LockWait result = wake_signal_ready(signal) ? wait_with_timer(fd, signal, deadline) : poll_until(fd, deadline);
  t.waited += (Clock::now() - began).count();
  if (result == LockWait::busy) ++t.busy;
  return result;
}

}  // namespace ohm
