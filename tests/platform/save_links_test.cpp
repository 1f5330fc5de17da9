// Saves through symbolic links that some account put on the way: the
// saver's own and root's are followed, another account's never, wherever it
// lies on the path, so that no account can steer another's save (root's
// above all) onto a file it may not write itself. Each case looks at every
// file of a scratch tree before and after: a refused save changes nothing
// anywhere, a save through a link changes the file it leads to and nothing
// else. They need other accounts, and so root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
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
using test_support::Account;

// The folder's owner and two more members of its group, who may all write
// in it.
using test_support::shared_group;
using test_support::shared_folder::owner;
using test_support::shared_folder::root;
using test_support::shared_folder::writer;
constexpr Account second_member = test_support::shared_folder::group_reader;

const char* name_of(const Account& who) {
  if (who.uid == 0) return "root";
  if (who.uid == owner.uid) return "the folder's owner";
  return who.uid == writer.uid ? "a member of its group" : "another member";
}

// In memory where the machine has room for that: the cases save many times,
// and each save flushes to the disk.
fs::path scratch_root() {
  std::error_code ec;
  if (::access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

struct TempDir : test_support::SharedScratch {
  TempDir() : SharedScratch("ohm-links-", scratch_root()) {}
};

// Everything anyone could tell about an entry of the tree: its kind, owner,
// mode and access lists, and its bytes or where it leads.
struct Seen {
  mode_t mode = 0;  // kind and permission bits
  uid_t uid = 0;
  gid_t gid = 0;
  std::string access_list, default_list;
  std::string bytes;  // a file's content, a link's target
  bool operator==(const Seen&) const = default;
};
using Tree = std::map<std::string, Seen>;  // by the path under the tree's top

void PrintTo(const Seen& s, std::ostream* out) {
  *out << "mode " << std::oct << s.mode << std::dec << ", owner " << s.uid << ":" << s.gid << ", lists of "
       << s.access_list.size() << " and " << s.default_list.size() << " bytes, \"" << s.bytes << "\"";
}

// Read as root, without following any link.
Tree look_at(const fs::path& top) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    Seen seen{st.st_mode, st.st_uid, st.st_gid, test_support::whole_attribute(entry.path(), "system.posix_acl_access"),
              test_support::whole_attribute(entry.path(), "system.posix_acl_default"), {}};
    if (S_ISLNK(st.st_mode)) {
      seen.bytes = fs::read_symlink(entry.path()).string();
    } else if (S_ISREG(st.st_mode)) {
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      char buffer[4096];
      for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) seen.bytes.append(buffer, n);
      if (fd >= 0) ::close(fd);
    }
    tree[entry.path().lexically_relative(top).string()] = seen;
  }
  return tree;
}

// The entries that are new, gone or different.
std::set<std::string> changed(const Tree& before, const Tree& after) {
  std::set<std::string> names;
  for (const auto& [name, seen] : before)
    if (!after.contains(name) || after.at(name) != seen) names.insert(name);
  for (const auto& [name, seen] : after)
    if (!before.contains(name)) names.insert(name);
  return names;
}

// Runs `save` as `who` in a process of its own: 1 when it saved, 0 when it
// was refused, -1 when it never got to try.
int save_as(const Account& who, const std::function<bool()>& save) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(!test_support::become(who) ? 2 : save() ? 1 : 0);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
  return WEXITSTATUS(status);
}

// Runs `save` as `who` in a process of its own, with a small file system
// in memory (root's, 0755) mounted at `at` with `flags`, seen by that
// process alone, so that no mount outlives a case. `prepare` puts what the
// case needs on it first, as root. As save_as answers, or -2 where this
// machine does not let the tests make such a mount.
int save_on_mount(const fs::path& at, unsigned long flags, const std::function<bool()>& prepare, const Account& who,
                  const std::function<bool()>& save) {
  const int answer = test_support::in_own_mount(at, flags, "size=1m", [&] {
    return !prepare() || !test_support::become(who) ? 2 : save() ? 1 : 0;
  });
  if (answer == test_support::mount_refused) return -2;
  return answer > 1 ? -1 : answer;
}

// The three files a copy of the program writes in a store's folder.
struct Saved {
  const char* what;
  const char* name;
  const char* before;  // in the file the links lead to
  const char* after;
  std::function<bool(const fs::path& store_folder)> save;
};

