#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/options.h"
#include "model/settings.h"
#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/lock_wait.h"
#include "../platform/lock_holder.h"
#include "../platform/not_a_file.h"
#include "../platform/other_account.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

// A private store file per test; the program's store is pointed at it.
struct TempStore {
  fs::path dir = fs::temp_directory_path() / ("ohm-settings-" + std::to_string(::getpid()) +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "ohmvsys.ini";
  explicit TempStore(bool portable = false) {
    fs::create_directories(dir);
    set_settings_file(file, portable);
  }
  ~TempStore() {
    set_settings_file({}, false);
    fs::remove_all(dir);
  }
};

struct EnvVar {
  std::string name;
  std::optional<std::string> saved;
  EnvVar(std::string n, const char* value) : name(std::move(n)) {
    if (const char* old = std::getenv(name.c_str())) saved = old;
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvVar() {
    if (saved) ::setenv(name.c_str(), saved->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

TEST(Settings, StorePlace) {
  const auto portable = choose_settings_place("/media/stick/lab", true, "/home/u/.config");
  EXPECT_EQ(portable.file, fs::path("/media/stick/lab") / gbk_to_utf8("设置信息.ifo"));
  EXPECT_EQ(portable.portable_mode, 1);
  const auto user = choose_settings_place("/usr/lib/lab", false, "/home/u/.config");
  EXPECT_EQ(user.file, fs::path("/home/u/.config/Quorvale/ohmvsys.ini"));
  EXPECT_EQ(user.portable_mode, 0);

  EnvVar home("HOME", "/home/u");
  {
    EnvVar config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(user_config_dir(), fs::path("/cfg"));
  }
  {
    EnvVar config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(user_config_dir(), fs::path("/home/u/.config"));
  }
  EnvVar config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(user_config_dir(), fs::path("/home/u/.config"));
}

TEST(Settings, ReadsDefaultsAndRoundTripsGbkText) {
  TempStore store;
  EXPECT_EQ(read_setting("XSYJBQ", "全部显示"), "全部显示");  // no file yet
  ASSERT_TRUE(write_setting("XSYJBQ", "隐藏电源"));
  ASSERT_TRUE(write_setting("XSDMB", ""));
  EXPECT_EQ(read_setting("XSYJBQ", "全部显示"), "隐藏电源");
  EXPECT_EQ(read_setting("XSDMB", "default"), "");  // stored empty text is not absent
  EXPECT_EQ(read_setting("SDTL", "default"), "default");
  EXPECT_FALSE(fs::exists(store.dir / ".hidden"));
}

// Each write syncs the file to the disk: a value already stored costs none,
// and the file stays the very one it was.
TEST(Settings, AValueAlreadyStoredIsNotWrittenAgain) {
  TempStore store;
  const int start = settings_write_count();
  ASSERT_TRUE(write_setting("SDTL", ""));  // absent until now: written
  ASSERT_TRUE(write_setting("SDTL", "Z"));
  EXPECT_EQ(settings_write_count(), start + 2);
  const fs::path file = settings_place().file;
  const auto inode = [&] {
    struct stat s {};
    return ::stat(file.c_str(), &s) == 0 ? s.st_ino : 0;
  };
  const auto before = inode();
  ASSERT_TRUE(write_setting("SDTL", "Z"));
  EXPECT_EQ(settings_write_count(), start + 2);
  EXPECT_EQ(inode(), before);
  ASSERT_TRUE(write_setting("SDTL", ""));
  EXPECT_EQ(settings_write_count(), start + 3);
  EXPECT_EQ(read_setting("SDTL", "none"), "");
}

TEST(Settings, PerUserFolderIsCreatedOnFirstWrite) {
  TempStore store;
  set_settings_file(store.dir / "Quorvale" / "ohmvsys.ini", false);
  EXPECT_TRUE(write_setting("DXCX", "T"));
  EXPECT_EQ(read_setting("DXCX", ""), "T");
}

TEST(Settings, PortableFileStaysHidden) {
  TempStore store(true);
  const fs::path file = store.dir / gbk_to_utf8("设置信息.ifo");
  set_settings_file(file, true);
  ASSERT_TRUE(write_setting("SDTL", "Z"));
  EXPECT_EQ(read_whole_file(store.dir / ".hidden"), gbk_to_utf8("设置信息.ifo") + "\n");
  // Shown again by the user, hidden again by the next write.
  fs::remove(store.dir / ".hidden");
  ASSERT_TRUE(write_setting("SDTL", ""));
  EXPECT_TRUE(fs::exists(store.dir / ".hidden"));
}

// However long a refusal waits, a held store must never keep the window
// longer than this; a wait set longer fails the tests that use it. What is
// held is the time a wait is given, which no load on the machine changes;
// how closely a wait keeps to its time is the platform's own test.
constexpr std::chrono::milliseconds wait_ceiling{2000};

// What the store's lock was waited for while `act` ran.
template <class Act>
LockWaitTally lock_waits_of(Act act) {
  const LockWaitTally before = lock_wait_tally();
  act();
  return lock_wait_tally() - before;
}

// Every command that cannot store its option tells the user, once: a command
// that stores several options shows one message for all of them.
TEST(Settings, EachRefusedCommandIsReportedOnce) {
  TempStore store;
  ScriptedDialogs script;
  // A plain file where the store's folder should be: fails even for root.
  ASSERT_TRUE(write_whole_file(store.dir / "blocker", "x"));
  const fs::path file = store.dir / "blocker" / "ohmvsys.ini";
  set_settings_file(file, false);
  EXPECT_FALSE(write_setting("DXCX", "T"));
  EXPECT_FALSE(write_setting("DXCX", "C"));
  ASSERT_EQ(script.messages.size(), 2u);
  EXPECT_EQ(script.messages[0].text, "设置无法保存：" + utf8_to_gbk(file.string()));
  EXPECT_EQ(script.messages[0].title, "提示");
  {
    const SettingsCommand command;
    EXPECT_FALSE(write_setting("SDTL", "Z"));
    EXPECT_FALSE(write_setting("BXSZH", "Z"));
  }
  EXPECT_EQ(script.messages.size(), 3u);
  EXPECT_FALSE(write_setting("SDTL", ""));
  EXPECT_EQ(script.messages.size(), 4u);
  EXPECT_FALSE(fs::exists(file));
  // Not saved, but not forgotten in this run either.
  EXPECT_EQ(read_setting("DXCX", "none"), "C");
  EXPECT_EQ(read_setting("BXSZH", "none"), "Z");
}

// Another copy of the program holds the store's lock and does not let go
// (stopped in a debugger, say). A change waits for it a second or so, never
// past the ceiling, is refused as a store that cannot be written is, and
// stays in force; within one command the changes after a refusal do not
// wait again, and a repair does not wait at all. Once the holder lets go,
// the next change takes every one of them into the file with what was
// there.
TEST(Settings, AStoreHeldByAnotherCopyRefusesWithinTheBoundAndLosesNothing) {
  using namespace std::chrono_literals;
  TempStore store;
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nDXCX=T\r\nOTHER=from another copy\r\n"));
  ASSERT_EQ(read_setting("DXCX", ""), "T");
  const std::string before = *read_whole_file(store.file);
  ScriptedDialogs script;
  {
    const not_a_file::Watchdog watchdog("a held settings store", 10);
    test_support::LockHolder holder(store.file);
    const LockWaitTally change = lock_waits_of([] { EXPECT_FALSE(write_setting("DXCX", "C")); });
    EXPECT_EQ(change.waits, 1);
    EXPECT_EQ(change.busy, 1);
    EXPECT_GE(change.waited, 1s);
    EXPECT_LT(change.allowed, wait_ceiling);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "设置无法保存：" + utf8_to_gbk(store.file.string()));
    EXPECT_EQ(read_setting("DXCX", ""), "C");

    const LockWaitTally command = lock_waits_of([] {
      const SettingsCommand command;
      EXPECT_FALSE(write_setting("SDTL", "Z"));
      EXPECT_FALSE(write_setting("SHBBY", "Z"));
    });
    EXPECT_EQ(command.busy, 2);
    EXPECT_EQ(command.waits, 1);
    const LockWaitTally repair = lock_waits_of([] { repair_setting("XSYJBQ", "全部显示"); });
    EXPECT_EQ(repair.busy, 1);
    EXPECT_EQ(repair.waits, 0);
    EXPECT_EQ(script.messages.size(), 2u);
    EXPECT_EQ(read_whole_file(store.file), before);
  }
  ASSERT_TRUE(write_setting("BZQBS", "2"));
  EXPECT_EQ(script.messages.size(), 2u);
  const std::optional<std::string> after = read_whole_file(store.file);
  ASSERT_TRUE(after.has_value());
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"DXCX", "C"}, {"OTHER", "from another copy"}, {"SDTL", "Z"}, {"SHBBY", "Z"}, {"XSYJBQ", "全部显示"},
           {"BZQBS", "2"}})
    EXPECT_EQ(ini_text_value(*after, "ohmvsys", key), value) << key;
  EXPECT_FALSE(fs::exists(store.file.string() + ".lock"));
}

// A change refused while another copy held the store goes with our next
// change only where the key still holds what it held at the refusal: a
// value the other copy stored meanwhile is newer and stays, and is what we
// read from then on. An untouched key takes our change as before.
TEST(Settings, ACarriedChangeNeverPutsAnOldValueBack) {
  TempStore store;
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nK1=old\r\nK2=old\r\n"));
  ScriptedDialogs script;
  {
    test_support::LockHolder holder(store.file);
    const SettingsCommand command;
    EXPECT_FALSE(write_setting("K1", "ours"));
    EXPECT_FALSE(write_setting("K2", "ours"));
    EXPECT_FALSE(write_setting("K3", "ours"));
  }
  EXPECT_EQ(read_setting("K1", ""), "ours");
  // Another copy stores K1 and K3 after the holder let go.
  const IniEntry theirs[] = {{"K1", "theirs"}, {"K3", "theirs"}};
  ASSERT_TRUE(write_ini_values(store.file, "ohmvsys", theirs).has_value());
  ASSERT_TRUE(write_setting("UNRELATED", "1"));
  const std::optional<std::string> text = read_whole_file(store.file);
  ASSERT_TRUE(text.has_value());
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"K1", "theirs"}, {"K2", "ours"}, {"K3", "theirs"}, {"UNRELATED", "1"}}) {
    EXPECT_EQ(ini_text_value(*text, "ohmvsys", key), value) << key;
    EXPECT_EQ(read_setting(key, ""), value) << key;
  }
  EXPECT_EQ(script.messages.size(), 1u);
}

