// Who may change a settings store in a shared folder, whoever made the
// store and its lock, and what a lock removed, a file system without modes
// or without nameless files, or a folder swapped for a link does to a
// change. Most need other accounts, and so root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "other_account.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;
using test_support::Account;

struct TempDir : test_support::SharedScratch {
  TempDir() : SharedScratch("ohm-store-") {}
};

// How many changes each copy makes in the tests that run copies side by
// side: a few in the usual run, as many as asked for by hand
// (OHM_STORE_CHANGES=200), which also prints what each case counted.
int changes_per_copy(int usual) {
  const char* asked = std::getenv("OHM_STORE_CHANGES");
  return asked && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}
bool report_counts() { return std::getenv("OHM_STORE_CHANGES") != nullptr; }

// The accounts of the table (see other_account.h).
using test_support::shared_group;
using namespace test_support::shared_folder;

// Changes made by one copy, each under a key of its own, so that a change
// reported as stored but missing at the end shows as lost.
struct Counts {
  int saved = 0;
  int refused = 0;
};

// Starts `work` in a child process as `who` (root stays root); the child
// reports its counts through a pipe.
class Copy {
 public:
  // With a start pipe, the copy waits until its write end is closed.
  Copy(const Account& who, const std::function<Counts()>& work, const int* start = nullptr) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipe_fds[0]);
      Counts counts{-1, -1};
      if (who.uid == ::geteuid() || test_support::become(who)) {
        if (start) {
          ::close(start[1]);
          char c;
          (void)!::read(start[0], &c, 1);
        }
        counts = work();
      }
      (void)!::write(pipe_fds[1], &counts, sizeof counts);
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    from_ = pipe_fds[0];
  }
  Counts finish() {
    Counts counts{-1, -1};
    if (from_ >= 0 && ::read(from_, &counts, sizeof counts) != sizeof counts) counts = {-1, -1};
    if (from_ >= 0) ::close(from_);
    from_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return counts;
  }
  ~Copy() { finish(); }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

 private:
  pid_t pid_ = -1;
  int from_ = -1;
};

// Built by appending: GCC 12 warns of an overlap (-Wrestrict) that cannot
// happen when a literal comes first in a chain of +.
std::string key_of(int copy, int change) {
  return std::string("c").append(std::to_string(copy)).append("n").append(std::to_string(change));
}

// A copy's changes: keys of its own, counted as stored or refused.
Counts make_changes(const fs::path& store, int copy, int changes) {
  Counts counts;
  for (int i = 0; i < changes; ++i) {
    if (write_ini_value(store, "ohmvsys", key_of(copy, i), "x")) ++counts.saved;
    else ++counts.refused;
  }
  return counts;
}

// Stored changes missing from the store: a copy saved the store while
// another's change was not in what it had read.
int lost_changes(const fs::path& store, const std::vector<int>& copies, const std::vector<Counts>& counts, int changes) {
  const std::optional<std::string> text = read_ini_file(store);
  if (!text) return -1;
  const IniSection section = ini_section(*text, "ohmvsys");
  int lost = 0;
  int present = 0;
  for (const int copy : copies)
    for (int i = 0; i < changes; ++i) present += ini_section_value(section, key_of(copy, i)).has_value();
  int saved = 0;
  for (const Counts& c : counts) saved += c.saved;
  lost = saved - present;
  return lost;
}

// Whether `who` can open the lock at all, and so hold changes up.
bool may_open_lock(const Account& who, const fs::path& lock) {
  return test_support::run_as(who, [&] {
    for (const int access : {O_RDONLY, O_RDWR, O_WRONLY}) {
      const int fd = ::open(lock.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        return true;
      }
    }
    return false;
  });
}