const std::vector<Saved>& saved_files() {
  static const std::vector<Saved> files = {
      {"the store", "ohmvsys.ini", "[ohmvsys]\r\nk=0\r\n", "[ohmvsys]\r\nk=saved\r\n",
       [](const fs::path& folder) {
         return write_ini_value(folder / "ohmvsys.ini", "ohmvsys", "k", "saved").has_value();
       }},
      {"a document", "lab.aie", "0", "saved",
       [](const fs::path& folder) { return write_whole_file(folder / "lab.aie", "saved"); }},
      {"the hidden list", ".hidden", "other.txt\n", "other.txt\nohmvsys.ini\n",
       [](const fs::path& folder) { return set_file_hidden(folder / "ohmvsys.ini"); }},
  };
  return files;
}

// Where the link lies: under the file's name in the store's folder, in
// place of that folder, or in place of the folder above it.
enum class Place { name, folder, further_up };
// Whose it is; the last is the saver's own link that leads on through
// another's.
enum class Whose { another, the_savers, roots, the_savers_to_anothers };

const char* name_of(Place p) {
  return p == Place::name ? "under the file's name" : p == Place::folder ? "as the folder" : "further up";
}
const char* name_of(Whose w) {
  switch (w) {
    case Whose::another: return "another account's link";
    case Whose::the_savers: return "the saver's own link";
    case Whose::roots: return "root's link";
    default: return "the saver's link to another's";
  }
}

// The tree of a case, under `top`: the store's folder top/mid/shared, in
// folders of the owner's that its group may write, and the saver's private
// files in top/away/shared, 0600 in folders only the saver may enter, where
// every link leads. A link to them would have the saver rewrite its own
// files for whoever planted it.
struct Layout {
  fs::path top;
  fs::path group, mid, shared, away;
};

// A file of the tree, made without the flushes of a save, which would
// make the table slow on a disk.
void put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

Layout lay_out(const fs::path& top, mode_t shared_mode, const Account& saver) {
  Layout l{top, top / "group", top / "group" / "mid", top / "group" / "mid" / "shared", top / "away"};
  for (const fs::path& folder : {l.group, l.mid, l.shared}) {
    fs::create_directories(folder);
    EXPECT_EQ(::chown(folder.c_str(), owner.uid, shared_group), 0);
    EXPECT_EQ(::chmod(folder.c_str(), folder == l.shared ? shared_mode : 02775), 0);
  }
  fs::create_directories(l.away / "shared");
  for (const fs::path& folder : {l.away, l.away / "shared"}) EXPECT_TRUE(test_support::give(folder, saver, 0700));
  for (const Saved& file : saved_files()) {
    const fs::path mine = l.away / "shared" / file.name;
    put(mine, file.before);
    EXPECT_TRUE(test_support::give(mine, saver, 0600));
  }
  return l;
}

// A link at `at` to `target`, owned by `who`.
void plant(const fs::path& target, const fs::path& at, const Account& who) {
  fs::create_symlink(target, at);
  EXPECT_EQ(::lchown(at.c_str(), who.uid, who.gid), 0) << at;
}

// Puts the link of a case on the way to `file`: what was at its place moves
// aside, as whoever planted it would have done.
void plant_link(const Layout& l, Place place, Whose whose, const Account& saver, const Account& other,
                const Saved& file) {
  fs::path at, target;
  switch (place) {
    case Place::name:
      at = l.shared / file.name;
      target = fs::path("../../..") / "away" / "shared" / file.name;  // relative, back up the tree
      break;
    case Place::folder:
      at = l.shared;
      target = l.away / "shared";
      break;
    case Place::further_up:
      at = l.mid;
      target = l.away;
      break;
  }
  if (fs::exists(fs::symlink_status(at))) fs::rename(at, at.string() + ".moved");
  const Account& owner_of = whose == Whose::another ? other : whose == Whose::roots ? root : saver;
  if (whose == Whose::the_savers_to_anothers) {
    const fs::path relay = at.string() + ".relay";
    plant(target, relay, other);
    plant(relay.filename(), at, saver);
  } else {
    plant(target, at, owner_of);
  }
}

// What became of a case's tree while its save ran: whether it saved (as
// save_as answers), every entry before and after, and whether anything in
// the watched folders was used as `events` say meanwhile.
struct Watched {
  int saved = -1;
  Tree before, after;
  bool touched = false;
};

// Anything but a read's close: a refused save does not even open what the
// link leads to.
constexpr uint32_t any_use = IN_ALL_EVENTS & ~IN_CLOSE_NOWRITE;

