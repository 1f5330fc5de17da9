// Access lists too long for one page of memory: a file system in memory
// (and XFS, btrfs) keeps a list of hundreds of named accounts, and past
// 4096 bytes a reader with a buffer of that size is answered ERANGE. A
// save that took that for no list at all would leave the file with its
// mode's classes alone: every named account's write gone, and the whole
// class group given what the mask gave. These cases save a lab and the
// store with such a list, and the store under a lock made for that many
// writers, on a mount of their own, since the machine's /tmp (ext4) keeps
// no list that long. They need other accounts and the right to mount, and
// so root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "access_lists.h"
#include "other_account.h"
#include "own_mount.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Account;
using test_support::listed;
using test_support::set_list;
using test_support::shared_group;
using test_support::whole_attribute;
using namespace test_support::shared_folder;

struct TempDir : test_support::SharedScratch {
  TempDir() : SharedScratch("ohm-long-lists-") {}
};

// Accounts named in a list and nowhere else, each in a group of its own;
// enough of them for a list past 4096 bytes (8 bytes an entry).
constexpr uint32_t first_named = 70000;
constexpr int named_count = 520;
constexpr size_t page = 4096;

Account named(int i) {
  const auto id = static_cast<uint32_t>(first_named + i);
  return {id, id};
}

// An entry for each of the named accounts, with `bits`.
std::vector<std::pair<uint32_t, unsigned>> all_named(unsigned bits) {
  std::vector<std::pair<uint32_t, unsigned>> entries;
  for (int i = 0; i < named_count; ++i) entries.emplace_back(named(i).uid, bits);
  return entries;
}

// What a file system may answer for a list too long for it to keep.
bool keeps_no_long_list(int error) {
  return error == E2BIG || error == ENOSPC || error == EOPNOTSUPP || error == ENOTSUP;
}

constexpr const char* skip_no_mount =
    "cannot mount a file system in memory of the test's own here (needs root and a mount namespace)";

// What the file's own rights let `who` do with it: "r-", "rw" and so on,
// found by opening it as that account. It is opened through a handle root
// holds, so that the class folder, which only its class may enter, hides
// nothing of what the file gives an account of no class.
std::string access_of(const Account& who, const fs::path& path) {
  const int handle = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return "no file";
  const std::string through = "/proc/self/fd/" + std::to_string(handle);
  std::string text;
  for (const int how : {O_RDONLY, O_WRONLY}) {
    const bool may = test_support::run_as(who, [&] {
      const int fd = ::open(through.c_str(), how | O_NONBLOCK | O_CLOEXEC);
      return fd >= 0 && ::close(fd) == 0;
    });
    text += may ? (how == O_RDONLY ? 'r' : 'w') : '-';
  }
  ::close(handle);
  return text;
}

// Makes a folder of the owner's and the class group's, with `mode`.
bool class_folder(const fs::path& folder, mode_t mode) {
  return ::mkdir(folder.c_str(), 0700) == 0 && ::chown(folder.c_str(), owner.uid, shared_group) == 0 &&
         ::chmod(folder.c_str(), mode) == 0;
}

// The entries of a stored list by kind and id, for telling two apart.
std::map<std::pair<unsigned, uint32_t>, unsigned> entries_of(const std::string& list) {
  std::map<std::pair<unsigned, uint32_t>, unsigned> entries;
  const auto number = [&](size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(list[at + i]);
    return value;
  };
  for (size_t at = 4; at + 8 <= list.size(); at += 8) entries[{number(at, 2), number(at + 4, 4)}] = number(at + 2, 2);
  return entries;
}

// Where the list `got` differs from `wanted`: nothing where they are the
// same bytes, else their sizes and the first few entries that differ.
std::string differences(const std::string& wanted, const std::string& got) {
  if (wanted == got) return {};
  const auto want = entries_of(wanted), have = entries_of(got);
  const auto name = [](const std::pair<unsigned, uint32_t>& key) {
    const char* kind = key.first == 0x01   ? "owner"
                       : key.first == 0x02 ? "user "
                       : key.first == 0x04 ? "owning group"
                       : key.first == 0x08 ? "group "
                       : key.first == 0x10 ? "mask"
                                           : "other";
    return key.first == 0x02 || key.first == 0x08 ? kind + std::to_string(key.second) : std::string(kind);
  };
  const auto bits = [](std::optional<unsigned> b) {
    if (!b) return std::string("none");
    return std::string(*b & 4 ? "r" : "-") + (*b & 2 ? "w" : "-") + (*b & 1 ? "x" : "-");
  };
  std::map<std::pair<unsigned, uint32_t>, std::pair<std::optional<unsigned>, std::optional<unsigned>>> all;
  for (const auto& [key, b] : want) all[key].first = b;
  for (const auto& [key, b] : have) all[key].second = b;
  std::string text =
      "a list of " + std::to_string(got.size()) + " bytes, " + std::to_string(wanted.size()) + " wanted";
  int told = 0, more = 0;
  for (const auto& [key, pair] : all) {
    if (pair.first == pair.second) continue;
    if (told++ >= 6) {
      ++more;
      continue;
    }
    text += "; " + name(key) + ": " + bits(pair.second) + ", " + bits(pair.first) + " wanted";
  }
  if (more > 0) text += "; and " + std::to_string(more) + " more";
  if (told == 0) text += "; the same entries in another order";
  return text;
}