// What the store still refuses when the program ends gets one more try,
// and the user hears of it when that fails too; saved then, nothing is
// said.
TEST(Settings, UnsavedChangesGetALastTryAtTheEnd) {
  TempStore store;
  ScriptedDialogs script;
  EXPECT_TRUE(save_unsaved_settings());
  EXPECT_TRUE(script.messages.empty());
  {
    test_support::LockHolder holder(store.file);
    EXPECT_FALSE(write_setting("DXCX", "T"));
    ASSERT_EQ(script.messages.size(), 1u);
    const LockWaitTally last_try = lock_waits_of([] { EXPECT_FALSE(save_unsaved_settings()); });
    EXPECT_EQ(last_try.waits, 1);
    EXPECT_EQ(last_try.busy, 1);
    EXPECT_LT(last_try.allowed, wait_ceiling);
    ASSERT_EQ(script.messages.size(), 2u);
    EXPECT_EQ(script.messages[1].text, "设置无法保存：" + utf8_to_gbk(store.file.string()));
  }
  EXPECT_TRUE(save_unsaved_settings());
  EXPECT_EQ(script.messages.size(), 2u);
  EXPECT_EQ(read_whole_file(store.file), "[ohmvsys]\r\nDXCX=T\r\n");
}

// Copies of the program started as another program (a desktop launcher, a
// shell, a script run as root) would start them: as another user, and with
// the wait's signal ignored or blocked, both of which a parent passes on.
struct CopyStart {
  enum class Signal { as_is, ignored, blocked } signal = Signal::as_is;
  std::optional<uid_t> user;  // run as this user (and its group)
  std::optional<gid_t> group;
  // Where given, the copy starts writing once this pipe is closed, so
  // that copies started one after another write at once.
  int start_gate = -1;
};

struct CopyResult {
  bool ran = false;
  int refused = -1;
  int messages = -1;
  double longest_allowed = -1;  // the longest time a wait for the lock was given, in seconds
  double longest_overrun = -1;  // and the furthest a wait ran past its time
  int last_try_failed = -1;
};

// The writer as another account can run it. The build folder may lie
// where only root may enter (a clone in root's home, a folder made by
// mktemp -d): a copy of the writer then goes into a scratch folder every
// account may enter, on a file system that lets programs run from it. Made
// once for the test program, removed when it ends.
class ReachableWriter {
 public:
  ReachableWriter() {
    for (const fs::path& root : {fs::path("/dev/shm"), fs::temp_directory_path(), fs::path("/var/tmp")}) {
      struct statvfs mount {};
      struct stat st {};
      // A folder everyone may enter and write, with programs allowed.
      if (::statvfs(root.c_str(), &mount) != 0 || (mount.f_flag & ST_NOEXEC) != 0 || ::stat(root.c_str(), &st) != 0 ||
          (st.st_mode & S_IXOTH) == 0)
        continue;
      const fs::path folder = root / ("ohm-writer-" + std::to_string(::getpid()));
      std::error_code ec;
      fs::remove_all(folder, ec);
      if (::mkdir(folder.c_str(), 0755) != 0 || ::chmod(folder.c_str(), 0755) != 0) continue;
      const fs::path copy = folder / "settings_writer";
      if (!fs::copy_file(OHM_SETTINGS_WRITER, copy, ec) || ::chmod(copy.c_str(), 0755) != 0) {
        fs::remove_all(folder, ec);
        continue;
      }
      folder_ = folder;
      path_ = copy.string();
      return;
    }
  }
  ~ReachableWriter() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  // Where none could be made, the writer where it was built.
  const char* path() const { return path_.empty() ? OHM_SETTINGS_WRITER : path_.c_str(); }

