#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lock_holder.h"
#include "not_a_file.h"
#include "other_account.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/lock_wait.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  // `root`: a file system kept in memory, for a test that makes many files.
  explicit TempDir(const fs::path& root = fs::temp_directory_path())
      : path(root / ("ohm-ini-" + std::to_string(::getpid()) +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// "\x81\x41" and "\x81\x61" are two different GBK characters whose second
// bytes happen to be "A" and "a"; "\x81\x5D" has "]" as its second byte.
const std::string fixture =
    "; options\n"
    "[other]\n"
    "XSDMB=from other\n"
    "[OhmvSys]\r\n"
    "  xsdmb =  1  \r\n"
    "DXCX=\r\n"
    "; SDTL=Z\r\n"
    "URL=a=b\r\n"
    "\x81\x41=upper\r\n"
    "no entry here\r\n"
    "[ohmvsys]\n"
    "SHBBY=second section is never read\n"
    "[\x81\x5D]\n"
    "K=gbk section\n";

TEST(IniFile, ReadsTheFirstMatchingEntry) {
  struct Case {
    std::string section, key;
    std::optional<std::string> value;
  } const cases[] = {
      {"ohmvsys", "XSDMB", "1"},                       // names fold case, blanks trimmed
      {"OHMVSYS", "dxcx", ""},                         // an empty value is a value
      {"ohmvsys", "SDTL", std::nullopt},               // comment line
      {"ohmvsys", "URL", "a=b"},                       // split at the first "="
      {"ohmvsys", "\x81\x41", "upper"},                //
      {"ohmvsys", "\x81\x61", std::nullopt},           // second bytes never fold
      {"ohmvsys", "SHBBY", std::nullopt},              // only the first section counts
      {"ohmvsys", "no entry here", std::nullopt},      //
      {"other", "XSDMB", "from other"},                //
      {"\x81\x5D", "K", "gbk section"},                // "]" inside a character
      {"missing", "XSDMB", std::nullopt},              //
  };
  for (const auto& c : cases) EXPECT_EQ(ini_text_value(fixture, c.section, c.key), c.value) << c.key;
}

TEST(IniFile, WritesInPlaceAfterTheSectionOrInANewSection) {
  const std::string text =
      "[a]\n"
      "K=1\n"
      ";note\n"
      "\n"
      "[b]\n"
      "Z=9";
  EXPECT_EQ(ini_text_with_value(text, "A", "k", "2"), "[a]\nk=2\n;note\n\n[b]\nZ=9");
  EXPECT_EQ(ini_text_with_value(text, "a", "N", "电源"), "[a]\nK=1\n;note\nN=电源\n\n[b]\nZ=9");
  EXPECT_EQ(ini_text_with_value(text, "c", "N", ""), "[a]\nK=1\n;note\n\n[b]\nZ=9\n\n[c]\nN=\n");
  EXPECT_EQ(ini_text_with_value("", "ohmvsys", "XSDMB", "1"), "[ohmvsys]\r\nXSDMB=1\r\n");
}

// A store edited by hand may end its lines in LF: rewriting them in CR LF
// made a store of short lines a fifth larger or more at one change. Every
// line keeps its end; what is added ends as the first line does.
TEST(IniFile, LinesKeepTheirOwnEnds) {
  struct Case {
    const char* what;
    std::string text, key, written;
  } const cases[] = {
      {"LF, replaced", "[s]\nk=1\nj=2\n", "k", "[s]\nk=v\nj=2\n"},
      {"LF, added", "[s]\nk=1\n", "n", "[s]\nk=1\nn=v\n"},
      {"CR LF, added", "[s]\r\nk=1\r\n", "n", "[s]\r\nk=1\r\nn=v\r\n"},
      {"mixed, replaced", "[s]\nk=1\r\nj=2\n", "k", "[s]\nk=v\r\nj=2\n"},
      {"mixed, added", "[s]\nk=1\r\n", "n", "[s]\nk=1\r\nn=v\n"},
      {"no last end, replaced", "[s]\nk=1", "k", "[s]\nk=v"},
      {"no last end, added", "[s]\nk=1", "n", "[s]\nk=1\nn=v\n"},
      {"lone CR last, added", "[s]\r\nk=1\r", "n", "[s]\r\nk=1\r\nn=v\r\n"},
      {"LF, new section", "[a]\nk=1\n", "k", "[a]\nk=1\n\n[s]\nk=v\n"},
      {"no end anywhere", "[s]", "n", "[s]\r\nn=v\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini_text_with_value(c.text, "s", c.key, "v"), c.written) << c.what;
    EXPECT_EQ(ini_text_value(c.written, "s", c.key), "v") << c.what;
  }
}

// A byte-order mark before the first header hid the section: the first
// change appended a second one, and the old values were never read again.
TEST(IniFile, AByteOrderMarkIsReadPastAndKept) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string text, key;
    std::optional<std::string> read;
    std::string written;  // with key=v
  } const cases[] = {
      {"replaced", bom + "[ohmvsys]\r\nk=1\r\n", "k", "1", bom + "[ohmvsys]\r\nk=v\r\n"},
      {"added", bom + "[ohmvsys]\nk=1\n", "n", std::nullopt, bom + "[ohmvsys]\nk=1\nn=v\n"},
      {"mark alone", bom, "k", std::nullopt, bom + "[ohmvsys]\r\nk=v\r\n"},
      // Only in front of the text is it a mark; elsewhere it is a line's bytes.
      {"second line", "x=1\n" + bom + "[ohmvsys]\nk=1\n", "k", std::nullopt,
       "x=1\n" + bom + "[ohmvsys]\nk=1\n\n[ohmvsys]\nk=v\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini_text_value(c.text, "ohmvsys", c.key), c.read) << c.what;
    EXPECT_EQ(ini_text_with_value(c.text, "ohmvsys", c.key, "v"), c.written) << c.what;
  }
}

TEST(IniFile, RefusesEntriesThatWouldReadBackAsSomethingElse) {
  struct Case {
    std::string section, key, value;
  } const cases[] = {
      {"s", "", "v"},     {"s", "a=b", "v"}, {"s", " k", "v"}, {"s", "[k", "v"}, {"s", ";k", "v"},
      {"s", "k", "a\nb"}, {"s", "k", "a\r"}, {"", "k", "v"},   {"s]", "k", "v"}, {"s\n", "k", "v"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(ini_text_with_value("", c.section, c.key, c.value).has_value()) << c.section << "|" << c.key;
  // A "]" that is the second byte of a character is no bracket.
  EXPECT_TRUE(ini_text_with_value("", "\x81\x5D", "k", "v").has_value());
}

TEST(IniFile, FileRoundTripAndFailures) {
  TempDir dir;
  const fs::path file = dir.path / "a.ini";
  EXPECT_EQ(read_ini_file(file), "");  // no file yet: an empty one
  // Nor a folder yet, read where a save goes: empty too, since the first
  // change makes both.
  EXPECT_EQ(read_ini_store(file), "");
  EXPECT_EQ(read_ini_store(dir.path / "missing" / "deeper" / "a.ini"), "");
  std::optional<IniWrite> w = write_ini_value(file, "s", "k", "电阻");
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->written);
  w = write_ini_value(file, "s", "j", "x");
  ASSERT_TRUE(w.has_value());
  const std::string text = "[s]\r\nk=电阻\r\nj=x\r\n";
  EXPECT_EQ(w->text, text);
  EXPECT_EQ(read_ini_file(file), text);
  EXPECT_EQ(ini_text_value(*read_ini_file(file), "S", "K"), "电阻");
  EXPECT_EQ(read_ini_store(file), text);

  // What another program wrote since is kept; a value already there is not
  // written again, and answers the file as it is.
  ASSERT_TRUE(write_whole_file(file, "[s]\nk=9\n"));
  w = write_ini_value(file, "s", "k", "9");
  ASSERT_TRUE(w.has_value());
  EXPECT_FALSE(w->written);
  EXPECT_EQ(w->text, "[s]\nk=9\n");
  ASSERT_TRUE(write_ini_value(file, "s", "j", "y").has_value());
  EXPECT_EQ(read_ini_file(file), "[s]\nk=9\nj=y\n");

  // An entry that cannot be one line leaves the file as it was.
  EXPECT_FALSE(write_ini_value(file, "s", "a=b", "v").has_value());
  EXPECT_EQ(read_ini_file(file), "[s]\nk=9\nj=y\n");
  EXPECT_FALSE(write_ini_value(dir.path / "missing" / "a.ini", "s", "k", "v").has_value());
  // A folder where the file should be cannot be replaced by a file.
  fs::create_directories(dir.path / "taken.ini");
  EXPECT_FALSE(write_ini_value(dir.path / "taken.ini", "s", "k", "v").has_value());
  // Nothing is left beside the files but what was there and the lock.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(store_lock_name), "a.ini", "taken.ini"}));
}

// A store just under the bound was written just over it, and at the next
// start every option read as its default. A change keeps within the bound
// or is refused with the file as it was.
TEST(IniFile, AChangeNeverTakesTheStorePastTheBound) {
  TempDir dir;
  const fs::path file = dir.path / "big.ini";
  // Short LF lines, as an editor may leave them: a change must not turn
  // them all into CR LF.
  std::string full = "[s]\nk=1\n";
  for (int i = 0; full.size() < largest_store_bytes - 64; ++i)
    full.append("e").append(std::to_string(i)).append("=1\n");
  const size_t room = largest_store_bytes - full.size();
  struct Case {
    const char* what;
    std::string key, value;
    bool fits;
  } const cases[] = {
      {"replaced, up to the bound", "k", std::string(room + 1, 'x'), true},
      {"replaced, one byte past", "k", std::string(room + 2, 'x'), false},
      {"added, up to the bound", "n", std::string(room - 3, 'x'), true},  // "n=" and LF
      {"added, one byte past", "n", std::string(room - 2, 'x'), false},
  };
  for (const Case& c : cases) {
    {
      // Not synced to the disk as a store write is: this test writes the
      // store several times, and the sync is what would take its time.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << full;
    }
    const std::optional<IniWrite> w = write_ini_value(file, "s", c.key, c.value);
    EXPECT_EQ(w.has_value(), c.fits) << c.what;
    const std::optional<std::string> now = read_ini_file(file);
    ASSERT_TRUE(now.has_value()) << c.what;  // the next start reads it
    EXPECT_LE(now->size(), largest_store_bytes) << c.what;
    if (c.fits) EXPECT_EQ(ini_text_value(*now, "s", c.key), c.value) << c.what;
    else EXPECT_EQ(*now, full) << c.what;
  }
}

// Two copies of the program running side by side, each changing its own
// options many times at once. Each round adds a key of its own, so that a
// change lost anywhere on the way shows, and sets one key again, which must
// end with its last value.
TEST(IniFile, TwoProgramsWritingAtOnceKeepEachOthersChanges) {
  TempDir dir;
  const fs::path file = dir.path / "ohmvsys.ini";
  constexpr int copies = 2, rounds = 15;
  const auto name = [](int copy, std::string_view what, int round = -1) {
    std::string key("C");
    key.append(std::to_string(copy)).append(what);
    if (round >= 0) key.append(std::to_string(round));
    return key;
  };
  // Both start when the pipe closes, so that their writes overlap.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int copy = 0; copy < copies; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(start[1]);
      char c;
      (void)!::read(start[0], &c, 1);
      for (int round = 0; round < rounds; ++round)
        if (!write_ini_value(file, "ohmvsys", name(copy, "N", round), "x") ||
            !write_ini_value(file, "ohmvsys", name(copy, "LAST"), std::to_string(round)))
          ::_exit(1);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  const std::optional<std::string> text = read_ini_file(file);
  ASSERT_TRUE(text.has_value());
  for (int copy = 0; copy < copies; ++copy) {
    EXPECT_EQ(ini_text_value(*text, "ohmvsys", name(copy, "LAST")), std::to_string(rounds - 1)) << copy;
    for (int round = 0; round < rounds; ++round)
      EXPECT_EQ(ini_text_value(*text, "ohmvsys", name(copy, "N", round)), "x") << name(copy, "N", round);
  }
  // No temporary is left, only the lock, which nobody holds now.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
  EXPECT_TRUE(fs::is_regular_file(dir.path / store_lock_name));
}

// Several entries in one change, in their order: a later one of the same key
// wins, and a change that sets nothing new leaves the file alone.
TEST(IniFile, SeveralEntriesGoInOneChange) {
  TempDir dir;
  const fs::path file = dir.path / "a.ini";
  ASSERT_TRUE(write_whole_file(file, "[s]\r\nk=1\r\n"));
  const IniEntry entries[] = {{"k", "2"}, {"j", "x"}, {"k", "3"}};
  std::optional<IniWrite> w = write_ini_values(file, "s", entries);
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->written);
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=3\r\nj=x\r\n");
  const IniEntry same[] = {{"j", "x"}, {"K", "3"}};
  w = write_ini_values(file, "s", same);
  ASSERT_TRUE(w.has_value());
  EXPECT_FALSE(w->written);
  // One entry that cannot be written refuses them all.
  const IniEntry one_bad[] = {{"k", "4"}, {"a=b", "v"}};
  EXPECT_FALSE(write_ini_values(file, "s", one_bad).has_value());
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=3\r\nj=x\r\n");
}

// A copy of the program stopped in the middle of a change (suspended, in a
// debugger) held the lock, and the window of every other copy froze with
// it until it let go. A change waits for the lock no longer than it is
// told (not at all when told no time), then is refused with the file as
// it was; once the holder lets go, the next change is made and keeps what
// the file held. The wait is held by its deadline: it ends neither before
// the time it was given nor far past it, whatever else slows the machine.
TEST(IniFile, AHeldLockRefusesTheChangeWithinItsWait) {
  using namespace std::chrono_literals;
  TempDir dir;
  const fs::path file = dir.path / "ohmvsys.ini";
  const std::string before = "; kept\n[s]\r\nk=1\r\nother=from another copy\r\n";
  ASSERT_TRUE(write_whole_file(file, before));
  {
    // A change that waits for the holder ends the run instead of holding it.
    const not_a_file::Watchdog watchdog("a held settings lock", 10);
    test_support::LockHolder holder(file);
    // The program's own wait last: long enough for a busy copy to finish,
    // never so long that the window seems to hang.
    for (const std::chrono::milliseconds wait : {0ms, 100ms, ini_lock_wait}) {
      const LockWaitTally tally_before = lock_wait_tally();
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(write_ini_value(file, "s", "k", "2", wait).has_value()) << wait.count();
      const auto took = std::chrono::steady_clock::now() - start;
      const LockWaitTally tally = lock_wait_tally() - tally_before;
      EXPECT_EQ(tally.busy, 1) << wait.count();
      EXPECT_EQ(tally.waits, wait > 0ms ? 1 : 0) << wait.count();
      EXPECT_GE(took, wait) << wait.count();
      EXPECT_LE(tally.allowed, wait) << wait.count();
      EXPECT_LT(tally.waited, tally.allowed + test_support::lock_overrun_bound) << wait.count();
      EXPECT_EQ(read_ini_file(file), before) << wait.count();
    }
    EXPECT_GE(ini_lock_wait, 1s);
    EXPECT_LT(ini_lock_wait, 2s);
  }
  ASSERT_TRUE(write_ini_value(file, "s", "k", "2").has_value());
  EXPECT_EQ(read_ini_file(file), "; kept\n[s]\r\nk=2\r\nother=from another copy\r\n");
  // Nothing is left beside the store but its lock.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
  EXPECT_TRUE(fs::is_regular_file(dir.path / store_lock_name));
}

// The wait ends by a signal to the waiting thread. A parent may leave that
// signal ignored or blocked, and a library may take it later with a handler
// of its own, restarting or not: the wait must end on time all the same,
// and what the thread and the library had set must stay as they set it.
TEST(IniFile, TheWaitEndsOnTimeWhateverTheSignalState) {
  using namespace std::chrono_literals;
  TempDir dir;
  const fs::path file = dir.path / "ohmvsys.ini";
  const int wake = SIGRTMAX - 1;
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(wake, nullptr, &saved), 0);
  const auto handler = [](void (*f)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = f;
    action.sa_flags = flags;
    ::sigemptyset(&action.sa_mask);
    return action;
  };
  static void (*const someone_elses)(int) = [](int) {};
  const struct {
    const char* name;
    bool blocked;
    std::optional<struct sigaction> disposition;
  } cases[] = {
      {"as left by the last wait", false, std::nullopt},
      {"ignored", false, handler(SIG_IGN, 0)},
      {"left at its default", false, handler(SIG_DFL, 0)},
      {"blocked", true, std::nullopt},
      {"ignored and blocked", true, handler(SIG_IGN, 0)},
      {"taken with a restarting handler", false, handler(someone_elses, SA_RESTART)},
      {"taken with a handler that does not restart", false, handler(someone_elses, 0)},
  };
  const not_a_file::Watchdog watchdog("a wait under odd signal states", 20);
  test_support::LockHolder holder(file);
  for (const auto& c : cases) {
    if (c.disposition) {
      ASSERT_EQ(::sigaction(wake, &*c.disposition, nullptr), 0) << c.name;
    }
    sigset_t only, mask_before;
    ::sigemptyset(&only);
    ::sigaddset(&only, wake);
    ASSERT_EQ(::pthread_sigmask(c.blocked ? SIG_BLOCK : SIG_UNBLOCK, &only, &mask_before), 0);
    const LockWaitTally tally_before = lock_wait_tally();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(write_ini_value(file, "s", "k", "v", 300ms).has_value()) << c.name;
    const auto took = std::chrono::steady_clock::now() - start;
    const LockWaitTally tally = lock_wait_tally() - tally_before;
    EXPECT_EQ(tally.waits, 1) << c.name;
    EXPECT_EQ(tally.busy, 1) << c.name;
    EXPECT_GE(took, 300ms) << c.name;
    EXPECT_LT(tally.waited, tally.allowed + test_support::lock_overrun_bound) << c.name;
    sigset_t mask_after;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &mask_before, &mask_after), 0);
    EXPECT_EQ(::sigismember(&mask_after, wake), c.blocked ? 1 : 0) << c.name;
    struct sigaction now {};
    ASSERT_EQ(::sigaction(wake, nullptr, &now), 0);
    if (c.disposition && c.disposition->sa_handler == someone_elses) {
      EXPECT_EQ(now.sa_handler, someone_elses) << c.name;
    }
    ASSERT_EQ(::sigaction(wake, &saved, nullptr), 0);
  }
}

