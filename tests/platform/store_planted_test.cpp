// What another account that may write the store's folder can plant there
// while a copy saves: a file of someone else's under the lock's name, a
// second name of a file elsewhere, a second name of the lock, a leftover
// under the temporary's name, a lock removed at each step of a save;
// and what a store or document replaced by another account, or made in a
// folder with default entries, lets each account do. All of it needs other
// accounts, and so root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "access_lists.h"
#include "lock_holder.h"
#include "other_account.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/lock_wait.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Account;

// The accounts of the store's other tests.
using test_support::shared_group;
using namespace test_support::shared_folder;

struct TempDir : test_support::SharedScratch {
  TempDir() : SharedScratch("ohm-planted-") {}
};

// Stand-ins for system calls, put back when the test ends.
struct CallsSwapped {
  CallsSwapped() = default;
  ~CallsSwapped() { file_system_calls() = {}; }
  CallsSwapped(const CallsSwapped&) = delete;
  CallsSwapped& operator=(const CallsSwapped&) = delete;
};

// The list of a file named by its path, or by its descriptor's name under
// /proc/self/fd, a link that is followed to the file.
std::string stored_list(const std::string& path, const char* which = access_list_name) {
  return test_support::whole_attribute(path, which, true);
}

// A file as another account could notice a change of it.
struct Seen {
  fs::file_type type = fs::file_type::none;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  ino_t ino = 0;
  std::string content, list;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << "uid " << s.uid << " gid " << s.gid << " mode " << std::oct << s.mode << std::dec << " inode " << s.ino
       << ", " << s.content.size() << " bytes, list of " << s.list.size() << " bytes";
}

Seen seen_open(int fd) {
  Seen s;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return s;
  s.type = S_ISREG(st.st_mode) ? fs::file_type::regular : fs::file_type::unknown;
  s.uid = st.st_uid;
  s.gid = st.st_gid;
  s.mode = st.st_mode & 07777;
  s.ino = st.st_ino;
  s.list = stored_list("/proc/self/fd/" + std::to_string(fd));
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    s.content.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  return s;
}

// Everything in the folders, by path, never through a link.
std::map<std::string, Seen> look_at(const std::vector<fs::path>& folders) {
  std::map<std::string, Seen> all;
  for (const fs::path& folder : folders)
    for (const auto& entry : fs::directory_iterator(folder)) {
      Seen s;
      struct stat st {};
      if (::lstat(entry.path().c_str(), &st) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        s = seen_open(fd);
        ::close(fd);
      } else {
        s.type = fs::symlink_status(entry.path()).type();
        s.uid = st.st_uid;
        s.gid = st.st_gid;
        s.mode = st.st_mode & 07777;
        s.ino = st.st_ino;
      }
      all[entry.path().string()] = s;
    }
  return all;
}

// Names whose files differ between two looks, or are only in one.
std::vector<std::string> changed_between(const std::map<std::string, Seen>& before,
                                         const std::map<std::string, Seen>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, s] : before)
    if (!after.contains(path) || !(after.at(path) == s)) changed.push_back(path);
  for (const auto& [path, s] : after)
    if (!before.contains(path)) changed.push_back(path);
  return changed;
}

// Runs `work` as `who` in a child process (root stays root) with the step
// hook given set there: whether it ran and answered true.
bool save_as(const Account& who, const std::function<bool()>& work,
             const std::function<void(std::string_view)>& hook = nullptr) {
  return test_support::run_as(who.uid == 0 ? Account{0, 0} : who, [&] {
    file_system_calls().between_steps = hook;
    return work();
  });
}

