// Another program that holds a settings store's lock, as a copy of ours
// stopped in the middle of a change would: a child process takes the lock
// file beside the store and keeps it until released, or for a given time.
// The child ends with the test process at the latest.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace ohm::test_support {

class LockHolder {
 public:
  // Holds `store` + ".lock" from the moment the constructor returns; for
  // `hold` at most when given a positive time.
  explicit LockHolder(const std::filesystem::path& store,
                      std::chrono::milliseconds hold = std::chrono::milliseconds(-1)) {
    const std::string lock = store.string() + ".lock";
    int ready[2], done[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(done, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the lock holder");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no child to hold the lock");
    if (pid_ == 0) {
      // Only calls that are safe after a fork of a threaded process.
      ::close(ready[0]);
      ::close(done[1]);
      const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      (void)!::write(ready[1], "x", 1);
      // Until the parent lets go or ends (the pipe closes), or the time is up.
      pollfd wait_for{done[0], POLLIN, 0};
      ::poll(&wait_for, 1, hold.count() >= 0 ? static_cast<int>(hold.count()) : -1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    done_ = done[1];
    char c = 0;
    const bool held = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!held) {
      release();
      throw std::runtime_error("the child could not take " + lock);
    }
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // The child lets go and has ended when this returns.
  void release() {
    if (done_ >= 0) ::close(done_);
    done_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int done_ = -1;
};

// Seconds since `start`.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ohm::test_support