// Whatever lies under the name older copies locked beside the store, a
// store of its own or left by a copy that was killed, the lock is the same
// for every copy: a free store is written, a held one is not, and the thing
// is left as it was.
TEST(IniFile, TheLockIsTheSameWhateverLiesBesideTheStore) {
  using namespace std::chrono_literals;
  TempDir dir;
  const fs::path elsewhere = dir.path / "elsewhere.txt";
  ASSERT_TRUE(write_whole_file(elsewhere, "not ours"));
  const struct {
    const char* name;
    std::function<void(const fs::path& lock)> make;
  } cases[] = {
      {"a folder", [](const fs::path& lock) { fs::create_directories(lock); }},
      {"a link elsewhere", [&](const fs::path& lock) { fs::create_symlink(elsewhere, lock); }},
      {"a dangling link", [](const fs::path& lock) { fs::create_symlink("gone", lock); }},
      {"a pipe", [](const fs::path& lock) { ::mkfifo(lock.c_str(), 0644); }},
      {"a read-only file", [](const fs::path& lock) {
         ASSERT_TRUE(write_whole_file(lock, ""));
         ::chmod(lock.c_str(), 0444);
       }},
  };
  for (const auto& c : cases) {
    const fs::path file = dir.path / (std::string(c.name) + ".ini");
    const fs::path lock = file.string() + ".lock";
    c.make(lock);
    const fs::file_type odd = fs::symlink_status(lock).type();
    ASSERT_TRUE(write_ini_value(file, "s", "k", "1").has_value()) << c.name;
    {
      test_support::LockHolder holder(file);
      EXPECT_FALSE(write_ini_value(file, "s", "k", "2", 100ms).has_value()) << c.name;
    }
    EXPECT_EQ(read_ini_file(file), "[s]\r\nk=1\r\n") << c.name;
    EXPECT_EQ(fs::symlink_status(lock).type(), odd) << c.name;
  }
  EXPECT_EQ(read_ini_file(elsewhere), "not ours");
}

