// Names that lead to something other than a plain file, for the tests of
// every place that reads a file: each must be refused, and at once. A read
// that waits on a pipe or runs on through a device must fail the tests, not
// hold them: the watchdog ends the test run when a call overstays.
#pragma once
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../work_time.h"

namespace ohm::not_a_file {

struct Case {
  std::string name;
  std::filesystem::path path;
};

// Makes them in `folder`, each name ending in `extension` (".aie", ".ini"):
// a pipe nobody writes to, a folder, links to those and to the endless and
// the empty device, and the devices named as they are.
inline std::vector<Case> make(const std::filesystem::path& folder, const std::string& extension) {
  namespace fs = std::filesystem;
  const fs::path pipe = folder / ("pipe" + extension);
  const fs::path sub = folder / ("folder" + extension);
  ::mkfifo(pipe.c_str(), 0644);
  fs::create_directories(sub);
  const struct {
    const char* name;
    fs::path target;
  } links[] = {{"to-pipe", pipe}, {"to-folder", sub}, {"to-zero", "/dev/zero"}, {"to-null", "/dev/null"},
               {"to-urandom", "/dev/urandom"}};
  std::vector<Case> cases = {{"pipe", pipe}, {"folder", sub}, {"/dev/zero", "/dev/zero"}, {"/dev/null", "/dev/null"}};
  for (const auto& l : links) {
    const fs::path link = folder / (l.name + extension);
    fs::create_symlink(l.target, link);
    cases.push_back({l.name, link});
  }
  return cases;
}

// A name ending in `extension` for a plain file whose size reads 0 though it
// holds many lines: a link to the reading process's own memory map, which
// the system writes out as it is read. Read whole, it is no document.
inline Case size_reads_zero(const std::filesystem::path& folder, const std::string& extension) {
  const std::filesystem::path link = folder / ("to-proc-maps" + extension);
  std::filesystem::create_symlink("/proc/self/maps", link);
  return {"to-proc-maps", link};
}

// The cases of make() and a plain store of `text` made 64 MB long, far past
// what any settings store of ours holds: the cases a settings store must
// refuse.
inline std::vector<Case> not_a_store(const std::filesystem::path& folder, const std::string& text) {
  const std::filesystem::path huge = folder / "huge.ini";
  std::FILE* f = std::fopen(huge.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  if (::truncate(huge.c_str(), off_t{64} << 20) != 0) return {};
  std::vector<Case> cases = make(folder, ".ini");
  cases.push_back({"64 MB", huge});
  return cases;
}

// While alive, a call that does not come back within `seconds` ends the
// test run with the case's name.
class Watchdog {
 public:
  explicit Watchdog(const std::string& what, unsigned seconds = 5) {
    std::strncpy(what_, what.c_str(), sizeof what_ - 1);
    struct sigaction action {};
    action.sa_handler = &Watchdog::overstayed;
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(seconds);
  }
  ~Watchdog() { ::alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Seconds since made that this thread spent working or blocked, without
  // those it waited for a processor: a refusal that waits on a pipe or a
  // device still shows in full, a busy machine does not.
  double seconds() const { return taken_.seconds(); }

 private:
  static void overstayed(int) {
    const char prefix[] = "\nwaited for ever on: ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, what_, std::strlen(what_));
    (void)!::write(2, "\n", 1);
    ::_exit(1);
  }
  static inline char what_[256] = {};
  test_support::WaitOrWorkStopwatch taken_;
};

}  // namespace ohm::not_a_file