 private:
  fs::path folder_;
  std::string path_;
};

const char* writer_for_other_accounts() {
  static const ReachableWriter writer;
  return writer.path();
}

class RunningCopy {
 public:
  RunningCopy(const fs::path& store, int copy, int writes, const CopyStart& how) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    const char* writer = how.user ? writer_for_other_accounts() : OHM_SETTINGS_WRITER;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      if (how.start_gate >= 0) ::dup2(how.start_gate, 0);
      const int wake = SIGRTMAX - 1;
      sigset_t mask;
      ::sigemptyset(&mask);
      if (how.signal == CopyStart::Signal::blocked) ::sigaddset(&mask, wake);
      ::sigprocmask(SIG_SETMASK, &mask, nullptr);
      ::signal(wake, how.signal == CopyStart::Signal::ignored ? SIG_IGN : SIG_DFL);
      // Root's supplementary groups do not go with it to another user.
      if (how.user && ::setgroups(0, nullptr) != 0) ::_exit(126);
      if (how.group && ::setgid(*how.group) != 0) ::_exit(126);
      if (how.user && ::setuid(*how.user) != 0) ::_exit(126);
      const std::string copy_text = std::to_string(copy), writes_text = std::to_string(writes);
      ::execl(writer, "settings_writer", store.c_str(), copy_text.c_str(), writes_text.c_str(),
              how.start_gate >= 0 ? "gated" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  ~RunningCopy() { finish(); }
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Until a gated copy has started and waits at its gate.
  bool wait_ready() {
    for (char c = 0; c != '\n';)
      if (::read(out_, &c, 1) != 1) return false;
    return true;
  }

  CopyResult finish() {
    if (pid_ <= 0) return result_;
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) != 0;)
      if (n > 0) said.append(buffer, static_cast<size_t>(n));
      else if (errno != EINTR) break;
    ::close(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    result_.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                  std::sscanf(said.c_str(), "refused %d messages %d allowed %lf overrun %lf last-try-failed %d",
                              &result_.refused, &result_.messages, &result_.longest_allowed,
                              &result_.longest_overrun, &result_.last_try_failed) == 5;
    return result_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  CopyResult result_;
};

// Whoever the copies run as and whatever their signals, a copy that meets
// the store held by another waits a second or so and then is refused, with
// one message: each wait is given its time and ends with it.
TEST(Settings, AHeldStoreEndsTheWaitWithinTheBoundWhateverSignalStateACopyInherits) {
  TempStore store;
  test_support::LockHolder holder(store.file);
  const not_a_file::Watchdog watchdog("copies waiting for a held store", 10);
  const CopyStart::Signal states[] = {CopyStart::Signal::as_is, CopyStart::Signal::ignored,
                                      CopyStart::Signal::blocked};
  std::vector<std::unique_ptr<RunningCopy>> copies;
  for (int i = 0; i < 3; ++i) {
    CopyStart how;
    how.signal = states[i];
    copies.push_back(std::make_unique<RunningCopy>(store.file, i, 1, how));
  }
  for (int i = 0; i < 3; ++i) {
    const CopyResult r = copies[i]->finish();
    ASSERT_TRUE(r.ran) << i;
    // The write and the last try at the end: each refused, each told.
    EXPECT_EQ(r.refused, 1) << i;
    EXPECT_EQ(r.last_try_failed, 1) << i;
    EXPECT_EQ(r.messages, 2) << i;
    EXPECT_GE(r.longest_allowed, 1.0) << i;
    EXPECT_LT(r.longest_allowed, std::chrono::duration<double>(wait_ceiling).count()) << i;
    EXPECT_GE(r.longest_overrun, 0.0) << i;
    EXPECT_LT(r.longest_overrun, std::chrono::duration<double>(test_support::lock_overrun_bound).count()) << i;
  }
  EXPECT_FALSE(fs::exists(store.file));
}

// A scratch folder on a file system kept in memory where there is one: the
// copies below sync hundreds of writes, which a disk makes slow.
fs::path scratch_root() {
  std::error_code ec;
  if (::access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// What other programs, or copies of ours that were killed, may have left
// under the name beside the store that older copies used as their lock.
// None of it may decide whether a copy takes the lock: with four copies
// writing at once, two as another user where that can be tried, no write
// is lost, none is refused, and the store stays whole.
TEST(Settings, CopiesWritingAtOnceLoseNothingWhateverLiesBesideTheStore) {
  const passwd* nobody = ::getuid() == 0 ? ::getpwnam("nobody") : nullptr;
  const fs::path root = scratch_root() / ("ohm-copies-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  // Elsewhere, on another file system where the scratch is in memory.
  const fs::path elsewhere = fs::temp_directory_path() / ("ohm-elsewhere-" + std::to_string(::getpid()));
  ASSERT_TRUE(write_whole_file(elsewhere, "not ours"));
  struct Case {
    const char* name;
    std::function<void(const fs::path& lock)> make;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}},
      {"a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }},
      {"a link elsewhere", [&](const fs::path& lock) { fs::create_symlink(elsewhere, lock); }},
      {"a dangling link", [](const fs::path& lock) { fs::create_symlink(lock.string() + ".gone", lock); }},
      {"a pipe", [](const fs::path& lock) { ::mkfifo(lock.c_str(), 0644); }},
      // Left by a copy run as root: the copies of the other user cannot
      // open it for writing.
      {"another user's file", [](const fs::path& lock) {
         ASSERT_TRUE(write_whole_file(lock, ""));
         ::chmod(lock.c_str(), 0644);
       }},
  };
  constexpr int copies = 4, writes = 200;
  for (const Case& c : cases) {
    const fs::path dir = root / c.name;
    const fs::path file = dir / "ohmvsys.ini";
    fs::create_directories(dir);
    ASSERT_TRUE(write_whole_file(file, "[ohmvsys]\r\n"));
    if (nobody) {
      ASSERT_EQ(::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    c.make(fs::path(file.string() + ".lock"));
    const fs::file_type odd = fs::symlink_status(file.string() + ".lock").type();
    const not_a_file::Watchdog watchdog(std::string("copies writing beside ") + c.name, 30);
    std::vector<std::unique_ptr<RunningCopy>> running;
    for (int copy = 0; copy < copies; ++copy) {
      CopyStart how;
      how.signal = static_cast<CopyStart::Signal>(copy % 3);
      if (nobody && copy % 2 == 1) {
        how.user = nobody->pw_uid;
        how.group = nobody->pw_gid;
      }
      running.push_back(std::make_unique<RunningCopy>(file, copy, writes, how));
    }
    for (int copy = 0; copy < copies; ++copy) {
      const CopyResult r = running[copy]->finish();
      ASSERT_TRUE(r.ran) << c.name << " copy " << copy;
      EXPECT_EQ(r.refused, 0) << c.name << " copy " << copy;
      // One message for each refused command, and one for a failed last try.
      EXPECT_EQ(r.messages, r.refused + r.last_try_failed) << c.name << " copy " << copy;
    }
    const std::optional<std::string> text = read_ini_file(file);
    ASSERT_TRUE(text.has_value()) << c.name;
    const IniSection section = ini_section(*text, "ohmvsys");
    int lost = 0;
    for (int copy = 0; copy < copies; ++copy)
      for (int i = 0; i < writes; ++i) {
        std::string key("C");
        key.append(std::to_string(copy)).append("N").append(std::to_string(i));
        if (ini_section_value(section, key) != std::to_string(i)) ++lost;
      }
    EXPECT_EQ(lost, 0) << c.name;
    EXPECT_EQ(section.entries.size(), size_t{copies * writes}) << c.name;
    // Left alone, and nothing else left behind but the store's own lock.
    EXPECT_EQ(fs::symlink_status(file.string() + ".lock").type(), odd) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              odd == fs::file_type::not_found ? 2 : 3)
        << c.name;
  }
  EXPECT_EQ(read_whole_file(elsewhere), "not ours");
  fs::remove(elsewhere);
  fs::remove_all(root);
}

// The copies of the tests below, each writing its own keys `writes` times
// into the store at `real`, some by other paths to it: nothing is lost, at
// most one change in a hundred is refused (and then carried into a later
// write, the last try at the end included), the store stays whole, and the
// folder holds the store and its lock, no temporary.
struct Copy {
  fs::path path;
  CopyStart how;
};

void expect_copies_lose_nothing(const char* what, const fs::path& real, const std::vector<Copy>& copies,
                                int writes) {
  const not_a_file::Watchdog watchdog(std::string("copies writing ") + what, 60);
  int gate[2];
  ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<RunningCopy>> running;
  for (size_t copy = 0; copy < copies.size(); ++copy) {
    CopyStart how = copies[copy].how;
    how.start_gate = gate[0];
    running.push_back(std::make_unique<RunningCopy>(copies[copy].path, static_cast<int>(copy), writes, how));
  }
  bool all_ready = true;
  for (const auto& copy : running) all_ready = copy->wait_ready() && all_ready;
  ::close(gate[0]);
  ::close(gate[1]);
  ASSERT_TRUE(all_ready) << what;
  int refused = 0;
  for (size_t copy = 0; copy < copies.size(); ++copy) {
    const CopyResult r = running[copy]->finish();
    ASSERT_TRUE(r.ran) << what << " copy " << copy;
    refused += r.refused;
    EXPECT_EQ(r.last_try_failed, 0) << what << " copy " << copy;
    EXPECT_EQ(r.messages, r.refused) << what << " copy " << copy;
  }
  EXPECT_LE(refused * 100, static_cast<int>(copies.size()) * writes) << what;
  const std::optional<std::string> text = read_ini_file(real);
  ASSERT_TRUE(text.has_value()) << what;
  const IniSection section = ini_section(*text, "ohmvsys");
  int lost = 0;
  for (size_t copy = 0; copy < copies.size(); ++copy)
    for (int i = 0; i < writes; ++i) {
      std::string key("C");
      key.append(std::to_string(copy)).append("N").append(std::to_string(i));
      if (ini_section_value(section, key) != std::to_string(i)) ++lost;
    }
  EXPECT_EQ(lost, 0) << what;
  EXPECT_EQ(section.entries.size(), copies.size() * writes) << what;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(real.parent_path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(store_lock_name), real.filename()})) << what;
}

// Copies that reach the store by different paths, one by the store's own
// and one through a link to the file, a linked folder or (where the tests
// may mount) a bind mount of the folder, take the same lock and write in
// the same folder: neither loses the other's changes nor removes the
// other's temporary while it writes.
TEST(Settings, CopiesReachingTheStoreByDifferentPathsLoseNothing) {
  const fs::path root = scratch_root() / ("ohm-linked-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path real_folder = root / "real";
  const fs::path real = real_folder / "ohmvsys.ini";
  fs::create_directories(real_folder);
  const struct {
    const char* name;
    std::function<fs::path()> link;  // another path to the store
  } cases[] = {
      {"through a link to the file",
       [&] {
         fs::create_directories(root / "links");
         fs::create_symlink(real, root / "links" / "ohmvsys.ini");
         return root / "links" / "ohmvsys.ini";
       }},
      {"through a linked folder",
       [&] {
         fs::create_directory_symlink(real_folder, root / "linked");
         return root / "linked" / "ohmvsys.ini";
       }},
      {"through a bind mount",
       [&] {
         fs::create_directories(root / "bound");
         if (::mount(real_folder.c_str(), (root / "bound").c_str(), nullptr, MS_BIND, nullptr) != 0) return fs::path();
         return root / "bound" / "ohmvsys.ini";
       }},
  };
  for (const auto& c : cases) {
    fs::remove_all(real_folder);
    fs::create_directories(real_folder);
    ASSERT_TRUE(write_whole_file(real, "[ohmvsys]\r\n"));
    const fs::path other = c.link();
    if (other.empty()) {
      std::printf("not tried %s: this account may not mount\n", c.name);
      continue;
    }
    expect_copies_lose_nothing(c.name, real, {{real, {}}, {other, {}}}, 200);
  }
  ::umount2((root / "bound").c_str(), MNT_DETACH);
  fs::remove_all(root);
}

// The user's store, written at once by two copies of the user's and two of
// root's (started with the user's home, as a command run as root may be),
// some by the store's path, some through a link to the file or a linked
// folder. Root's copy makes the lock, for the user; every copy takes that
// one.
TEST(Settings, CopiesOfRootAndOfTheUserByEveryPathLoseNothing) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  const fs::path root = scratch_root() / ("ohm-accounts-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path home = root / "home";
  const fs::path folder = home / ".config" / "Quorvale";
  const fs::path real = folder / "ohmvsys.ini";
  fs::create_directories(folder);
  ASSERT_TRUE(write_whole_file(real, "[ohmvsys]\r\n"));
  for (const fs::path& mine : {home, home / ".config", folder, real})
    ASSERT_TRUE(test_support::give(mine, user, fs::is_directory(mine) ? 0755 : 0644));
  fs::create_directories(root / "links");
  fs::create_symlink(real, root / "links" / "ohmvsys.ini");
  fs::create_directory_symlink(folder, root / "linked");
  fs::create_directory_symlink(folder, home / "quorvale");
  ASSERT_EQ(::lchown((home / "quorvale").c_str(), user.uid, user.gid), 0);
  // A change of nothing: the lock is made and taken, the store left alone.
  ASSERT_TRUE(write_ini_values(root / "linked" / "ohmvsys.ini", "ohmvsys", {}).has_value());
  struct stat st {};
  ASSERT_EQ(::stat((folder / store_lock_name).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user.uid);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CopyStart as_user;
  as_user.user = user.uid;
  as_user.group = user.gid;
  expect_copies_lose_nothing("as root and as the user", real,
                             {{root / "links" / "ohmvsys.ini", {}},
                              {home / "quorvale" / "ohmvsys.ini", as_user},
                              {root / "linked" / "ohmvsys.ini", {}},
                              {real, as_user}},
                             200);
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user.uid);
  fs::remove_all(root);
}

// The desktop's convention for the folders a program makes for its
// settings: open to the user alone, whatever the umask leaves others.
TEST(Settings, ANewStoreFolderIsOpenToItsOwnerAlone) {
  TempStore store;
  const mode_t umask_before = ::umask(022);
  set_settings_file(store.dir / "config" / "Quorvale" / "ohmvsys.ini", false);
  EXPECT_TRUE(write_setting("DXCX", "T"));
  ::umask(umask_before);
  for (const fs::path& made : {store.dir / "config", store.dir / "config" / "Quorvale"})
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
  // A folder already there is left as it was.
  EXPECT_EQ(fs::status(store.dir).permissions() & fs::perms::others_read, fs::perms::others_read);
}

// Root's copy started with a user's home, where the user's ".config" is a
// link to another disk: root refuses the change with the usual message and
// makes nothing where the link leads, while the user's own copy saves
// through it, in folders of its own that it made.
TEST(Settings, RootWithAUsersHomeSavesNothingThroughTheUsersLink) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  TempStore store;
  ScriptedDialogs script;
  const fs::path home = store.dir / "home";
  const fs::path disk = store.dir / "disk" / "config";
  fs::create_directories(home);
  fs::create_directories(disk);
  for (const fs::path& mine : {home, disk.parent_path(), disk}) ASSERT_TRUE(test_support::give(mine, user, 0755));
  fs::create_directory_symlink(disk, home / ".config");
  ASSERT_EQ(::lchown((home / ".config").c_str(), user.uid, user.gid), 0);
  const fs::path file = choose_settings_place("/usr/lib/lab", false, home / ".config").file;
  set_settings_file(file, false);

  EXPECT_FALSE(write_setting("DXCX", "T"));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "设置无法保存：" + utf8_to_gbk(file.string()));
  EXPECT_TRUE(fs::is_empty(disk)) << "root made something through the user's link";

  EXPECT_TRUE(test_support::run_as(user, [] { return write_setting("DXCX", "C"); }));
  const fs::path real = disk / "Quorvale" / "ohmvsys.ini";
  EXPECT_EQ(read_ini_file(real), "[ohmvsys]\r\nDXCX=C\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user.uid);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Root's copy makes the folders missing in a user's home as the user: it
// takes the user's identity for the file system (this thread's alone) for
// that one step, and gives it back however the step ends. In a home the
// user may not write, nothing is made, though root could make it, and the
// change is refused with the usual message; in one it may, the folders are
// the user's. Either way the copy is root again afterwards: what it makes
// next in a folder of root's alone is root's.
TEST(Settings, RootWithAUsersHomeMakesItsFoldersAsTheUserAndIsRootAgainAfter) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  TempStore store;
  const fs::path roots = store.dir / "root's";
  fs::create_directories(roots);
  ASSERT_EQ(::chown(roots.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(roots.c_str(), 0700), 0);
  const struct {
    const char* what;
    mode_t home;
    bool saves;
  } cases[] = {{"a home the user may not write (0555)", 0555, false}, {"a home the user may write (0755)", 0755, true}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", .config missing");
    const std::string n = std::to_string(number++);
    const fs::path home = store.dir / ("home" + n);
    fs::create_directories(home);
    ASSERT_TRUE(test_support::give(home, user, c.home));
    const fs::path file = choose_settings_place("/usr/lib/lab", false, home / ".config").file;
    set_settings_file(file, false);
    ScriptedDialogs script;
    EXPECT_EQ(write_setting("DXCX", "T"), c.saves);
    EXPECT_EQ(script.messages.size(), c.saves ? 0u : 1u);
    const int fs_user = ::setfsuid(static_cast<uid_t>(-1)), fs_group = ::setfsgid(static_cast<gid_t>(-1));
    EXPECT_EQ(fs_user, static_cast<int>(::geteuid())) << "the file system's user was not given back";
    EXPECT_EQ(fs_group, static_cast<int>(::getegid())) << "the file system's group was not given back";
    const fs::path mine = roots / ("after " + n);
    EXPECT_TRUE(write_whole_file(mine, "root's"));
    struct stat st {};
    if (::lstat(mine.c_str(), &st) == 0) {
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_gid, 0u);
    }
    // Whatever the above found, the tests after this one run as root.
    ::setfsuid(::geteuid());
    ::setfsgid(::getegid());
    if (!c.saves) {
      EXPECT_TRUE(fs::is_empty(home)) << "root made something where the user may not";
      continue;
    }
    EXPECT_EQ(read_ini_file(file), "[ohmvsys]\r\nDXCX=T\r\n");
    for (const fs::path& made : {home / ".config", file.parent_path()}) {
      ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
      EXPECT_EQ(st.st_uid, user.uid) << made;
      EXPECT_EQ(st.st_gid, user.gid) << made;
      EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }
  }
  set_settings_file({}, false);
}

// Every entry under `top` as root reads it without following a link: kind
// and rights, owner, and a file's bytes or where a link leads.
std::map<std::string, std::string> entries_under(const fs::path& top) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    char rights[48];
    std::snprintf(rights, sizeof rights, "%o %u:%u", static_cast<unsigned>(st.st_mode),
                  static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid));
    std::string seen = rights;
    if (S_ISLNK(st.st_mode)) seen += " -> " + fs::read_symlink(entry.path()).string();
    else if (S_ISREG(st.st_mode)) seen += " " + read_whole_file(entry.path()).value_or("(unreadable)");
    entries[entry.path().lexically_relative(top).string()] = seen;
  }
  return entries;
}