// A store write killed between naming its temporary and renaming it leaves
// the temporary beside the store; the next store write removes it. A
// document's temporaries in the same folder are no business of the store.
TEST(IniFile, AStoreWriteRemovesWhatKilledStoreWritesLeft) {
  TempDir dir;
  const fs::path file = dir.path / "ohmvsys.ini";
  const auto temporaries = [&](std::string_view prefix) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir.path))
      n += entry.path().filename().string().starts_with(prefix);
    return n;
  };
  // A copy killed once its temporary has its name, before the rename.
  ASSERT_TRUE(write_ini_value(file, "s", "k", "0").has_value());
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    file_system_calls().between_steps = [](std::string_view step) {
      if (step == "temporary written") ::raise(SIGKILL);
    };
    write_ini_value(file, "s", "k", "killed");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(temporaries(store_temporary_prefix), 1) << "the killed write left no temporary";
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=0\r\n");
  const fs::path saving = dir.path / ".save-1-1.tmp";
  const fs::path not_a_temporary = dir.path / (std::string(store_temporary_prefix) + "notes.tmp");
  ASSERT_TRUE(write_whole_file(saving, "a document being saved"));
  ASSERT_TRUE(write_whole_file(not_a_temporary, "notes"));
  ASSERT_TRUE(write_ini_value(file, "s", "k", "small").has_value());
  EXPECT_EQ(temporaries(store_temporary_prefix), 1);
  EXPECT_TRUE(fs::exists(not_a_temporary));
  EXPECT_EQ(read_ini_file(saving), "a document being saved");
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=small\r\n");
}

