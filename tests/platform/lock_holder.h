// Another program that holds a settings store's lock, as a copy of ours
// stopped in the middle of a change would: the system's flock(1) takes the
// store's lock file and keeps it until released, or for a given time. A program of its own rather than a fork of the test: a forked copy
// of a large test process makes every page the test then writes a copy,
// which slowed what the tests time by most of a second. It ends with the
// test process at the latest.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/ini_file.h"

namespace ohm::test_support {

class LockHolder {
 public:
  // Holds the lock of `store` from the moment the constructor returns; for
  // `hold` at most when given a time.
  explicit LockHolder(const std::filesystem::path& store,
                      std::chrono::milliseconds hold = std::chrono::milliseconds(-1)) {
    const std::string lock = store_lock_file(store).value_or(store).string();
    // Made as a copy of ours makes it, open to its owner alone, where no
    // copy has made it yet.
    const int made = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
    const std::string seconds = std::to_string(hold.count() / 1000.0);
    int done[2];
    if (::pipe2(done, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the lock holder");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no child to hold the lock");
    if (pid_ == 0) {
      // Until the parent lets go or ends (cat reads the pipe to its end),
      // or the time is up.
      ::dup2(done[0], 0);
      if (hold.count() >= 0)
        ::execl("/usr/bin/flock", "flock", lock.c_str(), "sleep", seconds.c_str(), static_cast<char*>(nullptr));
      else
        ::execl("/usr/bin/flock", "flock", lock.c_str(), "cat", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(done[0]);
    done_ = done[1];
    if (!wait_until_held(lock)) {
      release();
      throw std::runtime_error("flock did not take " + lock);
    }
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // The holder lets go and has ended when this returns.
  void release() {
    if (done_ >= 0) ::close(done_);
    done_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // The lock is held once we cannot take it ourselves.
  static bool wait_until_held(const std::string& lock) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return false;
      const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      ::close(fd);
      if (!free) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  pid_t pid_ = -1;
  int done_ = -1;
};

// How far past its deadline a wait for the lock may end. Waking the waiter
// takes milliseconds even on a loaded machine; the bound is far above that
// and below the program's usual wait, so a wait that keeps the usual time
// for a shorter one, or runs on into a second wait, still fails.
inline constexpr std::chrono::milliseconds lock_overrun_bound{900};

// Seconds since `start`.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ohm::test_support