// The administrator once left links in the user's project folder, as
// `sudo ln -s` leaves them, root's: one to a file of root's, one to a
// folder of root's. The user may rename them onto the store's name or the
// store's folder's name in its own ".config", since a rename needs no
// ownership of what it moves. Root's copy started with the user's home
// must not take them for links root chose there: the change is refused
// with the usual message, and root's file keeps its bytes, with no lock or
// store made in root's folder.
TEST(Settings, RootWithAUsersHomeTakesNoLinkOfRootsTheUserMoved) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  TempStore store;
  const fs::path home = store.dir / "home", project = home / "project", config = home / ".config";
  const fs::path roots = store.dir / "root";
  const struct {
    const char* what;
    const char* link;  // in the project folder
    fs::path onto;
  } cases[] = {
      {"a link to root's file moved onto the store's name", "notes.ini", config / "Quorvale" / "ohmvsys.ini"},
      {"a link to root's folder moved onto the store's folder's name", "profile", config / "Quorvale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::remove_all(roots);
    fs::create_directories(roots / "profile");
    for (const fs::path& mine : {roots, roots / "profile"}) ::chmod(mine.c_str(), 0700);
    for (const fs::path& file : {roots / "notes.ini", roots / "profile" / "ohmvsys.ini"}) {
      ASSERT_TRUE(write_whole_file(file, "[ohmvsys]\r\nDXCX=root's\r\n"));
      ::chmod(file.c_str(), 0600);
    }
    fs::create_directories(project);
    fs::create_directories(config);
    for (const fs::path& mine : {home, project, config}) ASSERT_TRUE(test_support::give(mine, user, 0755));
    if (c.onto.filename() == "ohmvsys.ini") {
      fs::create_directories(c.onto.parent_path());
      ASSERT_TRUE(test_support::give(c.onto.parent_path(), user, 0700));
    }
    fs::create_symlink(roots / "notes.ini", project / "notes.ini");
    fs::create_directory_symlink(roots / "profile", project / "profile");
    ASSERT_TRUE(test_support::run_as(user, [&] { return ::rename((project / c.link).c_str(), c.onto.c_str()) == 0; }));
    const fs::path file = choose_settings_place("/usr/lib/lab", false, config).file;
    set_settings_file(file, false);
    const auto roots_before = entries_under(roots);
    ScriptedDialogs script;

    EXPECT_FALSE(write_setting("DXCX", "T"));
    EXPECT_EQ(script.messages.size(), 1u);
    if (!script.messages.empty()) {
      EXPECT_EQ(script.messages[0].text, "设置无法保存：" + utf8_to_gbk(file.string()));
    }
    EXPECT_EQ(entries_under(roots), roots_before) << "root's copy saved through a link of root's the user moved";
    struct stat moved {};
    ASSERT_EQ(::lstat(c.onto.c_str(), &moved), 0);
    EXPECT_TRUE(S_ISLNK(moved.st_mode)) << "the moved link was replaced";
  }
}