// A holder that lets go while the change waits: the change is made then,
// without waiting out its time. The holder lets go once the change is
// seen waiting, so that the change cannot have come too late to meet it;
// the wait it is given is long, so that only one that never saw the lock
// freed runs into it.
TEST(IniFile, AChangeGoesOnWhenTheHolderLetsGo) {
  using namespace std::chrono_literals;
  constexpr auto long_wait = 10s;
  TempDir dir;
  const fs::path file = dir.path / "ohmvsys.ini";
  const not_a_file::Watchdog watchdog("a settings lock let go", 20);
  test_support::LockHolder holder(file);
  const LockWaitTally before = lock_wait_tally();
  std::atomic<std::chrono::steady_clock::rep> let_go{0};
  std::thread letting_go([&] {
    while ((lock_wait_tally() - before).waits == 0) std::this_thread::sleep_for(1ms);
    // Into the blocking wait itself, past the first look at the lock.
    std::this_thread::sleep_for(50ms);
    holder.release();
    let_go = std::chrono::steady_clock::now().time_since_epoch().count();
  });
  const bool written = write_ini_value(file, "s", "k", "v", long_wait).has_value();
  const auto done = std::chrono::steady_clock::now();
  letting_go.join();
  const LockWaitTally tally = lock_wait_tally() - before;
  ASSERT_TRUE(written);
  EXPECT_EQ(tally.waits, 1);
  EXPECT_EQ(tally.busy, 0);
  EXPECT_LT(done - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(let_go.load())),
            long_wait / 2);
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=v\r\n");
}

