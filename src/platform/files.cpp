#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/access_list.h"

namespace ohm {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor however the reading ends, a failed allocation
// included.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() { reset(-1); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  // Closes the descriptor held and holds `fd` instead.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // The descriptor, for another to close.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Reads into `to` until `count` bytes are in or the file ends: how many came
// (fewer than `count` only at the end), or nothing when a read fails.
std::optional<size_t> read_up_to(int fd, char* to, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, to + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Past the size the file gave, it is read on in pieces of this many bytes.
constexpr size_t read_piece = size_t{64} << 10;

}  // namespace

namespace {

// The rest of read_whole_file, on a file already open.
std::optional<std::string> read_open_file(int fd, size_t largest, const HeadCheck& head) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > largest)
    return std::nullopt;
  const auto size = static_cast<size_t>(st.st_size);

  std::string bytes;
  bool ended = false;
  // Up to `count` more bytes; false when a read fails or the file has given
  // more than `largest` bytes.
  const auto take = [&](size_t count) {
    const size_t before = bytes.size();
    bytes.resize(before + count);
    const std::optional<size_t> got = read_up_to(fd, bytes.data() + before, count);
    bytes.resize(before + got.value_or(0));
    ended = got && *got < count;
    return got.has_value() && bytes.size() <= largest;
  };
  if (head.fits && (!take(head.bytes) || !head.fits(bytes, size))) return std::nullopt;
  // The size the file gave comes in one read, with room for the read that
  // finds the end. The file is read on to its end all the same: the size of
  // a file under /proc reads 0 whatever it holds, and a file may grow while
  // it is read. One that has shrunk meanwhile is what is left of it.
  bytes.reserve(size + read_piece);
  if (!ended && bytes.size() < size && !take(size - bytes.size())) return std::nullopt;
  while (!ended)
    if (!take(read_piece)) return std::nullopt;
  return bytes;
}

constexpr int open_to_read = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& path, size_t largest, const HeadCheck& head) {
  // Only a plain file is read. A look before opening keeps us from opening a
  // device at all (opening some has effects of its own), and the look at the
  // open descriptor settles it, whatever took the name in between. Opening
  // never waits: without O_NONBLOCK a pipe with no writer would hold the
  // program in open() for ever.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const OpenFile file(::open(path.c_str(), open_to_read));
  if (file.fd() < 0) return std::nullopt;
  return read_open_file(file.fd(), largest, head);
}

std::optional<std::string> read_file_in_folder(const OpenFolder& folder, const std::string& name, size_t largest,
                                               bool* missing) {
  struct stat st {};
  const bool there = ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (missing) *missing = !there && errno == ENOENT;
  if (!there || !S_ISREG(st.st_mode)) return std::nullopt;
  const OpenFile file(::openat(folder.fd(), name.c_str(), open_to_read | O_NOFOLLOW));
  if (file.fd() < 0) {
    if (missing) *missing = errno == ENOENT;
    return std::nullopt;
  }
  return read_open_file(file.fd(), largest, {});
}

OpenFolder::OpenFolder(int fd) : fd_(fd) {
  if (fd_ < 0) return;
  // Read access where the account has it, for the flush; a folder it may
  // only search is held as it came. "." is the folder itself, no link.
  if (const int readable = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); readable >= 0) {
    ::close(fd_);
    fd_ = readable;
    readable_ = true;
  }
  if (::fstat(fd_, &status_) != 0 || !S_ISDIR(status_.st_mode)) {
    ::close(fd_);
    fd_ = -1;
  }
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), readable_(other.readable_), status_(other.status_) {}

namespace {

// As many links as the kernel follows in one path before it calls it a
// circle.
constexpr int most_links = 40;

// Puts the names of `path` in front of those still to walk. One that ends
// in a slash gets a last "." for it: like a path that ends in "." or "..",
// it can only name a folder, and no save takes it for a file.
void put_names_in_front(std::string_view path, std::vector<std::string>& ahead) {
  std::vector<std::string> names;
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) names.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  if (!path.empty() && path.back() == '/') names.emplace_back(".");
  // `ahead` holds the names still to walk with the next one last.
  ahead.insert(ahead.end(), names.rbegin(), names.rend());
}