// A lab and the store, the teacher's in a class folder, given a list that
// names hundreds of accounts besides a member of the class (the writer)
// with read and write, while the class may only read. The teacher saves,
// then the named member, then the teacher again; after each save every
// account looked at may do exactly what it could before: three of the
// hundreds, the named member, a member of the class named nowhere, the
// teacher, and an account of no class. The teacher's save keeps the list
// byte for byte; the member's makes it the file's owner, the teacher named
// in its place with what the teacher had, and leaves every other entry and
// the class as they were; the teacher's save after that gives back the
// list it began with.
TEST(LongAccessLists, ASavedFileKeepsAListLongerThanAPage) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const struct File {
    const char* name;
    std::function<bool(const fs::path&, const std::string&)> save;
    std::function<std::optional<std::string>(const fs::path&)> saved;  // what a save left in it
  } files[] = {
      {"lab.aie", [](const fs::path& path, const std::string& text) { return write_whole_file(path, text); },
       [](const fs::path& path) { return read_whole_file(path); }},
      {"ohmvsys.ini",
       [](const fs::path& path, const std::string& text) {
         return write_ini_value(path, "s", "k", text).has_value();
       },
       [](const fs::path& path) -> std::optional<std::string> {
         const std::optional<std::string> text = read_ini_file(path);
         return text ? ini_text_value(*text, "s", "k") : std::nullopt;
       }},
  };
  const struct Looked {
    const char* who;
    Account account;
    const char* may;
  } looked_at[] = {
      {"the first named account", named(0), "rw"},
      {"a named account half-way", named(named_count / 2), "rw"},
      {"the last named account", named(named_count - 1), "rw"},
      {"the named member", writer, "rw"},
      {"a member named nowhere", group_reader, "r-"},
      {"the teacher", owner, "rw"},
      {"an account of no class", stranger, "r-"},
  };
  // The teacher's list; and the list once the member has saved: the
  // member the owner with what its entry gave, the teacher named with what
  // it had as the owner, the mask what the entries give together.
  std::vector<std::pair<uint32_t, unsigned>> users = all_named(read_write);
  users.emplace_back(writer.uid, read_write);
  const AccessRights set_by_hand = listed(read_write, may_read, may_read, users, {}, read_write);
  users.back().first = owner.uid;
  const std::string teachers = access_list_bytes(set_by_hand);
  const std::string members = access_list_bytes(listed(read_write, may_read, may_read, users, {}, read_write));
  const struct Save {
    Account saver;
    const std::string& list;
  } saves[] = {{owner, teachers}, {writer, members}, {owner, teachers}};

  TempDir dir;
  const fs::path mount = dir.path / "mount";
  fs::create_directories(mount);
  const test_support::MountedChecks run = test_support::check_in_own_mount(mount, "size=4m", [&] {
    for (const File& file : files) {
      SCOPED_TRACE(file.name);
      const fs::path folder = mount / (std::string(file.name) + ".class");
      ASSERT_TRUE(class_folder(folder, 02770));
      const fs::path path = folder / file.name;
      ASSERT_TRUE(test_support::run_as(owner, [&] {
        ::umask(002);
        return file.save(path, "made");
      }));
      if (!set_list(path, access_list_name, set_by_hand)) {
        if (keeps_no_long_list(errno))
          GTEST_SKIP() << "the file system keeps no list of " << teachers.size() << " bytes";
        FAIL() << "no list set: " << std::strerror(errno);
      }
      const std::string before = whole_attribute(path, access_list_name);
      ASSERT_GT(before.size(), page) << "the list fits in a page";
      ASSERT_EQ(differences(teachers, before), "");
      for (const Looked& l : looked_at) ASSERT_EQ(access_of(l.account, path), l.may) << l.who << ", before any save";

      int number = 0;
      for (const Save& save : saves) {
        SCOPED_TRACE("save " + std::to_string(++number) + ", by the " + name_of(save.saver));
        const std::string text = std::string("saved by the ") + name_of(save.saver);
        EXPECT_TRUE(test_support::run_as(save.saver, [&] {
          ::umask(002);
          return file.save(path, text);
        })) << "the save was refused";
        EXPECT_EQ(file.saved(path), text);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, save.saver.uid);
        EXPECT_EQ(st.st_gid, shared_group);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(differences(save.list, whole_attribute(path, access_list_name)), "");
        for (const Looked& l : looked_at) EXPECT_EQ(access_of(l.account, path), l.may) << l.who;
      }
    }
  });
  if (!run.mounted) GTEST_SKIP() << skip_no_mount;
  if (run.skipped) GTEST_SKIP() << *run.skipped;
}