// Gives the folder an access list that lets `who` write in it besides
// its mode's classes; false where the file system keeps no lists.
bool let_write(const fs::path& folder, const Account& who, mode_t mode) {
  const auto entry = [](std::string& out, uint16_t tag, uint16_t bits, uint32_t id) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(tag >> (8 * i)));
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(id >> (8 * i)));
  };
  std::string list("\x02\x00\x00\x00", 4);
  entry(list, 0x01, (mode >> 6) & 7, UINT32_MAX);
  entry(list, 0x02, 7, who.uid);
  entry(list, 0x04, (mode >> 3) & 7, UINT32_MAX);
  entry(list, 0x10, 7, UINT32_MAX);
  entry(list, 0x20, mode & 7, UINT32_MAX);
  return ::setxattr(folder.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

// A store made by `who` with `mode` before the first save of a case.
struct Before {
  const char* what;
  std::optional<Account> who;  // none: no store yet
  mode_t mode = 0644;
};

// Which store an account changes in a case: the owner's, or its own
// beside it in a sticky folder, where it may not replace the owner's.
struct Saver {
  Account who;
  bool own_store = false;
};

struct Row {
  const char* folder;
  Account folder_owner;
  gid_t folder_group;
  mode_t mode;
  bool writer_by_list;  // an access list entry lets the writer write
  bool strangers_lock;  // the stranger left an empty lock before
  std::vector<Before> before;
  std::vector<Saver> first;
  std::vector<Saver> then;  // who must then be able to save
  std::vector<Account> kept_out;
};

std::string store_of(const Saver& s) {
  return s.own_store ? std::string(name_of(s.who)) + ".ini" : std::string("ohmvsys.ini");
}

// One table for who may save after whom: each folder, each first saver,
// each store that was there before. Every account that may write in the
// folder saves afterwards, in 4 copies at once, with nothing lost and at
// most 1 % refused; accounts that may only read the folder cannot open the
// lock. Root ignores modes and access lists, so the saves that prove access
// are the unprivileged accounts'.
TEST(StoreLock, EveryAccountThatMayWriteTheFolderSavesWhoeverSavedFirst) {
  using namespace std::chrono_literals;
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const int changes = changes_per_copy(6);
  const Before none{"no store", std::nullopt};
  const Saver by_owner{owner}, by_writer{writer}, by_root{root}, writer_own{writer, true};
  const std::vector<Row> rows = {
      {"0775 owner:g", owner, shared_group, 0775, false, false,
       {none, {"owner's 0664", owner, 0664}},
       {by_owner, by_writer, by_root}, {by_owner, by_writer, by_root}, {stranger}},
      {"2775 owner:g", owner, shared_group, 02775, false, false,
       {none, {"owner's 0664", owner, 0664}},
       {by_owner, by_writer, by_root}, {by_owner, by_writer, by_root}, {stranger}},
      {"0777 owner:g", owner, shared_group, 0777, false, false,
       {none, {"owner's 0664", owner, 0664}},
       {by_owner, by_writer, by_root}, {by_owner, by_writer, by_root}, {}},
      {"0755 owner:g, list entry for the writer", owner, shared_group, 0755, true, false,
       {none}, {by_owner, by_writer, by_root}, {by_owner, by_writer, by_root}, {stranger, group_reader}},
      {"root's 1777, the owner's store", root, 0, 01777, false, false,
       {{"owner's 0644", owner, 0644}},
       {by_owner, writer_own, by_root}, {by_owner, writer_own, by_root}, {}},
      {"the owner's 1777, a stranger's empty lock", owner, shared_group, 01777, false, true,
       {none, {"owner's 0644", owner, 0644}},
       {by_owner, writer_own, by_root}, {by_owner, writer_own, by_root}, {}},
      {"the owner's 0700", owner, owner.gid, 0700, false, false,
       {none, {"owner's 0644", owner, 0644}},
       {by_owner, by_root}, {by_owner, by_root}, {writer, stranger}},
  };
  TempDir dir;
  int case_number = 0;
  for (const Row& row : rows)
    for (const Before& before : row.before)
      for (const Saver& first : row.first) {
        const std::string what = std::string(row.folder) + ", " + before.what + ", " + name_of(first.who) + " first";
        SCOPED_TRACE(what);
        const fs::path folder = dir.path / std::to_string(case_number++);
        fs::create_directories(folder);
        ASSERT_EQ(::chown(folder.c_str(), row.folder_owner.uid, row.folder_group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.mode), 0);
        if (row.writer_by_list && !let_write(folder, writer, row.mode)) {
          if (errno == EOPNOTSUPP) {
            std::printf("skipped %s: the file system keeps no access lists\n", what.c_str());
            continue;
          }
          FAIL() << "no access list: " << std::strerror(errno);
        }
        const fs::path owners_store = folder / "ohmvsys.ini";
        if (before.who) {
          ASSERT_TRUE(write_whole_file(owners_store, "[ohmvsys]\r\nbefore=1\r\n"));
          ASSERT_EQ(::chown(owners_store.c_str(), before.who->uid, row.folder_group), 0);
          ASSERT_EQ(::chmod(owners_store.c_str(), before.mode), 0);
        }
        const fs::path lock = folder / store_lock_name;
        if (row.strangers_lock) {
          ASSERT_TRUE(test_support::run_as(stranger, [&] {
            const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            return fd >= 0 && ::close(fd) == 0;
          }));
        }
        // A stranger's lock in a folder the first saver does not own keeps it
        // out until the folder's owner or root has saved: a short wait for
        // that one.
        const bool first_kept_out = row.strangers_lock && first.who.uid != 0 && first.who.uid != row.folder_owner.uid;
        const fs::path first_store = folder / store_of(first);
        const bool first_saved = test_support::run_as(first.who, [&] {
          return write_ini_value(first_store, "ohmvsys", "first", name_of(first.who),
                                 first_kept_out ? 20ms : ini_lock_wait)
              .has_value();
        });
        EXPECT_EQ(first_saved, !first_kept_out);
        if (!fs::exists(lock)) ADD_FAILURE() << "no lock after the first save";

        // 4 copies of those that must save, taking turns.
        int start[2];
        ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
        std::vector<std::unique_ptr<Copy>> copies;
        for (int c = 0; c < 4; ++c) {
          const Saver& saver = row.then[c % row.then.size()];
          const fs::path store = folder / store_of(saver);
          copies.push_back(
              std::make_unique<Copy>(saver.who, [store, c, changes] { return make_changes(store, c, changes); }, start));
        }
        ::close(start[0]);
        ::close(start[1]);
        std::vector<std::vector<Counts>> by_store(2);
        std::vector<std::vector<int>> copies_of(2);
        std::string line = what + ":";
        for (int c = 0; c < 4; ++c) {
          const Saver& saver = row.then[c % row.then.size()];
          const Counts counts = copies[c]->finish();
          EXPECT_EQ(counts.refused * 100 <= changes, true) << name_of(saver.who) << " refused " << counts.refused;
          EXPECT_GE(counts.saved, 0) << name_of(saver.who) << " did not run";
          by_store[saver.own_store].push_back(counts);
          copies_of[saver.own_store].push_back(c);
          line += std::string(" ") + name_of(saver.who) + " " + std::to_string(counts.saved) + "/" +
                  std::to_string(counts.saved + counts.refused);
        }
        for (int own = 0; own < 2; ++own) {
          if (copies_of[own].empty()) continue;
          const fs::path store = own ? folder / "writer.ini" : owners_store;
          const int lost = lost_changes(store, copies_of[own], by_store[own], changes);
          EXPECT_EQ(lost, 0) << store;
          line += std::string(own ? ", writer's store" : ", store") + " lost " + std::to_string(lost);
        }
        for (const Account& reader : row.kept_out)
          EXPECT_FALSE(may_open_lock(reader, lock)) << name_of(reader) << " may open the lock";
        if (report_counts()) std::printf("%s\n", line.c_str());
      }
}

// Stand-ins for system calls, put back when the test ends.
class CallsSwapped {
 public:
  CallsSwapped() = default;
  ~CallsSwapped() { file_system_calls() = {}; }
  CallsSwapped(const CallsSwapped&) = delete;
  CallsSwapped& operator=(const CallsSwapped&) = delete;
};

// A file system that keeps no modes (FAT through FUSE) answers a mode
// change with an error that only says so: the store and documents are
// still saved, again and again. Any other answer refuses the save, with
// the old file as it was; where the new file has the old mode already no
// change is asked for at all.
TEST(StoreLock, AModeChangeTheFileSystemCannotMakeRefusesNoSave) {
  TempDir dir;
  const mode_t umask = ::umask(0);
  ::umask(umask);
  const CallsSwapped put_back;
  const struct {
    int error;
    mode_t old_mode;  // the new file starts as 0666 less the umask
    bool saves;
  } cases[] = {
      {ENOSYS, 0640, true}, {EOPNOTSUPP, 0640, true}, {ENOTSUP, 0640, true},
      {EIO, 0640, false},   {EPERM, 0640, false},     {EIO, static_cast<mode_t>(0666 & ~umask), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(std::strerror(c.error)) + ", old mode " + std::to_string(c.old_mode));
    const fs::path store = dir.path / "ohmvsys.ini";
    const fs::path document = dir.path / "lab.aie";
    fs::remove(store);
    fs::remove(document);
    ASSERT_TRUE(write_ini_value(store, "s", "k", "0"));
    ASSERT_TRUE(write_whole_file(document, "0"));
    ::chmod(store.c_str(), c.old_mode);
    ::chmod(document.c_str(), c.old_mode);
    file_system_calls().change_mode = [error = c.error](int, mode_t) {
      errno = error;
      return -1;
    };
    for (const char* value : {"1", "2"}) {
      EXPECT_EQ(write_ini_value(store, "s", "k", value).has_value(), c.saves) << value;
      EXPECT_EQ(write_whole_file(document, value), c.saves) << value;
    }
    file_system_calls() = {};
    EXPECT_EQ(read_ini_file(store), c.saves ? "[s]\r\nk=2\r\n" : "[s]\r\nk=0\r\n");
    EXPECT_EQ(read_whole_file(document), c.saves ? "2" : "0");
    if (!c.saves) {
      EXPECT_EQ(fs::status(store).permissions(), static_cast<fs::perms>(c.old_mode));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3) << "a temporary was left";
  }
}

// A lock removed, renamed away or replaced while copies wait for it: each
// copy that finds its lock gone once it has it takes the new one, reads
// the store again and makes its change again. Nothing is lost.
TEST(StoreLock, ALockRemovedWhileCopiesWriteLosesNothing) {
  TempDir dir;
  const fs::path store = dir.path / "ohmvsys.ini";
  const fs::path lock = dir.path / store_lock_name;
  const int changes = changes_per_copy(60);
  constexpr int removals = 50;
  ASSERT_TRUE(write_ini_value(store, "ohmvsys", "start", "1"));
  int start[2];
  ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<Copy>> copies;
  for (int c = 0; c < 4; ++c)
    copies.push_back(
        std::make_unique<Copy>(Account{::geteuid(), ::getegid()}, [&, c] { return make_changes(store, c, changes); },
                               start));
  // The copies' own processes: a removal in between their changes finds
  // them holding or waiting.
  ::close(start[0]);
  ::close(start[1]);
  // Each copy's process ends when its changes are made; the removals stop
  // then at the latest.
  const auto copies_running = [&] {
    siginfo_t ended{};
    return ::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0;
  };
  int removed = 0;
  for (int i = 0; removed < removals && i < 100000 && copies_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    const fs::path aside = dir.path / "lock.aside";
    // Taken first, as a copy of ours takes it to remove it: copies that
    // opened it meanwhile wait for it, and find it gone when they have it.
    const int held = ::open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0 || ::flock(held, LOCK_EX) != 0) {
      if (held >= 0) ::close(held);
      continue;
    }
    bool done = false;
    switch (i % 3) {
      case 0: done = ::unlink(lock.c_str()) == 0; break;
      case 1: done = ::rename(lock.c_str(), aside.c_str()) == 0 && ::unlink(aside.c_str()) == 0; break;
      default: {
        // A new empty lock put over the old one in one step.
        const int fd = ::open(aside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        done = fd >= 0 && ::close(fd) == 0 && ::rename(aside.c_str(), lock.c_str()) == 0;
      }
    }
    ::close(held);
    removed += done;
  }
  std::vector<Counts> counts;
  std::vector<int> numbers;
  for (int c = 0; c < 4; ++c) {
    counts.push_back(copies[c]->finish());
    numbers.push_back(c);
    EXPECT_EQ(counts.back().refused, 0) << c;
  }
  const int lost = lost_changes(store, numbers, counts, changes);
  EXPECT_EQ(lost, 0);
  if (report_counts())
    std::printf("lock removed %d times, 4 copies x %d changes: %d saved, %d lost\n", removed, changes,
                counts[0].saved + counts[1].saved + counts[2].saved + counts[3].saved, lost);
}

// A lock removed while a copy holds it, between its read of the store and
// its rename, and another copy's change made under the new lock meanwhile:
// the first copy finds its lock gone before it renames, and makes its
// change again on the store as it now is. Both changes stay.
TEST(StoreLock, ALockRemovedWhileHeldLosesNothing) {
  TempDir dir;
  const CallsSwapped put_back;
  const fs::path store = dir.path / "ohmvsys.ini";
  ASSERT_TRUE(write_ini_value(store, "s", "k", "0"));
  int removals = 0;
  file_system_calls().between_steps = [&](std::string_view step) {
    if (step != "store read" || removals++ > 0) return;
    fs::remove(dir.path / store_lock_name);
    Copy other(Account{::geteuid(), ::getegid()}, [&] {
      file_system_calls() = {};
      return write_ini_value(store, "s", "other", "1") ? Counts{1, 0} : Counts{0, 1};
    });
    EXPECT_EQ(other.finish().saved, 1);
  };
  EXPECT_TRUE(write_ini_value(store, "s", "mine", "1"));
  EXPECT_EQ(removals, 2) << "the change was not made again";
  EXPECT_EQ(read_ini_file(store), "[s]\r\nk=0\r\nother=1\r\nmine=1\r\n");
}

// Where the file system makes no nameless files, a lock is made under its
// name and its rights set afterwards. Copies of two accounts racing to make
// it find it before its maker has handed it over, and wait for that rather
// than refuse the change. The mode change is slowed to make the moment last.
TEST(StoreLock, CopiesRacingToMakeTheLockByNameAreNotRefused) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const CallsSwapped put_back;
  file_system_calls().make_nameless = [](int, mode_t) {
    errno = EOPNOTSUPP;
    return -1;
  };
  file_system_calls().change_mode = [](int fd, mode_t mode) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return ::fchmod(fd, mode);
  };
  const fs::path folder = dir.path / "shared";
  fs::create_directories(folder);
  ASSERT_EQ(::chown(folder.c_str(), owner.uid, shared_group), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  const fs::path store = folder / "ohmvsys.ini";
  const int rounds = changes_per_copy(25);
  int refused = 0;
  for (int round = 0; round < rounds; ++round) {
    ::unlink((folder / store_lock_name).c_str());
    int start[2];
    ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
    std::vector<std::unique_ptr<Copy>> copies;
    for (int c = 0; c < 4; ++c)
      copies.push_back(std::make_unique<Copy>(
          c % 2 ? writer : owner,
          [&, c, round] { return write_ini_value(store, "ohmvsys", key_of(c, round), "x") ? Counts{1, 0} : Counts{0, 1}; },
          start));
    ::close(start[0]);
    ::close(start[1]);
    for (auto& copy : copies) refused += copy->finish().refused;
  }
  EXPECT_EQ(refused, 0) << "of " << 4 * rounds;
  if (report_counts()) std::printf("lock made by name %d times by 4 copies: %d refused\n", rounds, refused);
}