// Whether anything in `folder` is opened while `work` runs.
bool opens_in(const fs::path& folder, const std::function<void()>& work) {
  const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const bool watching = notices >= 0 && ::inotify_add_watch(notices, folder.c_str(), IN_OPEN | IN_ACCESS) >= 0;
  work();
  char buffer[4096];
  const bool opened = !watching || ::read(notices, buffer, sizeof buffer) > 0;
  if (notices >= 0) ::close(notices);
  return opened;
}

// The store is read only where a change of it would be saved. Root's copy
// started with a user's home meets links there that the user may have put:
// the user's own link to a file of root's under the store's name, and
// root's link in the home standing for ".config" (an administrator's shared
// profile, or a link of root's the user moved there). Root's copy starts
// with the defaults without opening the file either leads to, and its
// refused change weighs nothing read there; the user's copy reads through
// both, as its saves go through them.
TEST(Settings, RootWithAUsersHomeReadsNothingThroughALinkNoSaveFollows) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  TempStore store;
  const fs::path home = store.dir / "home", roots = store.dir / "root's";
  const struct {
    const char* what;
    bool config_linked;  // root's link as ".config", else the user's link as the store
  } cases[] = {
      {"the user's link to root's file as the store", false},
      {"root's link to a profile folder as ~/.config", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::remove_all(roots);
    // Root's files, open for every account to read.
    const fs::path profile = roots / "profile", roots_store = profile / "Quorvale" / "ohmvsys.ini";
    fs::create_directories(roots_store.parent_path());
    ASSERT_TRUE(write_whole_file(roots_store, "[ohmvsys]\r\nDXCX=C\r\n"));
    fs::create_directories(home);
    ASSERT_TRUE(test_support::give(home, user, 0755));
    if (c.config_linked) {
      fs::create_directory_symlink(profile, home / ".config");
    } else {
      fs::create_directories(home / ".config" / "Quorvale");
      for (const fs::path& mine : {home / ".config", home / ".config" / "Quorvale"})
        ASSERT_TRUE(test_support::give(mine, user, 0700));
      const fs::path link = home / ".config" / "Quorvale" / "ohmvsys.ini";
      fs::create_symlink(roots_store, link);
      ASSERT_EQ(::lchown(link.c_str(), user.uid, user.gid), 0);
    }
    const fs::path file = choose_settings_place("/usr/lib/lab", false, home / ".config").file;
    const auto roots_before = entries_under(roots);
    ScriptedDialogs script;

    set_settings_file(file, false);
    std::string read;
    bool saved = true;
    EXPECT_FALSE(opens_in(roots_store.parent_path(), [&] { read = read_setting("DXCX", "none"); }))
        << "root's copy opened root's file to read its options";
    EXPECT_EQ(read, "none");
    EXPECT_FALSE(opens_in(roots_store.parent_path(), [&] { saved = write_setting("DXCX", "T"); }))
        << "root's copy opened root's file to weigh its refused change";
    EXPECT_FALSE(saved);
    EXPECT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(entries_under(roots), roots_before);

    EXPECT_TRUE(test_support::run_as(user, [&] {
      set_settings_file(file, false);
      return read_setting("DXCX", "none") == "C";
    })) << "the user's copy did not read through the link";
    set_settings_file({}, false);
  }
}