Watched watch_save(const fs::path& top, const std::vector<fs::path>& watched, uint32_t events,
                   const std::function<int()>& save) {
  Watched w;
  w.before = look_at(top);
  // Watched from here on: the look above opens every file.
  const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  bool watching = notices >= 0;
  for (const fs::path& folder : watched)
    watching = watching && ::inotify_add_watch(notices, folder.c_str(), events) >= 0;
  EXPECT_TRUE(watching) << "cannot watch the folders";
  w.saved = save();
  char buffer[4096];
  w.touched = !watching || ::read(notices, buffer, sizeof buffer) > 0;
  if (notices >= 0) ::close(notices);
  w.after = look_at(top);
  return w;
}

// A save that follows its links changes the file they lead to in
// away/shared and only that (with the store's lock beside it), keeping its
// owner, mode and access list. One that does not is refused: nothing
// changes anywhere, and the saver's files are not even opened.
void expect_saved_only_where_followed(const Saved& file, bool follows, const Watched& w) {
  ASSERT_GE(w.saved, 0) << "the save never ran";
  EXPECT_EQ(w.saved == 1, follows);
  const std::string meant = (fs::path("away") / "shared" / file.name).string();
  std::set<std::string> expected;
  if (follows) {
    expected.insert(meant);
    if (file.name == std::string("ohmvsys.ini"))
      expected.insert((fs::path("away") / "shared" / std::string(store_lock_name)).string());
    Seen as_meant = w.before.at(meant);
    as_meant.bytes = file.after;
    EXPECT_EQ(w.after.at(meant), as_meant) << "not the content meant, or other rights";
  }
  EXPECT_EQ(changed(w.before, w.after), expected);
  if (!follows) {
    EXPECT_FALSE(w.touched) << "the saver's files were opened";
  }
}

// A save that a swap made meanwhile could not send elsewhere: it went
// through, into `meant`, and nothing under away/ (the files the swapped
// link leads to) was opened or changed.
void expect_saved_only_in(const fs::path& meant, const Layout& l, const Saved& file, const Watched& w) {
  ASSERT_GE(w.saved, 0) << "the save never ran";
  EXPECT_EQ(w.saved, 1);
  const std::string meant_name = meant.lexically_relative(l.top).string();
  ASSERT_TRUE(w.after.contains(meant_name));
  EXPECT_EQ(w.after.at(meant_name).bytes, file.after) << "not saved where it was meant to go";
  for (const std::string& name : changed(w.before, w.after))
    EXPECT_FALSE(name.starts_with("away")) << name << " changed";
  EXPECT_FALSE(w.touched) << "the files the swapped link leads to were opened";
}

// Every account that may save in the folder, through every kind of link on
// the way to each file it writes there. Another account's link refuses the
// save and nothing changes anywhere: not the file it leads to, nor a lock
// beside that file, nor the folder the save was meant for. The saver's own
// link is followed: the file it leads to changes, and only that (with the
// store's lock beside it), keeping its owner, mode and access list. Every
// link here lies in a folder other accounts may write, where another
// account may have moved a link of root's: root's links are followed by
// no copy, root's own included.
TEST(SaveLinks, OnlyTheSaversOwnLinksAndRootsAreFollowed) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const struct Kind {
    const char* what;
    mode_t mode;
    std::vector<Place> places;
  } kinds[] = {
      {"a group folder (2775)", 02775, {Place::name, Place::folder, Place::further_up}},
      // Only the name lies in the sticky folder itself.
      {"a sticky folder everyone may write (1777)", 01777, {Place::name}},
  };
  int case_number = 0;
  for (const Kind& kind : kinds)
    for (const Account& saver : {root, owner, writer})
      for (const Place place : kind.places)
        for (const Whose whose : {Whose::another, Whose::the_savers, Whose::roots, Whose::the_savers_to_anothers})
          for (const Saved& file : saved_files()) {
            SCOPED_TRACE(std::string(kind.what) + ", " + name_of(saver) + " saves " + file.what + ", " +
                         name_of(whose) + " " + name_of(place));
            const Account& other = saver.uid == writer.uid ? second_member : writer;
            const Layout l = lay_out(dir.path / std::to_string(case_number++), kind.mode, saver);
            plant_link(l, place, whose, saver, other, file);
            const bool follows = whose == Whose::the_savers && saver.uid != 0;

            const Watched w = watch_save(l.top, {l.away / "shared"}, any_use,
                                         [&] { return save_as(saver, [&] { return file.save(l.shared); }); });
            expect_saved_only_where_followed(file, follows, w);
          }
}