// Whether `who` may open `path` for reading, or for writing, and whether
// the system would let it run the file: one child, as `who`, tries all
// three and answers with a bit for each.
struct Access {
  bool read = false, write = false, exec = false;
  bool operator==(const Access&) const = default;
};
Access access_of(const Account& who, const fs::path& path) {
  const auto may_open = [&](int how) {
    const int fd = ::open(path.c_str(), how | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 && ::close(fd) == 0;
  };
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    if (!test_support::become(who)) ::_exit(8);
    ::_exit((may_open(O_RDONLY) ? 4 : 0) | (may_open(O_WRONLY) ? 2 : 0) |
            (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0 ? 1 : 0));
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || (WEXITSTATUS(status) & 8) != 0) {
    ADD_FAILURE() << "could not look at " << path << " as uid " << who.uid;
    return {};
  }
  const int bits = WEXITSTATUS(status);
  return {(bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0};
}
std::string text_of(const Access& a) {
  return std::string(a.read ? "r" : "-") + (a.write ? "w" : "-") + (a.exec ? "x" : "-");
}
void PrintTo(const Access& a, std::ostream* out) { *out << text_of(a); }

bool may_open_lock(const Account& who, const fs::path& lock) {
  const Access a = access_of(who, lock);
  return a.read || a.write;
}

// A group folder: the owner's, its group the shared one, every member may
// write it, others may read it; or of another mode given.
fs::path group_folder(const fs::path& under, const std::string& name, mode_t mode = 02775) {
  const fs::path folder = under / name;
  fs::create_directories(folder);
  EXPECT_EQ(::chown(folder.c_str(), owner.uid, shared_group), 0);
  EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
  return folder;
}

// The store a saver changes in a group folder: the owner's, or in a sticky
// one, where a member may not replace the owner's file, one of its own
// beside it, under the same lock.
fs::path store_in(const fs::path& folder, const Account& saver) {
  struct stat st {};
  const bool sticky = ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISVTX);
  if (!sticky || saver.uid == 0 || saver.uid == owner.uid) return folder / "ohmvsys.ini";
  return folder / (std::string(name_of(saver)) + ".ini");
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// Who saves {root, the folder's owner, a member of its group} × what another
// member planted under the lock's name: a private file of the saver's own,
// moved there; a second name of a file of the saver's open to all, removed
// again just after the save has opened it, so that the file then seems to
// have one name; a private file of a third account's, moved there. No such
// file may change in owner, mode, list or content, nothing else in either
// folder either, and the save is made under a lock of its own, made
// afresh, or refused where the saver may neither use nor remove the file.
TEST(StorePlanted, AFilePlantedUnderTheLocksNameIsNeverChanged) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const CallsSwapped put_back;
  TempDir dir;
  // Where the planted files come from: a folder every account may write,
  // not sticky, so that a member may move another's file out of it.
  const fs::path elsewhere = dir.path / "elsewhere";
  fs::create_directories(elsewhere);
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0777), 0);
  const struct Plant {
    const char* what;
    bool savers_own;  // the saver's file, else a third account's
    mode_t mode;
    bool second_name;  // linked in and removed after the open, else moved in
  } plants[] = {
      {"its private file moved in", true, 0600, false},
      {"a second name of its file open to all, removed after the open", true, 0666, true},
      {"a third account's private file moved in", false, 0600, false},
  };
  const Account savers[] = {root, owner, writer};
  int number = 0;
  for (const Account& saver : savers)
    for (const Plant& plant : plants) {
      SCOPED_TRACE(std::string(name_of(saver)) + " saves, " + plant.what);
      const fs::path folder = group_folder(dir.path, std::to_string(number++));
      const fs::path store = folder / "ohmvsys.ini";
      const fs::path lock = folder / store_lock_name;
      ASSERT_TRUE(write_whole_file(store, "[s]\r\nk=0\r\n"));
      ASSERT_EQ(::chown(store.c_str(), owner.uid, shared_group), 0);
      ASSERT_EQ(::chmod(store.c_str(), 0664), 0);
      const Account planter = saver.uid == writer.uid ? group_reader : writer;
      const Account victims_owner = plant.savers_own ? saver : saver.uid == 0 ? stranger : root;
      // A member may neither open nor remove a file of root's it did not
      // make: its save waits for the folder's owner, and is refused.
      const bool saves = plant.savers_own || saver.uid != writer.uid;
      const fs::path victim = elsewhere / std::to_string(number);
      ASSERT_TRUE(write_whole_file(victim, "someone's own"));
      ASSERT_TRUE(test_support::give(victim, victims_owner, plant.mode));
      // Held open by the test, to see the file after its name has gone.
      const int victim_fd = ::open(victim.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(victim_fd, 0);
      const Seen victim_before = seen_open(victim_fd);
      ASSERT_TRUE(test_support::run_as(planter, [&] {
        return plant.second_name ? ::link(victim.c_str(), lock.c_str()) == 0
                                 : ::rename(victim.c_str(), lock.c_str()) == 0;
      })) << "could not plant";
      const auto before = look_at({folder, elsewhere});
      int opened = 0;
      const bool saved = save_as(
          saver, [&] { return write_ini_value(store, "s", "k", name_of(saver), saves ? ini_lock_wait : 300ms).has_value(); },
          [&](std::string_view step) {
            if (step == "lock opened" && opened++ == 0 && plant.second_name) ::unlink(lock.c_str());
          });
      EXPECT_EQ(saved, saves);
      EXPECT_EQ(read_ini_file(store), "[s]\r\nk=" + std::string(saves ? name_of(saver) : "0") + "\r\n");
      EXPECT_EQ(seen_open(victim_fd), victim_before) << "the planted file was changed";
      ::close(victim_fd);
      // Nothing else changed since the planting: only the store and the lock,
      // where the save was made.
      std::vector<std::string> changed = changed_between(before, look_at({folder, elsewhere}));
      std::sort(changed.begin(), changed.end());
      std::vector<std::string> meant;
      if (saves) meant = {lock.string(), store.string()};
      EXPECT_EQ(changed, meant);
      if (!saves) continue;
      // The lock now: one of the save's own making, for the folder's writers.
      struct stat st {};
      ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
      EXPECT_NE(st.st_ino, victim_before.ino);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_nlink, 1u);
      EXPECT_EQ(st.st_uid, saver.uid == 0 ? owner.uid : saver.uid);
      EXPECT_EQ(st.st_gid, shared_group);
      EXPECT_EQ(st.st_mode & 07777, 0660u);
      // The planter's copy saves under that lock as well.
      EXPECT_TRUE(save_as(planter, [&] { return write_ini_value(store, "s", "p", "1").has_value(); }));
    }
}

using test_support::listed;
using test_support::set_list;