// Root saves the owner's store while the owner swaps the store's folder
// for a link to root's own store folder between two steps, and puts a link
// to root's lock under the lock's name. Root's lock and store stay root's
// and as they were, nothing in root's folder is even opened, and nothing
// is handed to the owner but what lies in the folder root first looked at.
TEST(StoreLock, AFolderSwappedForALinkSendsNoStepElsewhere) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const CallsSwapped put_back;
  const fs::path roots = dir.path / "root";
  const fs::path users = dir.path / "user";
  const fs::path users_real = dir.path / "user.real";
  fs::create_directories(roots);
  ASSERT_TRUE(write_ini_value(roots / "ohmvsys.ini", "ohmvsys", "k", "root's"));
  const fs::path roots_lock = roots / store_lock_name;
  struct stat roots_lock_before {};
  ASSERT_EQ(::stat(roots_lock.c_str(), &roots_lock_before), 0);

  for (const bool link_for_lock : {false, true}) {
    SCOPED_TRACE(link_for_lock ? "and a link for the lock" : "the folder alone");
    fs::remove_all(users);
    fs::remove_all(users_real);
    fs::create_directories(users);
    ASSERT_TRUE(write_ini_value(users / "ohmvsys.ini", "ohmvsys", "k", "user's"));
    ASSERT_TRUE(test_support::give(users, test_support::store_owner, 0755));
    ASSERT_TRUE(test_support::give(users / "ohmvsys.ini", test_support::store_owner, 0644));
    ASSERT_TRUE(test_support::give(users / store_lock_name, test_support::store_owner, 0600));
    file_system_calls().between_steps = [&](std::string_view step) {
      if (step == "folder opened") {
        fs::rename(users, users_real);
        fs::create_directory_symlink(roots, users);
      } else if (step == "lock looked at" && link_for_lock) {
        fs::remove(users_real / store_lock_name);
        fs::create_symlink(roots_lock, users_real / store_lock_name);
      }
    };
    const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notices, 0);
    ASSERT_GE(::inotify_add_watch(notices, roots.c_str(), IN_ALL_EVENTS & ~IN_ACCESS & ~IN_CLOSE_NOWRITE), 0);
    const bool saved = write_ini_value(users / "ohmvsys.ini", "ohmvsys", "k", "by root").has_value();
    file_system_calls().between_steps = nullptr;
    char buffer[4096];
    EXPECT_LE(::read(notices, buffer, sizeof buffer), 0) << "something in root's folder was touched";
    ::close(notices);
    struct stat roots_lock_after {};
    ASSERT_EQ(::stat(roots_lock.c_str(), &roots_lock_after), 0);
    EXPECT_EQ(roots_lock_after.st_uid, 0u);
    EXPECT_EQ(roots_lock_after.st_mode, roots_lock_before.st_mode);
    EXPECT_EQ(roots_lock_after.st_ino, roots_lock_before.st_ino);
    EXPECT_EQ(read_ini_file(roots / "ohmvsys.ini"), "[ohmvsys]\r\nk=root's\r\n");
    // Where the folder alone was swapped, the change went into the folder
    // that was looked at; a link under the lock's name is never taken.
    EXPECT_EQ(saved, !link_for_lock);
    EXPECT_EQ(read_ini_file(users_real / "ohmvsys.ini"),
              link_for_lock ? "[ohmvsys]\r\nk=user's\r\n" : "[ohmvsys]\r\nk=by root\r\n");
    struct stat users_store {};
    ASSERT_EQ(::stat((users_real / "ohmvsys.ini").c_str(), &users_store), 0);
    EXPECT_EQ(users_store.st_uid, test_support::store_owner.uid);
    fs::remove(users);
  }
}

}  // namespace
}  // namespace ohm