// Root's link under the file's name, by the folder it lies in. Root put it
// there itself only where no account but root and the saver may write the
// folder: anywhere else another account may have moved it there from
// wherever root left it. The user's home is the user's alone, so root's
// link there is the administrator's own doing for the user's copy (a
// ".config" made a link to another disk), while for root's copy started
// with that home the user may have moved it there. In a folder of root's
// alone every copy follows it; in a group folder, a sticky folder such as
// /tmp, or a folder of root's that its list or everyone's bits let others
// write, none does.
TEST(SaveLinks, RootsLinkIsFollowedOnlyWhereNoOtherAccountCanHavePutIt) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const struct Kind {
    const char* what;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::set<uid_t> followed_by;
    // Users and groups its access list lets write, beside what the mode says.
    std::vector<std::pair<uint32_t, unsigned>> list_users = {}, list_groups = {};
  } kinds[] = {
      {"the user's home (0755)", owner.uid, owner.gid, 0755, {owner.uid}},
      // Its mode says the user's alone; its list lets the member in too.
      {"the user's home with the member's list entry", owner.uid, owner.gid, 0755, {}, {{writer.uid, 7}}},
      {"a group folder (2775)", owner.uid, shared_group, 02775, {}},
      {"a folder of root's alone (0755)", root.uid, root.gid, 0755, {root.uid, owner.uid, writer.uid}},
      // Root's by its owner and its owning group, while its list lets
      // another group write, the group the user and the member share.
      {"a folder of root's whose list lets a group write", root.uid, root.gid, 0755, {}, {}, {{shared_group, 7}}},
      // Its group may not write it, everyone else may.
      {"a folder of root's everyone but its group may write (0757)", root.uid, root.gid, 0757, {}},
      {"a sticky folder everyone may write (1777)", root.uid, root.gid, 01777, {}},
  };
  // The user owns the home and the group folder, and shares the group with
  // the member.
  const auto saver_name = [](const Account& who) {
    return who.uid == root.uid ? "root" : who.uid == owner.uid ? "the user" : "a member of the group";
  };
  int case_number = 0;
  for (const Kind& kind : kinds)
    for (const Account& saver : {root, owner, writer})
      for (const Saved& file : saved_files()) {
        SCOPED_TRACE(std::string("root's link in ") + kind.what + ", " + saver_name(saver) + " saves " + file.what);
        const Layout l = lay_out(dir.path / std::to_string(case_number++), kind.mode, saver);
        ASSERT_EQ(::chown(l.shared.c_str(), kind.uid, kind.gid), 0);
        ASSERT_EQ(::chmod(l.shared.c_str(), kind.mode), 0);
        if (!kind.list_users.empty() || !kind.list_groups.empty()) {
          const AccessRights list = test_support::listed(kind.mode >> 6 & 7, kind.mode >> 3 & 7, kind.mode & 7,
                                                         kind.list_users, kind.list_groups);
          if (!test_support::set_list(l.shared, access_list_name, list))
            GTEST_SKIP() << "the file system keeps no access lists";
        }
        plant_link(l, Place::name, Whose::roots, saver, writer, file);
        const Watched w = watch_save(l.top, {l.away / "shared"}, any_use,
                                     [&] { return save_as(saver, [&] { return file.save(l.shared); }); });
        expect_saved_only_where_followed(file, kind.followed_by.contains(saver.uid), w);
      }
}