// A class folder whose list lets hundreds of accounts write in it besides
// the class, among them two test accounts of no class: the store's lock,
// made by the first save for every writer, names each of them, past a
// page. Each saver in turn (a named account, the teacher, a class member,
// the other named account) saves with no wait at all, which only a lock
// fit for it allows, and the lock stays the one file first made: no saver
// found it unfit and made it again. The two named accounts then save
// several times at once, each waiting for the other's hold as usual. The
// accounts named past the first page may open the lock as well.
TEST(LongAccessLists, AStoreLockForMoreWritersThanAPageHoldsFitsEveryOne) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const Account savers[] = {outsider, owner, writer, stranger};
  constexpr int rounds_at_once = 5;
  std::vector<std::pair<uint32_t, unsigned>> users = all_named(7);
  users.emplace_back(outsider.uid, 7);
  users.emplace_back(stranger.uid, 7);
  const AccessRights folder_list = listed(7, 7, 0, users, {}, 7);

  TempDir dir;
  const fs::path mount = dir.path / "mount";
  fs::create_directories(mount);
  const test_support::MountedChecks run = test_support::check_in_own_mount(mount, "size=4m", [&] {
    const fs::path folder = mount / "class";
    ASSERT_TRUE(class_folder(folder, 02770));
    if (!set_list(folder, access_list_name, folder_list)) {
      if (keeps_no_long_list(errno)) GTEST_SKIP() << "the file system keeps no list this long";
      FAIL() << "no list set: " << std::strerror(errno);
    }
    ASSERT_GT(whole_attribute(folder, access_list_name).size(), page) << "the folder's list fits in a page";
    const fs::path store = folder / "ohmvsys.ini";
    const fs::path lock = folder / store_lock_name;
    const auto lock_inode = [&]() -> ino_t {
      struct stat st {};
      return ::lstat(lock.c_str(), &st) == 0 ? st.st_ino : 0;
    };

    ino_t made = 0;
    for (const Account& saver : savers) {
      SCOPED_TRACE(std::string("the ") + name_of(saver) + " saves");
      EXPECT_TRUE(test_support::run_as(saver, [&] {
        return write_ini_value(store, "s", name_of(saver), "1", 0ms).has_value();
      })) << "the save did not go through at once";
      if (made == 0) {
        made = lock_inode();
        ASSERT_NE(made, 0u) << "no lock made";
        const std::string list = whole_attribute(lock, access_list_name);
        EXPECT_GT(list.size(), page) << "the lock's list fits in a page";
        for (const Account& who : {named(0), named(named_count - 1)})
          EXPECT_EQ(access_of(who, lock), "rw") << "named account " << who.uid << " and the lock";
      }
      EXPECT_EQ(lock_inode(), made) << "the lock was made again";
    }

    // Both named accounts wait on the pipe; its closing sets them off
    // together.
    int go[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    const auto start = [&](const Account& who) {
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid != 0) return pid;
      ::close(go[1]);
      char byte;
      if (!test_support::become(who) || ::read(go[0], &byte, 1) != 0) ::_exit(2);
      for (int i = 0; i < rounds_at_once; ++i)
        if (!write_ini_value(store, "s", std::string(name_of(who)) + "." + std::to_string(i), "1")) ::_exit(1);
      ::_exit(0);
    };
    const pid_t both[] = {start(outsider), start(stranger)};
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : both) {
      int status = 0;
      EXPECT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a save made at the same time as another's was refused";
    }
    EXPECT_EQ(lock_inode(), made) << "the lock was made again by saves made at once";

    const std::optional<std::string> text = read_ini_file(store);
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> keys;
    for (const Account& saver : savers) keys.emplace_back(name_of(saver));
    for (const Account& who : {outsider, stranger})
      for (int i = 0; i < rounds_at_once; ++i) keys.push_back(std::string(name_of(who)) + "." + std::to_string(i));
    for (const std::string& key : keys)
      EXPECT_EQ(ini_text_value(*text, "s", key), std::optional<std::string>("1")) << key << " was lost";
  });
  if (!run.mounted) GTEST_SKIP() << skip_no_mount;
  if (run.skipped) GTEST_SKIP() << *run.skipped;
}

}  // namespace
}  // namespace ohm