// A second name of the lock: the folder's owner backed the folder up by
// hard links (every file of it linked into a folder elsewhere, as `cp -al`
// makes a backup), or a writer linked the lock into a folder of its own.
// Nothing about who may use the lock changes with that, and no save may be
// refused for it: in a group folder and in a sticky one, whoever saves
// next saves at once (with no wait at all, which an unfit lock would
// refuse), under the lock as it is. A lock unfit by its rights alone (an
// older copy's, with its maker's own group) is made again by those who
// may, beside its other name: the folder's owner, who cannot open it,
// first lets it stand a moment, so those saves have the usual wait. The
// other names keep their files as they were, the backup's store with them.
// An older lock whose list lets every writer in is unfit all the same,
// since nothing on it says a writer made it: its maker's copy judges it by
// the rule every other copy uses, and makes it again, after which every
// other member saves at once.
TEST(StorePlanted, ALocksSecondNameRefusesNoSave) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const struct Case {
    const char* what;
    bool older_lock;  // the lock left unfit by an older copy of the writer's
    Account linker;
    bool backup;  // every file of the folder linked into a backup, else the lock alone
    std::vector<Account> savers;
    // The older lock's access list; none: 0660 alone.
    std::optional<AccessRights> older_list = std::nullopt;
    // Who saves after the saver, one after another, with no wait at all.
    std::vector<Account> then = {};
  } cases[] = {
      {"the owner's backup by links", false, owner, true, {root, owner, writer, group_reader}},
      {"a writer's link to the lock in a folder of its own", false, writer, false,
       {root, owner, writer, group_reader}},
      // The owner may neither own nor open that lock, and the system
      // (fs.protected_hardlinks) lets an account link only a file it owns
      // or may open: root makes the backup. Only the lock's maker, the
      // folder's owner and root may make such a lock again; a member who
      // may not waits for them, as for any unfit lock.
      {"root's backup by links, the lock an older copy's", true, root, true, {root, owner, writer}},
      // Open to the owner and the shared group by entries of its list, to
      // no one else, and its own group none.
      {"root's backup by links, the lock an older copy's with a list for every writer", true, root, true, {writer},
       listed(6, 0, 0, {{owner.uid, 6}}, {{shared_group, 6}}, 6), {group_reader, owner, root}},
  };
  TempDir dir;
  int number = 0;
  for (const Case& c : cases)
    for (const mode_t mode : {02775, 03770})
      for (const Account& saver : c.savers) {
        SCOPED_TRACE(std::string(c.what) + ", folder " + octal(mode) + ", " + name_of(saver) + " saves next");
        const std::string n = std::to_string(number++);
        const fs::path folder = group_folder(dir.path, n, mode);
        const fs::path store = folder / "ohmvsys.ini";
        const fs::path lock = folder / store_lock_name;
        ASSERT_TRUE(save_as(owner, [&] { return write_ini_value(store, "s", "k", "0").has_value(); }));
        if (c.older_lock) {
          ASSERT_TRUE(test_support::give(lock, writer, 0660));
          if (c.older_list && !set_list(lock, access_list_name, *c.older_list)) GTEST_SKIP() << "no lists";
        }
        const fs::path aside = dir.path / (n + (c.backup ? ".backup" : ".linkers"));
        fs::create_directories(aside);
        ASSERT_TRUE(test_support::give(aside, c.linker, 0700));
        ASSERT_TRUE(test_support::run_as(c.linker, [&] {
          if (!c.backup) return ::link(lock.c_str(), (aside / "kept.lock").c_str()) == 0;
          for (const auto& entry : fs::directory_iterator(folder))
            if (::link(entry.path().c_str(), (aside / entry.path().filename()).c_str()) != 0) return false;
          return true;
        })) << "could not link";
        struct stat lock_before {};
        ASSERT_EQ(::lstat(lock.c_str(), &lock_before), 0);
        ASSERT_EQ(lock_before.st_nlink, 2u);
        const auto aside_before = look_at({aside});
        const fs::path saved = store_in(folder, saver);
        EXPECT_TRUE(save_as(saver, [&] {
          return write_ini_value(saved, "s", "k", name_of(saver), c.older_lock ? ini_lock_wait : 0ms).has_value();
        })) << "the save was refused";
        EXPECT_EQ(read_ini_file(saved), "[s]\r\nk=" + std::string(name_of(saver)) + "\r\n");
        EXPECT_EQ(changed_between(aside_before, look_at({aside})), std::vector<std::string>{})
            << "a file of the other names changed";
        if (c.backup) {
          EXPECT_EQ(read_ini_file(aside / "ohmvsys.ini"), "[s]\r\nk=0\r\n");
        }
        // A fit lock taken as it was; an unfit one made anew, its other
        // name left to the old file.
        struct stat lock_now {};
        ASSERT_EQ(::lstat(lock.c_str(), &lock_now), 0);
        EXPECT_EQ(lock_now.st_ino == lock_before.st_ino, !c.older_lock);
        EXPECT_EQ(lock_now.st_nlink, c.older_lock ? 1u : 2u);
        if (c.older_lock) {
          EXPECT_EQ(lock_now.st_gid, shared_group);
        }
        for (const Account& next : c.then)
          EXPECT_TRUE(save_as(next, [&] {
            return write_ini_value(store_in(folder, next), "s", "k", name_of(next), 0ms).has_value();
          })) << name_of(next) << " could not save at once after " << name_of(saver);
      }
}