// The mount flag (ST_NOSYMFOLLOW) that says the system follows no symbolic
// link there; the C library's headers do not name it yet.
constexpr unsigned long follows_no_links = 0x2000;

// Whether a save may follow the link `link`, found in the folder `in`
// (status `in_st`). The link's owner is the one who chose where it leads:
// only the saver itself and root are trusted with that. A link of root's
// can still have been moved there by another account, since a rename needs
// no ownership of what it moves (a link root left in a folder of that
// account's, or in /tmp): it is followed only in a folder no account but
// the saver and root may write, whoever saves, root included. The kernel's
// own rule for sticky folders others may write (fs.protected_symlinks)
// follows only the follower's links there, and the folder owner's: we go
// no further, whatever it is set to. On a mount that follows no links at
// all, none is followed.
bool may_follow(const struct stat& link, int in, const struct stat& in_st) {
  struct statvfs mount {};
  if (::fstatvfs(in, &mount) != 0 || (mount.f_flag & follows_no_links) != 0) return false;
  const uid_t me = ::geteuid();
  if (link.st_uid == me && me != 0) return true;
  if (link.st_uid != 0) return false;
  // A folder whose list cannot be read may be one that others write.
  const std::optional<std::string> list = access_list_at(descriptor_path(in));
  return list && folder_writers(in_st, *list).none_but(me);
}

}  // namespace