// The user may swap what lies in its own home while root's copy, started
// with that home, reads its options: the store for a link to a file of
// root's, or the store's folder for a link to a folder of root's, once the
// walk has found the folder and before the store in it is read. The read
// must go on in the folder the walk holds, by the name alone and never
// through a link, or root's copy takes a file the user may not read for its
// options. The user's plain store is there until the swap, so that without
// it root's copy reads the user's value: the swap is what the read meets.
TEST(Settings, RootWithAUsersHomeReadsNothingOfRootsTheUserSwapsInOnceTheFolderIsFound) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  TempStore store;
  const fs::path home = store.dir / "home", roots = store.dir / "root's";
  const fs::path file = choose_settings_place("/usr/lib/lab", false, home / ".config").file;
  const fs::path folder = file.parent_path();
  const struct {
    const char* what;
    bool folder_swapped;  // else the store itself
  } cases[] = {
      {"the store swapped for the user's link to root's file", false},
      {"the store's folder swapped for the user's link to a folder of root's", true},
  };
  struct HookPutBack {
    ~HookPutBack() {
      file_system_calls().between_steps = nullptr;
      set_settings_file({}, false);
    }
  } put_back;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::remove_all(roots);
    // Root's own, open to root alone: a file, and a folder holding one under
    // the store's name.
    const fs::path roots_profile = roots / "profile";
    fs::create_directories(roots_profile);
    for (const fs::path& mine : {roots, roots_profile}) ASSERT_EQ(::chmod(mine.c_str(), 0700), 0);
    for (const fs::path& mine : {roots / "notes.ini", roots_profile / file.filename()}) {
      ASSERT_TRUE(write_whole_file(mine, "[ohmvsys]\r\nDXCX=root-only\r\n"));
      ASSERT_EQ(::chmod(mine.c_str(), 0600), 0);
    }
    const fs::path target = c.folder_swapped ? roots_profile : roots / "notes.ini";
    const fs::path watched = c.folder_swapped ? roots_profile : roots;
    // The user's home, with a plain store of the user's in it.
    fs::create_directories(folder);
    ASSERT_TRUE(test_support::give(home, user, 0755));
    for (const fs::path& mine : {home / ".config", folder}) ASSERT_TRUE(test_support::give(mine, user, 0700));
    ASSERT_TRUE(write_whole_file(file, "[ohmvsys]\r\nDXCX=C\r\n"));
    ASSERT_TRUE(test_support::give(file, user, 0600));

    // How many folders the read's walk reports found: the swap comes after
    // the last of them, just before the store is read.
    int found = 0;
    file_system_calls().between_steps = [&](std::string_view step) { found += step == "folder opened"; };
    set_settings_file(file, false);
    EXPECT_EQ(read_setting("DXCX", "none"), "C") << "root's copy did not read the user's plain store";
    ASSERT_GT(found, 0) << "the read reported no folder found";

    int seen = 0;
    bool swapped = false;
    file_system_calls().between_steps = [&](std::string_view step) {
      if (step != "folder opened" || ++seen != found) return;
      swapped = test_support::run_as(user, [&] {
        if (c.folder_swapped)
          return ::unlink(file.c_str()) == 0 && ::rmdir(folder.c_str()) == 0 &&
                 ::symlink(target.c_str(), folder.c_str()) == 0;
        const std::string link = file.string() + ".new";
        return ::symlink(target.c_str(), link.c_str()) == 0 && ::rename(link.c_str(), file.c_str()) == 0;
      });
    };
    set_settings_file(file, false);
    std::string read;
    EXPECT_FALSE(opens_in(watched, [&] { read = read_setting("DXCX", "none"); }))
        << "root's copy opened root's file to read its options";
    file_system_calls().between_steps = nullptr;
    EXPECT_TRUE(swapped) << "the user's swap was not made";
    EXPECT_EQ(read, "none") << "root's copy read its options from what the user swapped in";
    struct stat st {};
    ASSERT_EQ(::lstat((c.folder_swapped ? folder : file).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode) && st.st_uid == user.uid) << "the user's link is not where the user put it";
    set_settings_file({}, false);
  }
}