// On a mount the administrator made to follow no links (nosymfollow), a
// save follows none either, not even the saver's own: a link there to a
// file or a folder elsewhere refuses the store, a document and the hidden
// list, and what it leads to is not even opened. The same links on a
// mount without the flag are followed, root's too, since the mount's top
// is root's alone.
TEST(SaveLinks, NoLinkIsFollowedOnAMountThatFollowsNone) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  fs::create_directories(dir.path / "probe");
  if (save_on_mount(dir.path / "probe", MS_NOSYMFOLLOW, [] { return true; }, root, [] { return true; }) != 1)
    GTEST_SKIP() << "cannot mount a file system that follows no links here (needs the right to mount, and a kernel "
                    "of 5.10 or later)";
  int case_number = 0;
  for (const bool follows_none : {true, false})
    for (const Account& saver : {root, owner})
      for (const bool to_folder : {false, true})
        for (const Saved& file : saved_files()) {
          SCOPED_TRACE(std::string(follows_none ? "nosymfollow" : "a mount that follows links") + ", " +
                       (saver.uid == root.uid ? "root" : "the user") + " saves " + file.what + " through its link to " +
                       (to_folder ? "the folder" : "the file"));
          const Layout l = lay_out(dir.path / std::to_string(case_number++), 02775, saver);
          const fs::path mount = l.top / "mount";
          fs::create_directories(mount);
          const fs::path link = to_folder ? mount / "shared" : mount / file.name;
          const fs::path target = to_folder ? l.away / "shared" : l.away / "shared" / file.name;
          const auto plant_on_mount = [&] {
            fs::create_symlink(target, link);
            return ::lchown(link.c_str(), saver.uid, saver.gid) == 0;
          };
          const Watched w = watch_save(l.top, {l.away / "shared"}, any_use, [&] {
            return save_on_mount(mount, follows_none ? MS_NOSYMFOLLOW : 0, plant_on_mount, saver,
                                 [&] { return file.save(to_folder ? link : mount); });
          });
          expect_saved_only_where_followed(file, !follows_none, w);
        }
}

// A link is followed where it led when it was judged: its target is read
// from the very link judged. The user's own link in the group's folder
// leads to a file beside it, or stands for the store's folder and leads to
// the folder beside it; the moment it has been judged, a member of the
// group renames a link of its own, to the user's private files, onto its
// name. The save lands where the judged link led, and the user's private
// files are neither opened nor changed.
TEST(SaveLinks, ALinkSwappedOnceJudgedSendsNothingElsewhere) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  int case_number = 0;
  for (const Place place : {Place::name, Place::folder})
    for (const Saved& file : saved_files()) {
      SCOPED_TRACE(std::string("the user saves ") + file.what + ", its link " + name_of(place));
      const Layout l = lay_out(dir.path / std::to_string(case_number++), 02775, owner);
      const fs::path at = place == Place::name ? l.shared / file.name : l.shared;
      const fs::path real_folder = place == Place::name ? l.shared : l.mid / "shared.real";
      const fs::path meant =
          place == Place::name ? l.shared / (std::string(file.name) + ".real") : real_folder / file.name;
      if (place == Place::folder) fs::rename(l.shared, real_folder);
      put(meant, file.before);
      ASSERT_TRUE(test_support::give(meant, owner, 0644));
      plant(place == Place::name ? meant.filename() : real_folder.filename(), at, owner);
      const fs::path planted = at.string() + ".planted";
      plant(place == Place::name ? l.away / "shared" / file.name : l.away / "shared", planted, writer);

      const Watched w = watch_save(l.top, {l.away / "shared"}, any_use, [&] {
        return save_as(owner, [&] {
          // The member's rename, made here at that very moment: the folder
          // lets the user make it as well.
          file_system_calls().between_steps = [&, swapped = false](std::string_view step) mutable {
            if (step == "link judged" && !swapped) swapped = ::rename(planted.c_str(), at.c_str()) == 0;
          };
          return file.save(l.shared);
        });
      });
      const std::string at_name = at.lexically_relative(l.top).string();
      ASSERT_TRUE(w.after.contains(at_name));
      EXPECT_EQ(w.after.at(at_name).uid, writer.uid) << "the link was not swapped";
      expect_saved_only_in(meant, l, file, w);
    }
}