std::optional<SavePlace> find_save_place(const fs::path& path, bool* folder_missing) {
  if (folder_missing) *folder_missing = false;
  std::vector<std::string> ahead;
  put_names_in_front(path.native(), ahead);
  if (ahead.empty()) return std::nullopt;
  constexpr int open_step = O_PATH | O_NOFOLLOW | O_CLOEXEC;
  // Each name is opened in the folder held before it, never by a path, so
  // that every judgement below is of the very thing the next step uses.
  OpenFile at(::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::error_code ec;
  fs::path at_path = path.is_absolute() ? fs::path("/") : fs::current_path(ec);
  int links = 0;
  // The place found: the folder held last and the name in it.
  const auto place = [&](const std::string& name, bool found, const struct stat& st) -> std::optional<SavePlace> {
    SavePlace p{OpenFolder(at.release()), name, at_path, found, st};
    if (!p.folder.ok()) return std::nullopt;
    between_steps("folder opened");
    return p;
  };
  while (!ahead.empty()) {
    if (at.fd() < 0) return std::nullopt;
    const std::string name = std::move(ahead.back());
    ahead.pop_back();
    const bool last = ahead.empty();
    if (last && (name == "." || name == "..")) return std::nullopt;
    if (name == ".") continue;
    if (name == "..") {
      at.reset(::openat(at.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      at_path = at_path.parent_path();
      continue;
    }
    OpenFile step(::openat(at.fd(), name.c_str(), open_step));
    struct stat st {};
    if (step.fd() < 0) {
      // A file not made yet is made under this name; a folder not made
      // yet holds nothing to read.
      if (!last && errno == ENOENT && folder_missing) *folder_missing = true;
      if (!last || errno != ENOENT) return std::nullopt;
      return place(name, false, st);
    }
    if (::fstat(step.fd(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) {
      struct stat in {};
      if (++links > most_links || ::fstat(at.fd(), &in) != 0 || !may_follow(st, at.fd(), in)) return std::nullopt;
      between_steps("link judged");
      // The link's text, read from the link opened above: the one judged,
      // whatever has its name by now.
      std::string target(PATH_MAX, '\0');
      const ssize_t size = ::readlinkat(step.fd(), "", target.data(), target.size());
      if (size <= 0 || static_cast<size_t>(size) >= target.size()) return std::nullopt;
      target.resize(static_cast<size_t>(size));
      put_names_in_front(target, ahead);
      if (ahead.empty()) return std::nullopt;  // a link to "/"
      if (target.front() == '/') {
        at.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        at_path = "/";
      }
      continue;
    }
    if (last) return place(name, true, st);
    if (!S_ISDIR(st.st_mode)) return std::nullopt;
    at.reset(step.release());
    at_path /= name;
  }
  return std::nullopt;
}

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

void OpenFolder::flush() const {
  if (readable_) ::fsync(fd_);
}

FileSystemCalls& file_system_calls() {
  static FileSystemCalls calls;
  return calls;
}

int change_file_mode(int fd, mode_t mode) {
  const auto& stand_in = file_system_calls().change_mode;
  return stand_in ? stand_in(fd, mode) : ::fchmod(fd, mode);
}

int make_nameless_file(int folder, mode_t mode) {
  const auto& stand_in = file_system_calls().make_nameless;
  return stand_in ? stand_in(folder, mode) : ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

void between_steps(std::string_view step) {
  if (const auto& hook = file_system_calls().between_steps) hook(step);
}

bool names_open_file(const OpenFolder& folder, const std::string& name, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::fstatat(folder.fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool means_no_modes(int error) { return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP; }

namespace {

// A file made read-only stays as it is. The write bits decide as well as
// access(): the administrator may write anything, and would otherwise
// replace a read-only file without a word.
bool is_read_only(int fd, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(descriptor_path(fd).c_str(), W_OK) != 0;
}

constexpr int make_new = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Puts the new file under a short name of its own beside the target, so
// that any name the folder accepts for the target can be saved (a name of
// 255 bytes leaves no room to lengthen it). `make(name)` makes it there,
// false with errno set where it cannot: a file created under the name, or
// one made without a name linked in. False when no name would do; `fixed`
// tells whether the name tried last was the fixed one.
bool name_temporary(const OpenFolder& folder, const TemporaryName& name, std::string& temp, bool& fixed,
                    const std::function<bool(const std::string&)>& make) {
  fixed = false;
  if (!name.fixed.empty()) {
    temp = std::string(name.fixed);
    // A link there is removed, not followed. What is removed is what was
    // looked at. A leftover we may not remove (another account's, in a
    // sticky folder) or cannot (a folder) stays as it is, and this write
    // takes a name of its own instead: the leftover must not refuse every
    // change until its owner comes by.
    const OpenFile left(::openat(folder.fd(), temp.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    const bool refused = left.fd() >= 0 && names_open_file(folder, temp, left.fd()) &&
                         ::unlinkat(folder.fd(), temp.c_str(), 0) != 0 &&
                         (errno == EPERM || errno == EACCES || errno == EISDIR);
    if (!refused) {
      fixed = true;
      return make(temp);
    }
  }
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = std::string(name.prefix) + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    if (make(temp)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// A file this copy has just made in `folder`, given to the folder's owner
// with the folder's group where root's copy made it in another account's
// folder. Only the descriptor of the new file is handed on: nothing found
// by a name.
void give_to_folder_owner(int fd, const OpenFolder& folder) {
  const struct stat& in = folder.status();
  if (::geteuid() == 0 && in.st_uid != 0) (void)::fchown(fd, in.st_uid, in.st_gid);
}

bool write_all(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// What an account, a member of `groups`, could do with a file of status
// `st` whose rights are `r`: its owner's bits, its own entry through the
// mask, else what the groups it belongs to give it together, else what
// everyone has. The system grants a request only where one group entry
// holds all of it; their union can differ only for a request of reading
// and writing at once, which two entries gave apart.
unsigned account_rights(const AccessRights& r, const struct stat& st, uid_t uid, std::span<const gid_t> groups) {
  if (uid == st.st_uid) return r.owner;
  if (const std::optional<unsigned> bits = find_id(r.users, uid)) return r.after_mask(*bits);
  const auto member = [&](gid_t gid) { return std::find(groups.begin(), groups.end(), gid) != groups.end(); };
  bool matched = member(st.st_gid);
  unsigned bits = matched ? r.after_mask(r.group) : 0;
  for (const auto& [gid, entry] : r.groups)
    if (member(gid)) {
      matched = true;
      bits |= r.after_mask(entry);
    }
  return matched ? bits : r.other;
}

// The groups of this copy's own account, as the system weighs them when it
// opens a file.
std::vector<gid_t> own_groups() {
  std::vector<gid_t> groups(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<size_t>(std::max(0, count)));
  groups.push_back(::getegid());
  return groups;
}

// The rights a new file of owner `now_uid` (a member of `now_groups`) and
// group `now_gid` takes in place of the old one, so that no account loses
// a right it had on the old file and none gains one. The new owner keeps
// what it had, now as the owner. The old owner keeps what it had by an
// entry of its own, since the owner entry is now another account's. An
// owning group that stays keeps its class and its own entry, which a
// teacher's `setfacl -m g:class:rwx` on a class folder gives it beside a
// narrower class. An owning group that goes becomes one entry for all it
// had, its class and its entry together; the new file's group gets what
// it had on the old file (its entry, else what everyone had). Each entry
// keeps what it gave through the old mask, and the new mask lets through
// no more than those entries together.
AccessRights rights_for_new_owner(const AccessRights& old_rights, const struct stat& old, uid_t now_uid,
                                  gid_t now_gid, std::span<const gid_t> now_groups) {
  AccessRights r = class_rights(account_rights(old_rights, old, now_uid, now_groups), 0, old_rights.other);
  for (const auto& [uid, bits] : old_rights.users)
    if (uid != now_uid && uid != old.st_uid) r.users.emplace_back(uid, old_rights.after_mask(bits));
  if (now_uid != old.st_uid) r.users.emplace_back(old.st_uid, old_rights.owner);
  const unsigned old_group = old_rights.after_mask(old_rights.group);
  const std::optional<unsigned> old_group_entry = find_id(old_rights.groups, old.st_gid);
  const unsigned old_group_named = old_group_entry ? old_rights.after_mask(*old_group_entry) : 0;
  if (now_gid == old.st_gid) {
    r.group = old_group;
    if (old_group_entry) r.groups.emplace_back(old.st_gid, old_group_named);
  } else {
    const std::optional<unsigned> entry = find_id(old_rights.groups, now_gid);
    r.group = entry ? old_rights.after_mask(*entry) : old_rights.other;
    r.groups.emplace_back(old.st_gid, old_group | old_group_named);
  }
  for (const auto& [gid, bits] : old_rights.groups)
    if (gid != now_gid && gid != old.st_gid) r.groups.emplace_back(gid, old_rights.after_mask(bits));
  unsigned mask = r.group;
  for (const auto& entry : r.users) mask |= entry.second;
  for (const auto& entry : r.groups) mask |= entry.second;
  r.mask = mask;
  return r;
}

// Gives the new content the old file's owner, group, mode and access list.
// Where the owner or the group cannot be the old one (another account
// replaces the file), every account keeps its rights as above; a file
// system without lists then gives the new group no more than everyone had.
// A list the new file took from its folder's defaults goes: it would give
// accounts rights they did not have on the old file. A mode change the
// file system cannot make at all does not refuse the write, nor does one
// that is not needed.
bool take_old_rights(int fd, const struct stat& old, const std::string& old_list) {
  // The owner first: changing it clears the set-id bits that the mode then
  // restores.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  const bool same_owners = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  const AccessRights old_rights = rights_of(old, old_list);
  const AccessRights r =
      same_owners ? old_rights : rights_for_new_owner(old_rights, old, now.st_uid, now.st_gid, own_groups());
  std::string list;
  if (!same_owners) list = access_list_bytes(r);
  else if (!old_list.empty()) list = old_list;
  mode_t mode = (old.st_mode & 07000) | mode_bits(r);
  if (list.empty() && ::fremovexattr(fd, access_list_name) != 0 && errno != ENODATA && !means_no_modes(errno))
    return false;
  if (!list.empty() && ::fsetxattr(fd, access_list_name, list.data(), list.size(), 0) != 0) {
    if (!means_no_modes(errno)) return false;
    // No lists here: the classes alone, the new group held to what
    // everyone had where it is another.
    const unsigned group = now.st_gid == old.st_gid ? old_rights.group : old_rights.other;
    mode = (old.st_mode & 07000) | mode_bits(class_rights(old_rights.owner, group, old_rights.other));
  }
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_mode & 07777) != mode && change_file_mode(fd, mode) != 0 && !means_no_modes(errno)) return false;
  return true;
}

}  // namespace

FolderWriteResult write_file_in_folder(const OpenFolder& folder, const std::string& name, const WriteContent& content,
                                       const FolderWrite& how) {
  // The old file's kind, owner, mode and list, all read from one handle
  // of it, which opens nothing and follows no link.
  struct stat old {};
  const OpenFile old_file(::openat(folder.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const bool replacing = old_file.fd() >= 0;
  if (!replacing && errno != ENOENT) return FolderWriteResult::failed;
  if (replacing && ::fstat(old_file.fd(), &old) != 0) return FolderWriteResult::failed;
  if (replacing && (!S_ISREG(old.st_mode) || is_read_only(old_file.fd(), old))) return FolderWriteResult::failed;
  // A list that cannot be read would give the new file rights of the mode
  // alone: no change rather than one that takes rights away.
  const std::optional<std::string> old_list =
      replacing ? access_list_at(descriptor_path(old_file.fd())) : std::string();
  if (!old_list) return FolderWriteResult::failed;

  // The new content goes into a file no other account can open before it
  // has the rights it keeps: a handle opened earlier would outlive every
  // later change of them, and read and write the saved file. Made without
  // a name, it is reachable only through this copy's descriptor until it
  // is linked in, whole, under the temporary's name. Made with 0666, it
  // starts with what the umask and the folder's default entries give any
  // new file, as one made under a name would.
  std::string temp;
  bool fixed = false;
  int fd = make_nameless_file(folder.fd(), 0666);
  const bool nameless = fd >= 0;
  // Where the file system makes no nameless files, the temporary has its
  // name from the start: a replaced file's open to this copy's account
  // alone until it takes the old file's rights, a new file's with the
  // rights it keeps (a new store's default entries may name a non-writer
  // until its rights are given). A fixed name another writer took between
  // our removal and our create is one that found its lock replaced, as
  // below.
  const auto create = [&](const std::string& name) {
    fd = ::openat(folder.fd(), name.c_str(), make_new, replacing ? 0600 : 0666);
    return fd >= 0;
  };
  if (!nameless && !name_temporary(folder, how.temporary, temp, fixed, create))
    return errno == EEXIST && fixed ? FolderWriteResult::given_up : FolderWriteResult::failed;
  // From here on any account that may write the folder may rename a named
  // temporary away, or put a link of its own under its name: its owner and
  // rights are given through the descriptor alone.
  between_steps("temporary made");
  // What root makes in another account's folder is that account's, as if
  // the account had made it: root's copy started with a user's home must
  // not leave the user files it cannot replace or read.
  if (!replacing) give_to_folder_owner(fd, folder);
  bool ok = content([fd](const char* data, size_t size) { return write_all(fd, data, size); });
  between_steps("content written");
  // The new content takes the place of the old file with its rights, where
  // the system lets us; a new file gets those it is given.
  if (ok && replacing) ok = take_old_rights(fd, old, *old_list);
  if (ok && !replacing && how.new_file_rights) ok = how.new_file_rights(fd);
  if (ok && ::fsync(fd) != 0) ok = false;
  // The finished file takes its temporary name. Another writer of the
  // fixed name may have taken it since we cleared it: as below.
  const auto link_in = [&](const std::string& name) {
    return ::linkat(AT_FDCWD, descriptor_path(fd).c_str(), folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  bool give_up = false;
  if (ok && nameless && !name_temporary(folder, how.temporary, temp, fixed, link_in)) {
    ok = false;
    give_up = errno == EEXIST && fixed;
  }
  between_steps("temporary written");
  // The temporary's name may have been taken over meanwhile by another
  // writer of the same fixed name, one that found a lock removed under us:
  // its file is neither renamed nor removed by us, and our write is made
  // again.
  give_up = give_up || (ok && ((how.keep_going && !how.keep_going()) || !names_open_file(folder, temp, fd)));
  if (ok && !give_up) between_steps("temporary checked");
  if (ok && !give_up && ::renameat(folder.fd(), temp.c_str(), folder.fd(), name.c_str()) != 0) {
    ok = false;
    give_up = errno == ENOENT && fixed;
  }
  if (!ok || give_up) {
    if (!temp.empty() && names_open_file(folder, temp, fd)) ::unlinkat(folder.fd(), temp.c_str(), 0);
    ::close(fd);
    return give_up ? FolderWriteResult::given_up : FolderWriteResult::failed;
  }
  if (::close(fd) != 0) {
    // The new content is in place and flushed already; a close that
    // reports an error now changes nothing of that.
  }
  // Make the rename itself durable.
  folder.flush();
  return FolderWriteResult::written;
}

bool write_whole_file(const fs::path& requested, const std::string& bytes, const TemporaryName& temporary) {
  return write_file_by_parts(
      requested, [&](const WritePiece& put) { return put(bytes.data(), bytes.size()); }, temporary);
}

bool write_file_by_parts(const fs::path& requested, const WriteContent& content, const TemporaryName& temporary) {
  const std::optional<SavePlace> place = find_save_place(requested);
  if (!place) return false;
  FolderWrite how;
  how.temporary = temporary;
  return write_file_in_folder(place->folder, place->name, content, how) == FolderWriteResult::written;
}

namespace {

// Makes the folder `name` in the held folder `in`, open to its owner alone;
// false when no folder has the name afterwards. Where root's copy makes it
// in another account's folder, it is made under that account's file-system
// identity (which the system keeps for each thread), and so is born that
// account's, with the group of the folder it is made in: given away
// afterwards by its name, it might be another folder of root's that the
// account had put under the name meanwhile.
bool make_folder_in(const OpenFolder& in, const std::string& name) {
  const struct stat& owner = in.status();
  const bool as_owner = ::geteuid() == 0 && owner.st_uid != 0;
  int group_before = 0, user_before = 0;
  if (as_owner) {
    group_before = ::setfsgid(owner.st_gid);
    user_before = ::setfsuid(owner.st_uid);
  }
  // The calls report no failure: the identity in force is asked for with
  // an id no account has.
  const bool became = !as_owner || (static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == owner.st_uid &&
                                    static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) == owner.st_gid);
  const bool made = became && (::mkdirat(in.fd(), name.c_str(), 0700) == 0 || errno == EEXIST);
  if (as_owner) {
    ::setfsuid(static_cast<uid_t>(user_before));
    ::setfsgid(static_cast<gid_t>(group_before));
  }
  struct stat st {};
  return made && ::fstatat(in.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool make_private_folders(const fs::path& folder) {
  // A path ending in a slash names the folder before it; "/" is there.
  if (!folder.has_filename())
    return folder == folder.root_path() ? !folder.empty() : make_private_folders(folder.parent_path());
  // The folders above first, the shallowest first, each made with its
  // mode rather than changed afterwards, so that none is ever open to
  // others; each in the folder the walk holds, never by its path.
  const auto make = [](const SavePlace& place) {
    return place.found ? S_ISDIR(place.file.st_mode) : make_folder_in(place.folder, place.name);
  };
  if (const std::optional<SavePlace> place = find_save_place(folder)) return make(*place);
  if (!folder.has_parent_path() || folder.parent_path() == folder || !make_private_folders(folder.parent_path()))
    return false;
  const std::optional<SavePlace> place = find_save_place(folder);
  return place && make(*place);
}

namespace {

fs::path& program_dir_override() {
  static fs::path dir;
  return dir;
}

}  // namespace

fs::path program_dir() {
  if (!program_dir_override().empty()) return program_dir_override();
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

void set_program_dir(const fs::path& dir) { program_dir_override() = dir; }

bool is_on_removable_media(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return false;
  const fs::path sys = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::error_code ec;
  fs::path device = fs::canonical(sys, ec);
  if (ec) return false;
  // A partition has no "removable" of its own: ask the whole disk above it.
  for (int level = 0; level < 2 && !device.empty(); ++level, device = device.parent_path()) {
    if (const std::optional<std::string> flag = read_whole_file(device / "removable"))
      return std::atoi(flag->c_str()) == 1;
  }
  return false;
}

bool set_file_hidden(const fs::path& path) {
  const std::optional<SavePlace> list = find_save_place(path.parent_path() / ".hidden");
  if (!list) return false;
  const std::string name = path.filename().string();
  // A list of names a folder's browser hides; one far longer than any
  // folder needs is no list to rewrite.
  constexpr size_t largest_list = size_t{1} << 20;
  bool missing = false;
  between_steps("hidden list found");
  std::optional<std::string> content = read_file_in_folder(list->folder, list->name, largest_list, &missing);
  if (!content && !missing) return false;
  if (!content) content.emplace();
  std::istringstream lines(*content);
  for (std::string line; std::getline(lines, line);)
    if (line == name) return true;
  if (!content->empty() && content->back() != '\n') *content += '\n';
  *content += name + "\n";
  const auto put = [&](const WritePiece& piece) { return piece(content->data(), content->size()); };
  return write_file_in_folder(list->folder, list->name, put, {}) == FolderWriteResult::written;
}

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return fs::temp_directory_path();
}

}  // namespace ohm