// A repair says nothing: on a store that cannot be written it goes with the
// next change, whose failure is the one reported.
TEST(Settings, ARepairThatCannotBeWrittenWaitsForTheNextChange) {
  TempStore store;
  ScriptedDialogs script;
  ASSERT_TRUE(write_whole_file(store.dir / "blocker", "x"));
  set_settings_file(store.dir / "blocker" / "ohmvsys.ini", false);
  repair_setting("XSYJBQ", "全部显示");
  EXPECT_TRUE(script.messages.empty());
  EXPECT_EQ(read_setting("XSYJBQ", ""), "全部显示");
  EXPECT_FALSE(write_setting("DXCX", "T"));
  EXPECT_EQ(script.messages.size(), 1u);
}

// Options are looked up one by one; the file is read for the first look-up
// and again for each change only. Another running copy of the program may
// rewrite the file meanwhile: its entries are not seen until our next change,
// which is merged into the file as it is then, not into our old copy.
TEST(Settings, TheStoreIsReadOnceAndAgainForEachChange) {
  TempStore store;
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nA=1\r\nB=2\r\n"));
  for (int round = 0; round < 3; ++round)
    for (const char* key : {"A", "b", "C"}) read_setting(key, "");
  EXPECT_EQ(read_setting("B", ""), "2");
  EXPECT_EQ(settings_read_count(), 1);

  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nA=9\r\nD=4\r\n"));
  EXPECT_EQ(read_setting("A", ""), "1");
  EXPECT_EQ(read_setting("D", "none"), "none");
  EXPECT_EQ(settings_read_count(), 1);
  // What we read says A is 1 already, the file says 9: it is written.
  const int writes = settings_write_count();
  ASSERT_TRUE(write_setting("A", "1"));
  EXPECT_EQ(settings_write_count(), writes + 1);
  EXPECT_EQ(settings_read_count(), 2);
  EXPECT_EQ(read_whole_file(store.file), "[ohmvsys]\r\nA=1\r\nD=4\r\n");
  EXPECT_EQ(read_setting("D", ""), "4");
  EXPECT_EQ(read_setting("B", "none"), "none");

  // A value the file holds by now costs a read but no write, and what else
  // the file says is taken in.
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nA=5\r\nC=3\r\n"));
  ASSERT_TRUE(write_setting("C", "3"));
  EXPECT_EQ(settings_write_count(), writes + 1);
  EXPECT_EQ(settings_read_count(), 3);
  EXPECT_EQ(read_setting("A", ""), "5");
  EXPECT_EQ(settings_read_count(), 3);
}

// A store that is no plain file, or far too large to be one of ours, gives
// the defaults and is never written over, also when it became so after the
// first look-up; nothing is waited for.
TEST(Settings, AStoreThatCannotBeReadIsNotWrittenOver) {
  TempStore store;
  const std::vector<not_a_file::Case> cases = not_a_file::not_a_store(store.dir, "[ohmvsys]\r\nk=v\r\n");
  ASSERT_FALSE(cases.empty());
  for (const not_a_file::Case& c : cases) {
    const not_a_file::Watchdog watchdog("settings store " + c.name);
    ScriptedDialogs script;
    const fs::file_status before = fs::symlink_status(c.path);
    const LockWaitTally waits_before = lock_wait_tally();
    set_settings_file(c.path, false);
    EXPECT_EQ(read_setting("k", "default"), "default") << c.name;
    EXPECT_FALSE(write_setting("k", "w")) << c.name;
    EXPECT_EQ(script.messages.size(), 1u) << c.name;
    EXPECT_EQ(fs::symlink_status(c.path).type(), before.type()) << c.name;
    EXPECT_EQ((lock_wait_tally() - waits_before).waits, 0) << c.name;
  }
  EXPECT_EQ(fs::file_size(cases.back().path), uintmax_t{64} << 20);

  // Readable at the first look-up, a folder by the time of the change.
  set_settings_file(store.file, false);
  ASSERT_TRUE(write_setting("k", "v"));
  fs::remove(store.file);
  fs::create_directories(store.file);
  ScriptedDialogs script;
  EXPECT_FALSE(write_setting("k", "w"));
  EXPECT_TRUE(fs::is_directory(store.file));
  EXPECT_EQ(read_setting("k", ""), "w");  // in force for this run
}