// The hidden list is read in the folder the walk holds, never by its path
// again and never through a link. A member of the group who puts a link
// to a file of root's under the list's name once the walk has found the
// folder gets nothing of that file opened, read or changed by root's save,
// whether a list was there before or not: the file is not hidden, and the
// link is left where the member put it.
TEST(SaveLinks, AHiddenListSwappedForALinkOnceFoundIsNotRead) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const Saved& hidden = saved_files()[2];
  for (const bool list_before : {true, false}) {
    SCOPED_TRACE(list_before ? "a list there before" : "no list before");
    // Root's private files in away/shared.
    const Layout l = lay_out(dir.path / (list_before ? "there" : "none"), 02775, root);
    const fs::path list = l.shared / hidden.name, planted = l.shared / ".hidden.planted";
    if (list_before) {
      put(list, hidden.before);
      ASSERT_TRUE(test_support::give(list, owner, 0664));
    }
    plant(l.away / "shared" / hidden.name, planted, writer);

    const Watched w = watch_save(l.top, {l.away / "shared"}, any_use, [&] {
      return save_as(root, [&] {
        file_system_calls().between_steps = [&](std::string_view step) {
          if (step == "hidden list found") ::rename(planted.c_str(), list.c_str());
        };
        return hidden.save(l.shared);
      });
    });
    ASSERT_GE(w.saved, 0) << "the save never ran";
    EXPECT_EQ(w.saved, 0);
    EXPECT_FALSE(w.touched) << "root's file was opened";
    const std::string list_name = list.lexically_relative(l.top).string();
    EXPECT_EQ(changed(w.before, w.after),
              (std::set<std::string>{list_name, planted.lexically_relative(l.top).string()}));
    ASSERT_TRUE(w.after.contains(list_name));
    EXPECT_TRUE(S_ISLNK(w.after.at(list_name).mode) && w.after.at(list_name).uid == writer.uid)
        << "the member's link is not what lies under the list's name";
  }
}

// The folders of a store not saved yet are made on the way to it as a save
// walks there: past another account's link nothing is made where it leads,
// past the saver's own link they are made there, the saver's and open to it
// alone. Root's own link lies in a folder its group may write, and leads
// nowhere.
TEST(SaveLinks, FoldersForANewStoreAreMadeOnlyPastLinksASaveFollows) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  int case_number = 0;
  for (const Account& saver : {root, owner})
    for (const Place place : {Place::folder, Place::further_up})
      for (const Whose whose : {Whose::another, Whose::the_savers}) {
        SCOPED_TRACE(std::string(name_of(saver)) + " makes the folders, " + name_of(whose) + " " + name_of(place));
        const Layout l = lay_out(dir.path / std::to_string(case_number++), 02775, saver);
        plant_link(l, place, whose, saver, writer, saved_files()[0]);
        const Tree before = look_at(l.top);
        const int made = save_as(saver, [&] { return make_private_folders(l.shared / "config" / "Quorvale"); });
        const Tree after = look_at(l.top);
        ASSERT_GE(made, 0) << "never ran";
        const bool follows = whose == Whose::the_savers && saver.uid != 0;
        EXPECT_EQ(made == 1, follows);
        const std::string config = (fs::path("away") / "shared" / "config").string();
        const std::string quorvale = config + "/Quorvale";
        const std::set<std::string> expected = follows ? std::set<std::string>{config, quorvale} : std::set<std::string>{};
        EXPECT_EQ(changed(before, after), expected);
        for (const std::string& made_folder : {config, quorvale})
          if (follows && after.contains(made_folder)) {
            EXPECT_EQ(after.at(made_folder).mode & 07777, 0700u) << made_folder;
            EXPECT_EQ(after.at(made_folder).uid, saver.uid) << made_folder;
          }
      }
}

