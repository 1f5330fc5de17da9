// A file system of a test's own, in memory, mounted where only a child of
// the test and the processes it forks see it: for cases that need what the
// machine's own disk cannot give (a mount option, access lists longer than
// ext4 keeps). The mount ends with the child, so none outlives a case.
// Needs root, and a machine that lets root make a mount namespace.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ohm::test_support {

// The mount flag that says the system follows no links there; the C
// library's headers do not name it.
constexpr unsigned long mount_follows_no_links = 0x2000;

// What in_own_mount answers where this machine does not let the tests
// make the mount.
constexpr int mount_refused = -2;

namespace detail {

constexpr int refused_here = 255;

// The child of in_own_mount, started: its id, or -1.
inline pid_t start_in_own_mount(const std::filesystem::path& at, unsigned long flags, const std::string& options,
                                const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const std::string data = options.empty() ? "mode=0755" : options + ",mode=0755";
  struct statvfs mounted {};
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", at.c_str(), "tmpfs", flags, data.c_str()) != 0 || ::statvfs(at.c_str(), &mounted) != 0 ||
      ((flags & MS_NOSYMFOLLOW) != 0) != ((mounted.f_flag & mount_follows_no_links) != 0))
    ::_exit(refused_here);
  ::_exit(std::clamp(work(), 0, refused_here - 1));
}

// How that child ended, as in_own_mount answers.
inline int answer_of(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == refused_here ? mount_refused : WEXITSTATUS(status);
}

// Sends each failure, and a skip, that an assertion records in this
// process (and in those it forks) to the test's own process through a
// pipe: one record a write, small enough that the system keeps records of
// processes writing at once apart.
class ReportToTest : public ::testing::EmptyTestEventListener {
 public:
  explicit ReportToTest(int fd) : fd_(fd) {}
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() && !result.skipped()) return;
    const std::string file = result.file_name() ? result.file_name() : "";
    std::string record;
    record += result.skipped() ? 's' : 'f';
    record += std::to_string(std::max(result.line_number(), 0)) + '\n' + file + '\n';
    record += std::string_view(result.message()).substr(0, PIPE_BUF - 16 - record.size());
    const uint32_t size = static_cast<uint32_t>(record.size());
    record.insert(0, reinterpret_cast<const char*>(&size), sizeof size);
    (void)!::write(fd_, record.data(), record.size());
  }

 private:
  int fd_;
};

}  // namespace detail

// Runs `work` in a child process that stays root, after it has entered a
// mount namespace of its own (nothing it mounts shows outside) and mounted
// a file system in memory there at `at`, root's and 0755, with `flags` and
// the tmpfs `options` (a size). What `work` answers, from 0 to 254;
// mount_refused where the mount cannot be made, or lacks a flag asked for
// that an older kernel ignores; -1 where the child did not end by itself.
inline int in_own_mount(const std::filesystem::path& at, unsigned long flags, const std::string& options,
                        const std::function<int()>& work) {
  return detail::answer_of(detail::start_in_own_mount(at, flags, options, work));
}

// How check_in_own_mount went.
struct MountedChecks {
  bool mounted = false;
  std::optional<std::string> skipped;  // why the checks skipped the test
};

// Runs `checks` as in_own_mount runs its work, with no flags. The
// assertions made there, in the child and in the processes it forks (by
// run_as), count in the test as if made in its own process; a skip there
// is answered in `skipped`, for the test to skip with. Where the child
// dies, the test fails.
inline MountedChecks check_in_own_mount(const std::filesystem::path& at, const std::string& options,
                                        const std::function<void()>& checks) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe for the checks: " << std::strerror(errno);
    return {};
  }
  const pid_t pid = detail::start_in_own_mount(at, 0, options, [&] {
    ::close(pipe[0]);
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // The test's process prints what it is sent; printed here as well, it
    // would show twice.
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new detail::ReportToTest(pipe[1]));
    checks();
    return 0;
  });
  ::close(pipe[1]);
  // Read while the checks run, so that no sender waits for room in the
  // pipe; it ends once the child and all it forked have.
  std::string sent;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    sent.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe[0]);
  const int answer = detail::answer_of(pid);
  MountedChecks run;
  run.mounted = answer != mount_refused;
  for (size_t at_record = 0; at_record + sizeof(uint32_t) <= sent.size();) {
    uint32_t size = 0;
    std::memcpy(&size, sent.data() + at_record, sizeof size);
    const std::string record = sent.substr(at_record + sizeof size, size);
    at_record += sizeof size + size;
    const size_t line_end = record.find('\n', 1), file_end = record.find('\n', line_end + 1);
    if (record.empty() || line_end == std::string::npos || file_end == std::string::npos) continue;
    const int line = std::atoi(record.substr(1, line_end - 1).c_str());
    const std::string file = record.substr(line_end + 1, file_end - line_end - 1);
    const std::string message = record.substr(file_end + 1);
    if (record[0] == 's') {
      run.skipped = message;
      continue;
    }
    ADD_FAILURE_AT(file.c_str(), line) << message;
  }
  if (answer == -1) ADD_FAILURE() << "the checks' process did not end by itself";
  return run;
}

}  // namespace ohm::test_support