std::vector<std::string> ticked_items(const MainOptions& options) {
  std::vector<std::string> ticked;
  for (const auto& group : main_option_ticks(options))
    for (const auto& item : group.items)
      if (item.ticked) ticked.push_back(item.menu_text);
  return ticked;
}

TEST(MainOptions, FirstRunGivesEveryDefaultAndWritesNothing) {
  TempStore store;
  MainOptions o;
  read_main_options(o);
  EXPECT_TRUE(o.large_panel_shown);
  EXPECT_FALSE(o.bulb_effect_off);
  EXPECT_FALSE(o.manual_zeroing);
  EXPECT_EQ(o.wire_pen_width, 4);
  EXPECT_FALSE(o.short_hint_text_only);
  EXPECT_TRUE(o.large_label_font);
  EXPECT_EQ(o.rheostat_marking_mode, 0);
  EXPECT_EQ(o.label_visibility, "全部显示");
  EXPECT_EQ(o.lab_arrow_style, 0);
  EXPECT_EQ(o.lab_arrow_head_length, 15);
  EXPECT_EQ(o.lab_arrow_shaft_width, 3);
  EXPECT_EQ(ticked_items(o), (std::vector<std::string>{"大面板", "灯泡发黑（默认）", "已调零免操作",
                                                       "文字提示加着火效果", "中", "隐藏全部标识",
                                                       "显示所有元件标签", "大字体"}));
  EXPECT_FALSE(fs::exists(store.file));
}

TEST(MainOptions, MenuGroupsInMenuOrder) {
  MainOptions o;
  std::vector<std::string> keys;
  std::vector<std::vector<std::string>> texts;
  for (const auto& group : main_option_ticks(o)) {
    keys.push_back(group.key);
    texts.emplace_back();
    for (const auto& item : group.items) texts.back().push_back(item.menu_text);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"XSDMB", "SHBBY", "SDTL", "BXSZH", "DXCX", "BZQBS", "XSYJBQ", "SYJDZT"}));
  EXPECT_EQ(texts, (std::vector<std::vector<std::string>>{
                       {"小面板", "大面板"},
                       {"灯泡发黑（默认）", "灯泡外观无变化"},
                       {"已调零免操作", "需手动调零"},
                       {"仅文字提示", "文字提示加着火效果"},
                       {"特粗", "粗", "中", "细"},
                       {"显示全部标识", "只显动触头标识", "隐藏全部标识"},
                       {"显示所有元件标签", "只隐藏电源标签", "隐藏所有元件标签"},
                       {"小字体", "大字体"},
                   }));
}

// Each stored text as the setters write it, and the one item of its group it
// must tick after a restart (empty: none).
TEST(MainOptions, StoredTextsTickTheirItem) {
  struct Case {
    std::string key, stored, ticked;
  } const cases[] = {
      {"XSDMB", "1", "小面板"},
      {"XSDMB", "", "大面板"},
      {"SHBBY", "Z", "灯泡外观无变化"},
      {"SHBBY", "", "灯泡发黑（默认）"},
      {"SDTL", "Z", "需手动调零"},
      {"SDTL", "", "已调零免操作"},
      {"BXSZH", "Z", "仅文字提示"},
      {"BXSZH", "", "文字提示加着火效果"},
      {"DXCX", "T", "特粗"},
      {"DXCX", "C", "粗"},
      {"DXCX", "", "中"},
      {"DXCX", "X", "细"},
      {"DXCX", "x", ""},  // exact bytes: no setter writes lower case
      {"DXCX", "6", ""},
      {"BZQBS", "2", "显示全部标识"},
      {"BZQBS", "1.9", "只显动触头标识"},  // truncated
      {"BZQBS", "0", "隐藏全部标识"},
      {"BZQBS", "7", ""},
      {"XSYJBQ", "全部显示", "显示所有元件标签"},
      {"XSYJBQ", "隐藏电源", "只隐藏电源标签"},
      {"XSYJBQ", "全部隐藏", "隐藏所有元件标签"},
      {"SYJDZT", "D", "大字体"},
      {"SYJDZT", "X", "小字体"},
      {"SYJDZT", "", "小字体"},
  };
  for (const auto& c : cases) {
    TempStore store;
    ASSERT_TRUE(write_setting(c.key, c.stored));
    MainOptions o;
    read_main_options(o);
    for (const auto& group : main_option_ticks(o)) {
      if (group.key != c.key) continue;
      std::string ticked;
      int count = 0;
      for (const auto& item : group.items)
        if (item.ticked) ticked = item.menu_text, ++count;
      EXPECT_EQ(ticked, c.ticked) << c.key << "=" << c.stored;
      EXPECT_LE(count, 1) << c.key << "=" << c.stored;
    }
  }
}

TEST(MainOptions, NumbersAreTakenAsReadWithoutRangeTests) {
  TempStore store;
  ASSERT_TRUE(write_setting("DXCX", "Q"));
  ASSERT_TRUE(write_setting("BZQBS", "7"));
  ASSERT_TRUE(write_setting("SWJLX", "3"));
  ASSERT_TRUE(write_setting("SWJRC", "45.8mm"));
  ASSERT_TRUE(write_setting("SWJBC", "-2"));
  MainOptions o;
  read_main_options(o);
  EXPECT_EQ(o.wire_pen_width, 0);
  EXPECT_EQ(o.rheostat_marking_mode, 7);
  EXPECT_EQ(o.lab_arrow_style, 3);
  EXPECT_EQ(o.lab_arrow_head_length, 45);
  EXPECT_EQ(o.lab_arrow_shaft_width, -2);
}

TEST(MainOptions, UnknownLabelVisibilityIsRepairedInTheStore) {
  for (const std::string stored : {"隐藏", ""}) {
    TempStore store;
    ASSERT_TRUE(write_setting("XSYJBQ", stored));
    MainOptions o;
    read_main_options(o);
    EXPECT_EQ(o.label_visibility, "全部显示");
    EXPECT_EQ(read_setting("XSYJBQ", "default"), "全部显示");
  }
}

}  // namespace
}  // namespace ohm