// Access-list kinds of a store's folder × who replaced the store (and a
// document) first. Every account keeps on the store and on the document
// the rights it had, whoever replaces them and however often: the members
// of the old owning group, those of the replacer's group, those with an
// entry; every writer of the folder still saves; an account that may not
// write the folder cannot open the lock. And every writer saves at once
// after any other has made the lock: each account has a group of its own
// (as the system's tools make accounts), which says nothing to the other
// writers, so a lock left with its maker's own group would keep them out
// until its maker, the folder's owner or root came by.
TEST(StorePlanted, AReplacedStoreKeepsEveryAccountsRights) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  // The writer's account once more, in the shared group and the stranger's.
  constexpr Account both_groups{writer.uid, writer.gid, shared_group, stranger.gid};
  struct Kind {
    const char* name;
    std::optional<AccessRights> access, defaults;
    std::vector<Account> writers, kept_out;
  };
  // Each folder is the owner's, its group the shared one.
  const Kind kinds[] = {
      // The stranger's group may write besides the folder's own: the
      // stranger, whose own group it is, and its mate, who has a group of
      // its own and writes through the stranger's.
      {"a named group's entry", listed(7, 7, 5, {}, {{stranger.gid, 7}}), std::nullopt,
       {owner, writer, stranger, strangers_mate}, {outsider}},
      // The folder's own group may only read, the stranger's may write. A
      // member of both makes what it makes the stranger's group's, the one
      // through which it writes; with the folder's group the others would
      // find the lock no writer's.
      {"a named group's entry, the owning group reading", listed(7, 5, 0, {}, {{stranger.gid, 7}}), std::nullopt,
       {owner, both_groups, stranger, strangers_mate}, {group_reader, outsider}},
      // One more user may write: what it replaces becomes its group's, whose
      // other members may write nothing there.
      {"a named user's entry", listed(7, 7, 5, {{stranger.uid, 7}}, {}), std::nullopt, {owner, writer, stranger},
       {strangers_mate}},
      // The stranger has a default entry alone: new files would let it in,
      // the folder does not.
      {"a default-only entry for another user", std::nullopt, listed(7, 7, 5, {{stranger.uid, 6}}, {}),
       {owner, writer, group_reader}, {stranger}},
      // The mask would let the group write, its own entry does not; the
      // stranger may by an entry of its own. New files take the same.
      {"an owning-group entry under a mask", listed(7, 5, 5, {{stranger.uid, 7}}, {}),
       listed(7, 5, 5, {{stranger.uid, 7}}, {}), {owner, stranger}, {writer, group_reader, outsider}},
  };
  TempDir dir;
  int number = 0;
  for (const Kind& kind : kinds) {
    // Each account of a kind is another user: any of them may become the
    // owner of what it replaces.
    std::vector<Account> accounts = kind.writers;
    accounts.insert(accounts.end(), kind.kept_out.begin(), kind.kept_out.end());
    std::vector<Account> firsts = kind.writers;
    firsts.push_back(root);
    for (const Account& first : firsts) {
      SCOPED_TRACE(std::string(kind.name) + ", " + name_of(first) + " replaces first");
      const fs::path folder = dir.path / std::to_string(number++);
      fs::create_directories(folder);
      ASSERT_EQ(::chown(folder.c_str(), owner.uid, shared_group), 0);
      ASSERT_EQ(::chmod(folder.c_str(), kind.defaults ? 02775 : 0775), 0);
      if (kind.access && !set_list(folder, "system.posix_acl_access", *kind.access)) GTEST_SKIP() << "no lists";
      if (kind.defaults && !set_list(folder, "system.posix_acl_default", *kind.defaults)) GTEST_SKIP() << "no lists";
      const fs::path store = folder / "ohmvsys.ini";
      const fs::path document = folder / "lab.aie";
      const fs::path lock = folder / store_lock_name;
      // Both made by the folder's owner, as a save makes them.
      ASSERT_TRUE(save_as(owner, [&] {
        return write_ini_value(store, "s", "made", "1").has_value() && write_whole_file(document, "made");
      }));
      // The document open to the same accounts as the store, as whoever
      // shares it would set it; a new document takes what the folder gives.
      {
        struct stat st {};
        ASSERT_EQ(::stat(store.c_str(), &st), 0);
        ASSERT_EQ(::chown(document.c_str(), st.st_uid, st.st_gid), 0);
        ASSERT_EQ(::chmod(document.c_str(), st.st_mode & 07777), 0);
        const std::string list = stored_list(store);
        if (!list.empty()) {
          ASSERT_EQ(::setxattr(document.c_str(), access_list_name, list.data(), list.size(), 0), 0);
        }
      }
      std::map<std::string, Access> had;
      for (const Account& who : accounts) {
        had[std::string("store ") + name_of(who)] = access_of(who, store);
        had[std::string("document ") + name_of(who)] = access_of(who, document);
      }
      // The store as the program made it: no account that may not write the
      // folder may write it, whatever the folder's defaults say.
      for (const Account& who : kind.kept_out) EXPECT_FALSE(had[std::string("store ") + name_of(who)].write);
      const auto rights_kept = [&](const char* when) {
        for (const Account& who : accounts)
          for (const auto& [what, path] : {std::pair{"store ", store}, std::pair{"document ", document}}) {
            const Access now = access_of(who, path);
            const Access& before = had[what + std::string(name_of(who))];
            EXPECT_EQ(now, before) << when << ": " << what << name_of(who) << " " << text_of(before) << " -> "
                                   << text_of(now) << ", list of " << stored_list(path).size() << " bytes";
          }
      };
      ASSERT_TRUE(save_as(first, [&] {
        return write_ini_value(store, "s", "first", name_of(first)).has_value() &&
               write_whole_file(document, name_of(first));
      }));
      rights_kept("after the first replacement");
      for (const Account& who : kind.writers) {
        EXPECT_TRUE(save_as(who, [&] { return write_ini_value(store, "s", name_of(who), "1").has_value(); }))
            << name_of(who) << " could not save";
        EXPECT_TRUE(save_as(who, [&] { return write_whole_file(document, name_of(who)); }))
            << name_of(who) << " could not save the document";
      }
      rights_kept("after every writer saved");
      for (const Account& who : kind.kept_out) EXPECT_FALSE(may_open_lock(who, lock)) << name_of(who);
      const std::optional<std::string> text = read_ini_file(store);
      ASSERT_TRUE(text.has_value());
      for (const Account& who : kind.writers) EXPECT_EQ(ini_text_value(*text, "s", name_of(who)), "1");
      // Each other writer saves after the first under the lock the first
      // made, without a moment's wait: a lock it could not use would refuse
      // the save at once. The lock is removed before (by root, who alone
      // may here whoever made it), so that each is the first's own.
      bool lock_looked_at = false;
      for (const Account& next : kind.writers) {
        if (next.uid == first.uid) continue;
        SCOPED_TRACE(std::string(name_of(next)) + " saves next");
        ASSERT_TRUE(fs::remove(lock));
        ASSERT_TRUE(save_as(first, [&] { return write_ini_value(store, "s", "last", name_of(first)).has_value(); }));
        if (!std::exchange(lock_looked_at, true)) {
          for (const Account& who : kind.kept_out)
            EXPECT_FALSE(may_open_lock(who, lock)) << name_of(who) << " may open the lock " << name_of(first) << " made";
        }
        EXPECT_TRUE(save_as(next, [&] { return write_ini_value(store, "s", "last", name_of(next), 0ms).has_value(); }))
            << name_of(next) << " could not save after " << name_of(first);
        const std::optional<std::string> now = read_ini_file(store);
        EXPECT_EQ(now ? ini_text_value(*now, "s", "last") : std::nullopt, std::string(name_of(next)));
      }
    }
  }
}