// Root saves the store and a document in the group's folder many times
// while a member of the group swaps that folder, or the one above it, for a
// link to a folder of root's and back. Nothing of root's folder is touched
// or even opened, and every change reported saved is in the store meant.
TEST(SaveLinks, AFolderSwappedForAnothersLinkWhileRootSavesSendsNothingElsewhere) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const char* asked = std::getenv("OHM_STORE_CHANGES");
  const int changes = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 200;
  for (const Place place : {Place::folder, Place::further_up}) {
    SCOPED_TRACE(name_of(place));
    const Layout l = lay_out(dir.path / name_of(place), 02775, owner);
    const fs::path roots = dir.path / (std::string("root's ") + name_of(place));
    fs::create_directories(roots / "shared");
    for (const fs::path& folder : {roots, roots / "shared"}) ::chmod(folder.c_str(), 0700);
    for (const fs::path& folder : {roots, roots / "shared"})
      for (const Saved& file : saved_files()) {
        put(folder / file.name, file.before);
        ::chmod((folder / file.name).c_str(), 0600);
      }
    const fs::path swapped = place == Place::folder ? l.shared : l.mid;
    const fs::path target = place == Place::folder ? roots / "shared" : roots;

    int stop[2];
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC | O_NONBLOCK), 0);
    std::fflush(nullptr);
    const pid_t swapper = ::fork();
    if (swapper == 0) {
      ::close(stop[1]);
      if (!test_support::become(writer)) ::_exit(1);
      const std::string aside = swapped.string() + ".real";
      int swaps = 0;
      char c;
      while (::read(stop[0], &c, 1) < 0 && errno == EAGAIN) {
        if (::rename(swapped.c_str(), aside.c_str()) != 0 || ::symlink(target.c_str(), swapped.c_str()) != 0)
          ::_exit(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (::unlink(swapped.c_str()) != 0 || ::rename(aside.c_str(), swapped.c_str()) != 0) ::_exit(1);
        ++swaps;
        std::this_thread::sleep_for(std::chrono::microseconds(1500));
      }
      ::_exit(swaps > 0 ? 0 : 1);
    }
    ::close(stop[0]);
    const Tree roots_before = look_at(roots);
    const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notices, 0);
    for (const fs::path& folder : {roots, roots / "shared"})
      ASSERT_GE(::inotify_add_watch(notices, folder.c_str(), IN_ALL_EVENTS & ~IN_ACCESS & ~IN_CLOSE_NOWRITE), 0);
    int saved = 0, refused = 0, documents_saved = 0;
    std::vector<int> stored;
    for (int i = 0; i < changes; ++i) {
      if (write_ini_value(l.shared / "ohmvsys.ini", "ohmvsys", "n" + std::to_string(i), "x")) {
        ++saved;
        stored.push_back(i);
      } else {
        ++refused;
      }
      documents_saved += write_whole_file(l.shared / "lab.aie", std::to_string(i));
      // A refused save takes microseconds: without a pause the saves would
      // all fall into one swap.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ::close(stop[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(swapper, &status, 0), swapper);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the swaps did not run";
    char buffer[4096];
    EXPECT_LE(::read(notices, buffer, sizeof buffer), 0) << "something in root's folder was opened or changed";
    ::close(notices);
    EXPECT_EQ(look_at(roots), roots_before);
    const std::optional<std::string> text = read_ini_file(l.shared / "ohmvsys.ini");
    ASSERT_TRUE(text.has_value());
    const IniSection section = ini_section(*text, "ohmvsys");
    int lost = 0;
    for (const int i : stored) lost += !ini_section_value(section, "n" + std::to_string(i)).has_value();
    EXPECT_EQ(lost, 0);
    EXPECT_GT(saved, 0);
    if (asked)
      std::printf("%s swapped: %d of %d changes saved, %d refused, %d lost; %d documents saved\n", name_of(place),
                  saved, changes, refused, lost, documents_saved);
  }
}

// The swap of the race above made at a set moment, so that it certainly
// meets a save: once the walk holds the store's folder, before anything is
// looked at or written in it. Root's store, document and hidden list go
// into the folder walked, under the name the member moved it to, and
// nothing of root's folders the link leads to is opened or changed.
TEST(SaveLinks, AFolderSwappedForAnothersLinkOnceWalkedSendsNothingElsewhere) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  int case_number = 0;
  for (const Place place : {Place::folder, Place::further_up})
    for (const Saved& file : saved_files()) {
      SCOPED_TRACE(std::string("root saves ") + file.what + ", the member's link " + name_of(place));
      // away holds root's own folders and files.
      const Layout l = lay_out(dir.path / std::to_string(case_number++), 02775, root);
      put(l.shared / file.name, file.before);
      ASSERT_TRUE(test_support::give(l.shared / file.name, owner, 0664));
      const fs::path swapped = place == Place::folder ? l.shared : l.mid;
      const fs::path aside = swapped.string() + ".real";
      const fs::path target = place == Place::folder ? l.away / "shared" : l.away;
      const fs::path meant = (place == Place::folder ? aside : aside / "shared") / file.name;

      const Watched w = watch_save(l.top, {l.away, l.away / "shared"}, any_use, [&] {
        return save_as(root, [&] {
          file_system_calls().between_steps = [&, done = false](std::string_view step) mutable {
            if (step != "folder opened" || done) return;
            done = test_support::run_as(writer, [&] {
              return ::rename(swapped.c_str(), aside.c_str()) == 0 && ::symlink(target.c_str(), swapped.c_str()) == 0;
            });
          };
          return file.save(l.shared);
        });
      });
      const std::string swapped_name = swapped.lexically_relative(l.top).string();
      ASSERT_TRUE(w.after.contains(swapped_name));
      EXPECT_TRUE(S_ISLNK(w.after.at(swapped_name).mode)) << "the folder was not swapped";
      expect_saved_only_in(meant, l, file, w);
    }
}

}  // namespace
}  // namespace ohm