// A store that is no plain file, or far too large to be one of ours, is an
// unreadable store, not an empty one (which a writer would replace): it is
// never written over, and nothing is waited for.
TEST(IniFile, AStoreThatIsNoFileIsUnreadable) {
  TempDir dir;
  const std::vector<not_a_file::Case> cases = not_a_file::not_a_store(dir.path, "[s]\r\nk=v\r\n");
  ASSERT_FALSE(cases.empty());
  for (const not_a_file::Case& c : cases) {
    const not_a_file::Watchdog watchdog("settings store " + c.name);
    const fs::file_type type = fs::symlink_status(c.path).type();
    const LockWaitTally before = lock_wait_tally();
    EXPECT_FALSE(read_ini_file(c.path).has_value()) << c.name;
    EXPECT_FALSE(read_ini_store(c.path).has_value()) << c.name;
    EXPECT_FALSE(write_ini_value(c.path, "s", "k", "w").has_value()) << c.name;
    EXPECT_EQ(fs::symlink_status(c.path).type(), type) << c.name;
    EXPECT_FALSE(fs::exists(c.path.string() + ".lock")) << c.name;
    EXPECT_EQ((lock_wait_tally() - before).waits, 0) << c.name;
  }
}

// A program of a stranger's, an account that may read the owner's store
// folder but write nothing of it, holding every lock it can take on
// anything it can open there: the folder, the folder above, and each thing
// in it (the store and its lock among them), each by flock, shared or not,
// by a read or write lock of the whole file and by one of the open file's
// own, until released. It reads the store first, as any account that may
// read it does.
class StrangerHolds {
 public:
  explicit StrangerHolds(const fs::path& folder, const fs::path& store) {
    int ready[2], done[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(done, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(done[1]);
      int report[2] = {-1, -1};  // holds taken, store read
      if (test_support::become(test_support::stranger)) {
        report[1] = read_ini_file(store).has_value() ? 1 : 0;
        std::vector<fs::path> things = {folder, folder.parent_path()};
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
          things.push_back(it->path());
        report[0] = 0;
        for (const fs::path& thing : things)
          for (const int access : {O_RDONLY, O_RDWR, O_WRONLY}) {
            const auto open_one = [&] { return ::open(thing.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); };
            if (int fd = open_one(); fd >= 0)
              report[0] += ::flock(fd, LOCK_EX | LOCK_NB) == 0 || ::flock(fd, LOCK_SH | LOCK_NB) == 0;
            for (const int command : {F_SETLK, F_OFD_SETLK}) {
              const int fd = open_one();
              if (fd < 0) continue;
              struct flock whole {};
              whole.l_whence = SEEK_SET;
              whole.l_type = access == O_RDONLY ? F_RDLCK : F_WRLCK;
              report[0] += ::fcntl(fd, command, &whole) == 0;
            }
          }
      }
      (void)!::write(ready[1], report, sizeof report);
      char c;
      (void)!::read(done[0], &c, 1);  // until the test lets go
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    done_ = done[1];
    int report[2] = {-1, -1};
    if (::read(ready[0], report, sizeof report) == sizeof report) {
      holds_ = report[0];
      read_store_ = report[1] == 1;
    }
    ::close(ready[0]);
  }
  ~StrangerHolds() {
    if (done_ >= 0) ::close(done_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  StrangerHolds(const StrangerHolds&) = delete;
  StrangerHolds& operator=(const StrangerHolds&) = delete;

  int holds() const { return holds_; }
  bool read_store() const { return read_store_; }

 private:
  pid_t pid_ = -1;
  int done_ = -1;
  int holds_ = -1;
  bool read_store_ = false;
};

// The owner's store folder is open for reading to everyone, as a umask of
// 022 leaves it. A stranger holding whatever it can there must not refuse
// or delay the owner's changes, nor root's: each is made without waiting a
// moment. Root's copy made the lock first, for the owner.
TEST(StoreLock, AnAccountThatMayOnlyReadTheStoreCannotHoldUpItsChanges) {
  using namespace std::chrono_literals;
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const fs::path folder = dir.path / "Quorvale";
  const fs::path file = folder / "ohmvsys.ini";
  fs::create_directories(folder);
  ASSERT_TRUE(write_whole_file(file, "[ohmvsys]\r\nk=0\r\n"));
  ASSERT_TRUE(test_support::give(folder, test_support::store_owner, 0755));
  ASSERT_TRUE(test_support::give(file, test_support::store_owner, 0644));
  ASSERT_TRUE(write_ini_value(file, "ohmvsys", "k", "root").has_value());
  struct stat lock {};
  EXPECT_EQ(::stat((folder / store_lock_name).c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, test_support::store_owner.uid);
  EXPECT_EQ(lock.st_mode & 0777, 0600u);

  const not_a_file::Watchdog watchdog("changes beside a stranger's locks", 20);
  const StrangerHolds stranger(folder, file);
  EXPECT_GT(stranger.holds(), 0) << "the stranger could lock nothing: the test shows nothing";
  EXPECT_TRUE(stranger.read_store());
  EXPECT_TRUE(test_support::run_as(test_support::store_owner, [&] {
    for (int i = 0; i < 20; ++i)
      if (!write_ini_value(file, "ohmvsys", "owner" + std::to_string(i), "x", 0ms)) return false;
    return true;
  })) << "the owner's changes were held up";
  EXPECT_TRUE(write_ini_value(file, "ohmvsys", "k", "root again", 0ms).has_value()) << "root's change was held up";
  const std::optional<std::string> text = read_ini_file(file);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(ini_text_value(*text, "ohmvsys", "owner19"), "x");
  EXPECT_EQ(ini_text_value(*text, "ohmvsys", "k"), "root again");
}

// A folder its owner may write and search but not read (0333, 0311) stores
// the owner's changes, the first one included, which makes the store: the
// lock is found by its name, and nothing needs the folder listed.
TEST(StoreLock, AFolderThatCannotBeReadStoresChanges) {
  // Root reads any folder: it stands in for an unprivileged owner. Any
  // other account is such an owner itself.
  const bool root = test_support::can_become_other_accounts();
  for (const mode_t mode : {0333, 0311}) {
    TempDir dir;
    const fs::path folder = dir.path / "store";
    const fs::path file = folder / "ohmvsys.ini";
    fs::create_directories(folder);
    const auto changes = [&] {
      for (const char* value : {"1", "2", "3"})
        if (!write_ini_value(file, "s", "k", value)) return false;
      return read_ini_file(file) == "[s]\r\nk=3\r\n";
    };
    if (root) {
      ASSERT_TRUE(test_support::give(folder, test_support::store_owner, mode));
      EXPECT_TRUE(test_support::run_as(test_support::store_owner, changes)) << std::oct << mode;
    } else {
      ::chmod(folder.c_str(), mode);
      EXPECT_TRUE(changes()) << std::oct << mode;
      ::chmod(folder.c_str(), 0700);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{std::string(store_lock_name), "ohmvsys.ini"})) << std::oct << mode;
  }
}

// The store may share its folder with a great many files: in portable use
// it is the program's own folder. A change never lists the folder; the
// leftover of a write killed half-way goes by its name. Listings are
// counted by the system's notice of every read of the folder.
TEST(StoreLock, AChangeDoesNotListTheFolder) {
  const TempDir dir(::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path());
  const fs::path file = dir.path / "ohmvsys.ini";
  for (int i = 0; i < 100000; ++i) {
    const int fd = ::open((dir.path / std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  ASSERT_TRUE(write_ini_value(file, "s", "k", "first").has_value());
  ASSERT_TRUE(write_whole_file(dir.path / store_temporary_name, "left by a write killed half-way"));
  const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(notices, 0);
  ASSERT_GE(::inotify_add_watch(notices, dir.path.c_str(), IN_ACCESS), 0);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(write_ini_value(file, "s", "k", std::to_string(i)).has_value());
  int listings = 0;
  alignas(inotify_event) char buffer[1 << 16];
  for (ssize_t n; (n = ::read(notices, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;) {
      const auto* notice = reinterpret_cast<const inotify_event*>(at);
      // A read of the folder itself, not of a file in it.
      listings += (notice->mask & IN_ISDIR) && notice->len == 0;
      at += sizeof(inotify_event) + notice->len;
    }
  ::close(notices);
  EXPECT_EQ(listings, 0);
  EXPECT_FALSE(fs::exists(dir.path / store_temporary_name));
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=19\r\n");
}

// Something other than a lock of the store's under the lock's name: only an
// account that may write the folder can put it there. It is never followed,
// waited on or taken as the lock: the change is refused, with the store and
// the thing as they were. A file of a stranger's there, which no writer of
// the folder could have left, or a second name of a file open to others,
// is removed by the folder's owner (here root) and the lock made again. A
// lock of the owner's that was left open to others is closed to them again
// and taken.
TEST(StoreLock, NothingOddUnderTheLocksNameIsTaken) {
  TempDir dir;
  const fs::path elsewhere = dir.path / "elsewhere.txt";
  const fs::path other_folder = dir.path / "other";
  fs::create_directories(other_folder);
  ASSERT_TRUE(write_whole_file(elsewhere, "not ours"));
  const bool root = test_support::can_become_other_accounts();
  const auto strangers = [](mode_t mode) {
    return [mode](const fs::path& lock) {
      ASSERT_TRUE(write_whole_file(lock, ""));
      ASSERT_TRUE(test_support::give(lock, test_support::stranger, mode));
    };
  };
  const struct {
    const char* name;
    std::function<void(const fs::path& lock)> make;
    bool needs_root;
    bool made_again = false;
  } cases[] = {
      {"a folder", [](const fs::path& lock) { fs::create_directories(lock); }, false},
      {"a link to a file", [&](const fs::path& lock) { fs::create_symlink(elsewhere, lock); }, false},
      {"a dangling link", [](const fs::path& lock) { fs::create_symlink(lock.string() + ".gone", lock); }, false},
      {"a link to a folder", [&](const fs::path& lock) { fs::create_symlink(other_folder, lock); }, false},
      {"a pipe", [](const fs::path& lock) { ::mkfifo(lock.c_str(), 0600); }, false},
      // Judged by its rights like any lock: open to others, it loses its
      // name here and the file keeps its bytes.
      {"a second name of a file", [&](const fs::path& lock) { fs::create_hard_link(elsewhere, lock); }, false, true},
      {"a stranger's file", strangers(0600), true, true},
      {"a stranger's file open to all", strangers(0666), true, true},
  };
  for (const auto& c : cases) {
    if (c.needs_root && !root) continue;
    const fs::path folder = dir.path / c.name;
    const fs::path file = folder / "ohmvsys.ini";
    const fs::path lock = folder / store_lock_name;
    fs::create_directories(folder);
    ASSERT_TRUE(write_whole_file(file, "[s]\r\nk=1\r\n"));
    c.make(lock);
    const fs::file_type odd = fs::symlink_status(lock).type();
    // Opening a pipe for its lock would wait for a writer for ever.
    const not_a_file::Watchdog watchdog(std::string("a store with ") + c.name + " for its lock");
    if (c.made_again) {
      EXPECT_TRUE(write_ini_value(file, "s", "k", "2").has_value()) << c.name;
      EXPECT_EQ(read_ini_file(file), "[s]\r\nk=2\r\n") << c.name;
      struct stat st {};
      ASSERT_EQ(::lstat(lock.c_str(), &st), 0) << c.name;
      EXPECT_EQ(st.st_uid, ::geteuid()) << c.name;
      EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
      continue;
    }
    EXPECT_FALSE(write_ini_value(file, "s", "k", "2").has_value()) << c.name;
    EXPECT_EQ(read_ini_file(file), "[s]\r\nk=1\r\n") << c.name;
    EXPECT_EQ(fs::symlink_status(lock).type(), odd) << c.name;
    EXPECT_FALSE(fs::exists(lock.string() + ".gone")) << c.name;
    EXPECT_TRUE(fs::is_empty(other_folder)) << c.name;
  }
  EXPECT_EQ(read_ini_file(elsewhere), "not ours");

  const fs::path file = dir.path / "open" / "ohmvsys.ini";
  const fs::path lock = file.parent_path() / store_lock_name;
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(write_whole_file(lock, ""));
  ::chmod(lock.c_str(), 0644);
  EXPECT_TRUE(write_ini_value(file, "s", "k", "2").has_value());
  EXPECT_EQ(fs::status(lock).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // A lock of root's own in the owner's folder is handed to the owner, whose
  // copies then take it as root's do.
  if (!root) return;
  ASSERT_TRUE(test_support::give(file.parent_path(), test_support::store_owner, 0755));
  ASSERT_TRUE(test_support::give(file, test_support::store_owner, 0644));
  ASSERT_TRUE(test_support::give(lock, {0, 0}, 0600));
  EXPECT_TRUE(write_ini_value(file, "s", "k", "3").has_value());
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test_support::store_owner.uid);
  EXPECT_TRUE(
      test_support::run_as(test_support::store_owner, [&] { return write_ini_value(file, "s", "k", "4").has_value(); }));
  EXPECT_EQ(read_ini_file(file), "[s]\r\nk=4\r\n");
}

}  // namespace
}  // namespace ohm