// Lists set by hand on a shared file, as a teacher's `setfacl` sets them,
// that give an account more than its class: the file's own group named
// again (what a class folder's default entry for its group leaves on every
// new lab), the old group named where a member of another group saves, the
// saver named beside an owner who may only read; entries above a mask a
// `chmod` narrowed; a saver in two named groups; and, with no list at all,
// a saver who may write only through everyone's bits. The first saver
// replaces the file, then every other account that could write it saves in
// turn: each save goes through, and after each every account may read,
// write and run the file exactly as it could before, no less and no more.
// The guard rows name the same accounts with no more than their class
// gives. A lab and the store alike.
TEST(StorePlanted, AReplacedFileKeepsWhatAListSetByHandGave) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  constexpr gid_t others_group = stranger.gid;  // the stranger's own group
  // The writer's account once more, in the shared group and the stranger's.
  constexpr Account both_groups{writer.uid, writer.gid, shared_group, stranger.gid};
  const AccessRights class_folder = listed(7, 5, 5, {}, {{shared_group, 7}}, 7);
  const struct Row {
    const char* what;
    // The owner's, of the shared group: a list, or the mode alone where it
    // has no mask; else made by the owner's save.
    std::optional<AccessRights> file;
    std::optional<AccessRights> folder_list, folder_defaults;  // else a group folder
    std::vector<Account> savers;  // the first replaces the owner's file
    mode_t folder_mode = 0;  // else 02755 with defaults, 0770 with a list, 02775
  } rows[] = {
      // A class folder (2755) given to its group as `setfacl -m g:class:rwx`
      // and `setfacl -d -m g:class:rwx` give it: a file the owner saves
      // there takes the defaults, its group's class r-- and the group's
      // entry rw-.
      {"the owner's save in a class folder given to its group by a list and its defaults", std::nullopt,
       class_folder, class_folder, {writer, owner, group_reader}},
      {"the file's own group named with more than its class",
       listed(6, 4, 4, {}, {{shared_group, 6}}, 6), std::nullopt, std::nullopt, {writer, owner, group_reader}},
      {"the file's own group named with what its class gives",
       listed(6, 6, 4, {}, {{shared_group, 6}}, 6), std::nullopt, std::nullopt, {writer, owner, group_reader}},
      // The folder lets the stranger's group write besides its own.
      {"the old group named, a member of another group saves",
       listed(6, 4, 0, {}, {{shared_group, 6}, {others_group, 6}}, 6), listed(7, 7, 0, {}, {{others_group, 7}}, 7),
       std::nullopt, {stranger, writer, owner, group_reader}},
      {"the old group named with what its class gives, a member of another group saves",
       listed(6, 6, 0, {}, {{shared_group, 6}, {others_group, 6}}, 6), listed(7, 7, 0, {}, {{others_group, 7}}, 7),
       std::nullopt, {stranger, writer, owner, group_reader}},
      {"the saver named with more than the owner's class", listed(4, 4, 4, {{writer.uid, 6}}, {}, 6), std::nullopt,
       std::nullopt, {writer, writer}},
      {"the saver named with what the owner's class gives", listed(6, 4, 4, {{writer.uid, 6}}, {}, 6), std::nullopt,
       std::nullopt, {writer, owner, writer}},
      // Entries count through the mask: the saver owns the file rw-, not rwx; the other user and group keep rw-.
      {"the saver, another user and another group named rwx under a mask narrowed to rw-",
       listed(6, 4, 4, {{writer.uid, 7}, {stranger.uid, 7}}, {{others_group, 7}}, 6), std::nullopt, std::nullopt,
       {writer, owner, writer}},
      // The going group's entry and the coming one's count through the mask: their members keep rw-, not rwx.
      {"the old group and the saver's named rwx under a mask of rw-, a member of another group saves",
       listed(6, 4, 0, {}, {{shared_group, 7}, {others_group, 7}}, 6), listed(7, 7, 0, {}, {{others_group, 7}}, 7),
       std::nullopt, {stranger, writer, owner, group_reader}},
      // The going group keeps its class where that gives more than its entry: its members still write.
      {"the old group's class rw- and its entry r--, a member of another group saves",
       listed(6, 6, 0, {}, {{shared_group, 4}, {others_group, 6}}, 6), listed(7, 7, 0, {}, {{others_group, 7}}, 7),
       std::nullopt, {stranger, writer, owner, group_reader}},
      // Reading by one group's entry and writing by the other's: the saver owns the file rw-.
      {"the saver in two named groups, one reading, one writing",
       listed(6, 0, 0, {}, {{shared_group, 4}, {others_group, 2}}, 6), std::nullopt, std::nullopt,
       {both_groups, owner, both_groups}},
      // No list, the saver in none of the file's classes but everyone's: it owns the file rw- and saves again.
      {"a file open to all in a folder open to all, a stranger saves", class_rights(6, 6, 6), std::nullopt,
       std::nullopt, {stranger, outsider, stranger}, 0777},
  };
  const struct File {
    const char* name;
    const char* before;
    std::function<bool(const fs::path&, const Account&)> save;
  } files[] = {
      {"lab.aie", "made", [](const fs::path& path, const Account& who) { return write_whole_file(path, name_of(who)); }},
      {"ohmvsys.ini", "[s]\r\nk=0\r\n",
       [](const fs::path& path, const Account& who) {
         return write_ini_value(path, "s", "k", name_of(who)).has_value();
       }},
  };
  TempDir dir;
  int number = 0;
  for (const Row& row : rows)
    for (const File& file : files) {
      SCOPED_TRACE(std::string(row.what) + ", " + file.name);
      const fs::path folder = group_folder(dir.path, std::to_string(number++),
                                           row.folder_mode       ? row.folder_mode
                                           : row.folder_defaults ? 02755
                                           : row.folder_list     ? 0770
                                                                 : 02775);
      if (row.folder_list && !set_list(folder, access_list_name, *row.folder_list)) GTEST_SKIP() << "no lists";
      if (row.folder_defaults && !set_list(folder, "system.posix_acl_default", *row.folder_defaults))
        GTEST_SKIP() << "no lists";
      const fs::path path = folder / file.name;
      if (row.file) {
        ASSERT_TRUE(write_whole_file(path, file.before));
        ASSERT_EQ(::chown(path.c_str(), owner.uid, shared_group), 0);
        if (!row.file->mask) ASSERT_EQ(::chmod(path.c_str(), mode_bits(*row.file)), 0);
        else if (!set_list(path, access_list_name, *row.file)) GTEST_SKIP() << "no lists";
      } else {
        ASSERT_TRUE(save_as(owner, [&] {
          ::umask(002);
          return file.save(path, owner);
        }));
      }
      // A saver stands for the account of its uid: the writer's, where a
      // row gives it the stranger's group as well.
      std::vector<Account> accounts = {owner, writer, group_reader, stranger, strangers_mate, outsider};
      for (Account& who : accounts)
        for (const Account& saver : row.savers)
          if (saver.uid == who.uid) who = saver;
      std::map<std::string, Access> had;
      for (const Account& who : accounts) had[name_of(who)] = access_of(who, path);
      for (const Account& saver : row.savers) {
        SCOPED_TRACE(std::string("after ") + name_of(saver) + " saved");
        ASSERT_TRUE(had[name_of(saver)].write) << "a saver who could not write it before";
        EXPECT_TRUE(save_as(saver, [&] { return file.save(path, saver); })) << name_of(saver) << " could not save";
        for (const Account& who : accounts) {
          const Access now = access_of(who, path);
          const Access& before = had[name_of(who)];
          EXPECT_EQ(now, before) << name_of(who) << " " << text_of(before) << " -> " << text_of(now);
        }
      }
    }
}

// A lock removed, or replaced, between a save's last look at it and its
// rename: another copy may take the new lock, read the store before the
// rename and rename its own after it. The first copy, finding its lock
// gone once it has renamed, makes its change again where its key still
// holds what it held before: a change of another key by the other copy
// and ours both stay; the other copy's change of the same key, the later
// one, stays.
TEST(StorePlanted, ALockLostJustBeforeTheRenameLosesNoChange) {
  const CallsSwapped put_back;
  TempDir dir;
  const fs::path store = dir.path / "ohmvsys.ini";
  const fs::path lock = dir.path / store_lock_name;
  const struct {
    const char* name;
    bool replaced;  // by another file, else removed
    std::optional<std::string> other_key;  // what the other copy sets to "theirs"
    std::string after;
    int renames;  // ours: a change lost to the other copy's rename is made again
  } cases[] = {
      {"removed, nobody else writes", false, std::nullopt, "[s]\r\nk=0\r\nj=0\r\nmine=1\r\n", 1},
      {"removed, another key", false, "j", "[s]\r\nk=0\r\nj=theirs\r\nmine=1\r\n", 2},
      {"replaced, another key", true, "j", "[s]\r\nk=0\r\nj=theirs\r\nmine=1\r\n", 2},
      {"removed, the same key", false, "mine", "[s]\r\nk=0\r\nj=0\r\nmine=theirs\r\n", 1},
      {"replaced, the same key", true, "mine", "[s]\r\nk=0\r\nj=0\r\nmine=theirs\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(store);
    ASSERT_TRUE(write_ini_value(store, "s", "k", "0"));
    ASSERT_TRUE(write_ini_value(store, "s", "j", "0"));
    int go[2], read_it[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(read_it, O_CLOEXEC), 0);
    pid_t other = -1;
    int checked = 0, renamed = 0, reads = 0;
    file_system_calls().between_steps = [&](std::string_view step) {
      if (step == "store read") ++reads;
      if (step == "temporary checked" && checked++ == 0) {
        if (c.replaced) {
          const int fd = ::open((dir.path / "new.lock").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
          ASSERT_GE(fd, 0);
          ::close(fd);
          fs::rename(dir.path / "new.lock", lock);
        } else {
          fs::remove(lock);
        }
        if (!c.other_key) return;
        std::fflush(nullptr);
        other = ::fork();
        if (other == 0) {
          // The other copy reads the store under the new lock, then waits
          // for our rename before it renames its own.
          file_system_calls() = {};
          file_system_calls().between_steps = [&](std::string_view step) {
            if (step != "store read") return;
            (void)!::write(read_it[1], "r", 1);
            char byte;
            (void)!::read(go[0], &byte, 1);
          };
          ::_exit(write_ini_value(store, "s", *c.other_key, "theirs") ? 0 : 1);
        }
        char byte;
        ASSERT_EQ(::read(read_it[0], &byte, 1), 1) << "the other copy did not read the store";
      } else if (step == "store renamed" && renamed++ == 0 && other > 0) {
        ASSERT_EQ(::write(go[1], "g", 1), 1);
      }
    };
    EXPECT_TRUE(write_ini_value(store, "s", "mine", "1").has_value());
    file_system_calls().between_steps = nullptr;
    if (other > 0) {
      int status = 0;
      ASSERT_EQ(::waitpid(other, &status, 0), other);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy's change was refused";
    }
    for (const int fd : {go[0], go[1], read_it[0], read_it[1]}) ::close(fd);
    EXPECT_EQ(renamed, c.renames);
    EXPECT_EQ(reads, 2) << "read again once the lock was found gone";
    EXPECT_EQ(read_ini_file(store), c.after);
  }
}

// Three steps of a save, each in a row of its own.
//
// The temporary looked at before its rename and before its removal:
// another writer of the same fixed name (one whose lock was removed) puts
// its file there just before. That file is neither renamed over the store
// nor removed by us; our change is made again.
TEST(StorePlanted, TheTemporaryIsLookedAtBeforeItsRenameOrRemoval) {
  const CallsSwapped put_back;
  TempDir dir;
  const fs::path store = dir.path / "ohmvsys.ini";
  const fs::path temporary = dir.path / store_temporary_name;
  ASSERT_TRUE(write_ini_value(store, "s", "k", "0"));
  int written = 0, looked = 0;
  ino_t theirs = 0;
  file_system_calls().between_steps = [&](std::string_view step) {
    if (step == "temporary written" && written++ == 0) {
      {
        std::ofstream out(dir.path / "theirs", std::ios::binary);
        out << "[s]\r\nk=another writer's\r\n";
      }
      struct stat st {};
      ASSERT_EQ(::stat((dir.path / "theirs").c_str(), &st), 0);
      theirs = st.st_ino;
      fs::rename(dir.path / "theirs", temporary);
    } else if (step == "lock looked at" && written == 1 && looked++ == 0) {
      // The second round begins: the other writer's file is still there,
      // whole; it goes on to remove it.
      struct stat st {};
      EXPECT_EQ(::stat(temporary.c_str(), &st), 0);
      EXPECT_EQ(st.st_ino, theirs);
      EXPECT_EQ(read_ini_file(temporary), "[s]\r\nk=another writer's\r\n");
      fs::remove(temporary);
    }
  };
  EXPECT_TRUE(write_ini_value(store, "s", "k", "mine").has_value());
  EXPECT_EQ(written, 2);
  EXPECT_EQ(looked, 1);
  EXPECT_EQ(read_ini_file(store), "[s]\r\nk=mine\r\n");
  EXPECT_FALSE(fs::exists(temporary));
}

// A file another account left under the temporary's fixed name (its copy
// was killed just after it had written it) in a sticky folder, where the
// lock's holder may not remove it: the save goes through a name of its
// own instead, at once, and leaves that file as it is. Removing it is its
// owner's or the folder owner's business; waiting for it would refuse
// every change of the store until one of them came by. A folder left
// there is passed by the same way in any folder, since no removal by a
// file's name takes a folder. The writer saves its store in the owner's
// folder; the group reader left the file, or a folder with a file in it.
TEST(StorePlanted, AnotherAccountsLeftoverTemporaryIsPassedBy) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const struct {
    const char* what;
    bool folder;
    mode_t mode;  // of the store's folder
  } cases[] = {{"a file", false, 03770}, {"a folder", true, 03770}, {"a folder", true, 02770}};
  // What the save counted in its own process.
  struct Counted {
    bool saved = false;
    int reads = 0;
    LockWaitTally tally;
  };
  void* const shared = ::mmap(nullptr, sizeof(Counted), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* const counted = new (shared) Counted;
  TempDir dir;
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(name_of(group_reader)) + " left " + c.what + ", folder " + octal(c.mode));
    const fs::path folder = group_folder(dir.path, std::to_string(number++), c.mode);
    const fs::path store = folder / "ohmvsys.ini";
    const fs::path leftover = folder / store_temporary_name;
    ASSERT_TRUE(save_as(writer, [&] { return write_ini_value(store, "s", "k", "0").has_value(); }));
    ASSERT_TRUE(test_support::run_as(group_reader, [&] {
      if (c.folder) return ::mkdir(leftover.c_str(), 0700) == 0 && write_whole_file(leftover / "inside", "theirs");
      const std::string half = "[s]\r\nk=theirs\r\n";
      const int fd = ::open(leftover.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      return fd >= 0 && ::write(fd, half.data(), half.size()) == static_cast<ssize_t>(half.size()) && ::close(fd) == 0;
    })) << "could not leave it";
    std::vector<fs::path> looked_at{folder};
    if (c.folder) looked_at.push_back(leftover);
    const auto before = look_at(looked_at);
    *counted = {};
    EXPECT_TRUE(save_as(
        writer,
        [&] {
          const LockWaitTally tally_before = lock_wait_tally();
          counted->saved = write_ini_value(store, "s", "k", "1").has_value();
          counted->tally = lock_wait_tally() - tally_before;
          return counted->saved;
        },
        [&](std::string_view step) { counted->reads += step == "store read"; }));
    EXPECT_EQ(read_ini_file(store), "[s]\r\nk=1\r\n");
    // Read once, under one take of the lock: no round went round again.
    EXPECT_EQ(counted->reads, 1);
    EXPECT_EQ(counted->tally.tries, 1);
    EXPECT_EQ(counted->tally.busy, 0);
    EXPECT_EQ(counted->tally.waits, 0);
    // The store changed and nothing else: the leftover is as it was, and
    // the save's own temporary is gone into the store.
    EXPECT_EQ(changed_between(before, look_at(looked_at)), std::vector<std::string>{store.string()});
    struct stat st {};
    ASSERT_EQ(::stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, writer.uid);
  }
  counted->~Counted();
  ::munmap(shared, sizeof(Counted));
}

// The lock looked at once more after it was opened: removed just then,
// while a copy stopped in the middle of a save still holds it, it is
// neither waited for nor taken; the change is made at once under a new
// lock, and written once.
TEST(StorePlanted, ALockRemovedJustAfterItsOpenIsNotTaken) {
  const CallsSwapped put_back;
  TempDir dir;
  const fs::path store = dir.path / "ohmvsys.ini";
  ASSERT_TRUE(write_ini_value(store, "s", "k", "0"));
  test_support::LockHolder holder(store);
  int opened = 0, reads = 0;
  file_system_calls().between_steps = [&](std::string_view step) {
    if (step == "lock opened" && opened++ == 0) fs::remove(dir.path / store_lock_name);
    if (step == "store read") ++reads;
  };
  const LockWaitTally before = lock_wait_tally();
  EXPECT_TRUE(write_ini_value(store, "s", "k", "1", 300ms).has_value());
  EXPECT_EQ((lock_wait_tally() - before).busy, 0);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(read_ini_file(store), "[s]\r\nk=1\r\n");
}

// A member's copy that finds an unfit lock of the folder owner's (open to
// everyone) waits while the owner's copy makes the lock again, and then
// saves under the new one: its change is stored, not refused.
TEST(StorePlanted, ACopyWaitsWhileTheLocksOwnerMakesItAgain) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const fs::path folder = group_folder(dir.path, "shared");
  const fs::path store = folder / "ohmvsys.ini";
  const fs::path lock = folder / store_lock_name;
  ASSERT_TRUE(save_as(owner, [&] { return write_ini_value(store, "s", "k", "0").has_value(); }));
  ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
  int waiting[2], go[2];
  ASSERT_EQ(::pipe2(waiting, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
  std::fflush(nullptr);
  const pid_t member = ::fork();
  ASSERT_GE(member, 0);
  if (member == 0) {
    ::close(waiting[0]);
    ::close(go[1]);
    int unfit = 0;
    file_system_calls().between_steps = [&](std::string_view step) {
      if (step != "lock unfit" || unfit++ > 0) return;
      (void)!::write(waiting[1], "w", 1);
      char byte;
      (void)!::read(go[0], &byte, 1);
    };
    ::_exit(test_support::become(writer) && write_ini_value(store, "s", "member", "1") ? 0 : 1);
  }
  ::close(waiting[1]);
  ::close(go[0]);
  char byte;
  const bool waited = ::read(waiting[0], &byte, 1) == 1;
  EXPECT_TRUE(waited) << "the member's copy did not find the lock unfit";
  EXPECT_TRUE(save_as(owner, [&] { return write_ini_value(store, "s", "owner", "1").has_value(); }));
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(member, &status, 0), member);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the member's change was refused";
  ::close(waiting[0]);
  ::close(go[1]);
  EXPECT_EQ(read_ini_file(store), "[s]\r\nk=0\r\nowner=1\r\nmember=1\r\n");
}

// Runs `save` as `saver` in a process of its own. At each of the steps
// named, the save waits while `other` tries to open, for reading and for
// writing, every name in `folder` that was not there before (and the
// store's temporary name, whether it is listed or not) and every
// descriptor the saving process holds. What it opened, and how many names
// it found to try, come back.
struct Grabbed {
  bool saved = false;
  std::vector<std::string> opened;  // "step: what"
  std::map<std::string, int> tried;  // names of the folder tried, by step
};
Grabbed save_watched(const Account& saver, const Account& other, const fs::path& folder,
                     const std::vector<std::string>& steps, const std::function<bool()>& save) {
  Grabbed g;
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(folder)) before.insert(entry.path().filename().string());
  int at[2], go[2];
  if (::pipe2(at, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) return g;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    file_system_calls().between_steps = [&](std::string_view step) {
      if (std::find(steps.begin(), steps.end(), step) == steps.end()) return;
      const std::string line = std::string(step) + "\n";
      char byte;
      if (::write(at[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::read(go[0], &byte, 1) != 1)
        ::_exit(3);
    };
    ::_exit(test_support::become(saver) && save() ? 0 : 1);
  }
  ::close(at[1]);
  ::close(go[0]);
  std::string step;
  for (char c; ::read(at[0], &c, 1) == 1;) {
    if (c != '\n') {
      step += c;
      continue;
    }
    int found[2];
    if (::pipe2(found, O_CLOEXEC) != 0) break;
    test_support::run_as(other, [&] {
      const auto report = [&](const std::string& line) {
        (void)!::write(found[1], line.data(), line.size());
        (void)!::write(found[1], "\n", 1);
      };
      std::set<std::string> names{std::string(store_temporary_name)};
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(folder, ec))
        if (const std::string name = entry.path().filename().string(); !before.contains(name) && name != store_lock_name)
          names.insert(name);
      std::vector<std::string> paths;
      for (const std::string& name : names) paths.push_back((folder / name).string());
      for (int fd = 0; fd < 64; ++fd) paths.push_back("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd));
      for (const std::string& path : paths) {
        bool there = false;
        for (const int how : {O_RDONLY, O_WRONLY}) {
          const int fd = ::open(path.c_str(), how | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
          there = there || fd >= 0 || errno != ENOENT;
          if (fd < 0) continue;
          report("opened " + path + (how == O_RDONLY ? " to read" : " to write"));
          ::close(fd);
        }
        if (there && path.starts_with(folder.string())) report("tried");
      }
      return true;
    });
    ::close(found[1]);
    std::string lines;
    char buffer[4096];
    for (ssize_t n; (n = ::read(found[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, static_cast<size_t>(n));
    ::close(found[0]);
    std::istringstream read_back(lines);
    for (std::string line; std::getline(read_back, line);) {
      if (line == "tried") ++g.tried[step];
      else g.opened.push_back(step + ": " + line);
    }
    step.clear();
    if (::write(go[1], "g", 1) != 1) break;
  }
  ::close(at[0]);
  ::close(go[1]);
  int status = 0;
  g.saved = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return g;
}

// A save's new content is written into a file that no other account can
// open until it has the rights it keeps: a handle opened on it before then
// would read every version saved, and write into the saved file, whatever
// rights the file then takes. Another account that may find the folder's
// new files tries to open them, and every descriptor of the saving copy,
// just after the temporary is made and just after its content is written:
// each try is refused. Where the file system makes no files without a
// name, a replaced file's temporary has its name from the start, open to
// its maker alone until it takes the old file's rights; the other account
// finds it there and still opens nothing. A new lab, made with what a new
// file is given, is open as such a file is.
TEST(StorePlanted, NoOtherAccountOpensASavesFileBeforeItHasItsRights) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const Account teacher = owner, pupil = group_reader;
  // Reads the class folder it may not write, and new files there are given
  // to it by the folder's defaults.
  const Account reader_by_entry = outsider;
  // A save of a lab, or of the store, under the umask given.
  const auto save_of = [](const fs::path& path, mode_t mask, const std::string& text) -> std::function<bool()> {
    return [=] {
      ::umask(mask);
      if (path.extension() == ".ini") return write_ini_value(path, "s", "k", text).has_value();
      return write_whole_file(path, text);
    };
  };
  const struct Row {
    const char* what;
    const char* file;
    Account saver, other;
    mode_t folder_mode, umask;
    std::optional<AccessRights> folder_list, folder_defaults;
    bool replaces;  // else a new file, written only where files without a name can be made
  } rows[] = {
      {"the teacher's 0600 lab in a 2770 class folder, umask 002", "answers.aie", teacher, pupil, 02770, 002,
       std::nullopt, std::nullopt, true},
      {"the same, the folder's defaults giving the class rwx, umask 022", "answers.aie", teacher, pupil, 02770, 022,
       std::nullopt, listed(7, 7, 0, {}, {{shared_group, 7}}), true},
      {"a pupil's 0600 lab in a 1777 folder, a stranger trying", "mine.aie", pupil, stranger, 01777, 022,
       std::nullopt, std::nullopt, true},
      {"the teacher's 0600 store in a 2770 class folder, umask 002", "ohmvsys.ini", teacher, pupil, 02770, 002,
       std::nullopt, std::nullopt, true},
      {"a new store in a 2770 folder the defaults open to a reader", "ohmvsys.ini", teacher, reader_by_entry, 02770,
       002, listed(7, 7, 0, {{reader_by_entry.uid, 5}}, {}), listed(7, 7, 0, {{reader_by_entry.uid, 6}}, {}), false},
  };
  const CallsSwapped put_back;
  const std::vector<std::string> steps{"temporary made", "content written"};
  TempDir dir;
  int number = 0;
  for (const bool nameless : {true, false})
    for (const Row& row : rows) {
      if (!nameless && !row.replaces) continue;
      SCOPED_TRACE(std::string(row.what) + (nameless ? "" : ", no files without a name"));
      file_system_calls().make_nameless = nameless ? nullptr : std::function<int(int, mode_t)>([](int, mode_t) {
        errno = EOPNOTSUPP;
        return -1;
      });
      const fs::path folder = group_folder(dir.path, std::to_string(number++), row.folder_mode);
      if (row.folder_mode & S_ISVTX) {
        ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
      }
      if (row.folder_list && !set_list(folder, access_list_name, *row.folder_list)) GTEST_SKIP() << "no lists";
      if (row.folder_defaults && !set_list(folder, "system.posix_acl_default", *row.folder_defaults))
        GTEST_SKIP() << "no lists";
      const fs::path path = folder / row.file;
      if (row.replaces) {
        const auto first_save = save_of(path, 022, "first");
        ASSERT_TRUE(save_as(row.saver, [&] { return first_save() && ::chmod(path.c_str(), 0600) == 0; }));
      }
      // A new store is given to its folder's writers alone.
      const Access had = row.replaces ? access_of(row.other, path) : Access{};
      const Grabbed g = save_watched(row.saver, row.other, folder, steps, save_of(path, row.umask, "saved again"));
      EXPECT_TRUE(g.saved);
      EXPECT_EQ(g.opened, std::vector<std::string>{});
      // Where the temporary has a name from the start, the other account
      // found it and tried it.
      if (!nameless) {
        EXPECT_TRUE(g.tried.contains("content written")) << "the other account found no temporary to try";
      }
      EXPECT_EQ(access_of(row.other, path), had);
    }
  file_system_calls() = {};

  // A new lab in a class folder the class writes: the teacher's save gives
  // it what a new file gets under the umask, and the class saves it after.
  const fs::path folder = group_folder(dir.path, "class", 02775);
  const fs::path lab = folder / "circuit.aie";
  ASSERT_TRUE(save_as(teacher, save_of(lab, 002, "the teacher's")));
  struct stat st {};
  ASSERT_EQ(::stat(lab.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_gid, shared_group);
  EXPECT_EQ(stored_list(lab.string()), "");
  EXPECT_TRUE(save_as(pupil, save_of(lab, 002, "a pupil's"))) << "a pupil could not save the teacher's new lab";
}

}  // namespace
}  // namespace ohm
