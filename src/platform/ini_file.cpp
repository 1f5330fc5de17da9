#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/lock_wait.h"

namespace ohm {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Blanks cannot be the second byte of a GBK character, so trimming bytes is
// safe on GBK text.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case folding only of single-byte letters: the second byte of a GBK
// character may look like a letter, and folding it would make two different
// characters equal.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t pos = 0;
  while (pos < a.size()) {
    const int n = gbk_char_length(a, pos);
    if (n == 1) {
      if (ascii_lower(a[pos]) != ascii_lower(b[pos])) return false;
    } else if (a.compare(pos, n, b.substr(pos, n)) != 0) {
      return false;
    }
    pos += n;
  }
  return true;
}

enum class LineKind { other, header, entry };

struct Line {
  LineKind kind = LineKind::other;
  std::string_view name;   // section of a header, key of an entry
  std::string_view value;  // value of an entry
};

Line classify(std::string_view raw) {
  const std::string_view text = trim(raw);
  Line line;
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    // "]" can be the second byte of a GBK character: find it on a boundary.
    const std::string_view inside = text.substr(1);
    line.kind = LineKind::header;
    line.name = trim(inside.substr(0, gbk_find(inside, "]")));
    return line;
  }
  // "=" is below every second byte of GBK, a plain find is enough.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::entry;
  line.name = trim(text.substr(0, equals));
  line.value = trim(text.substr(equals + 1));
  return line;
}

// A byte-order mark that some editors put before the first line: read past,
// and written back as it was, so that the first header is still found.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

size_t text_start(std::string_view text) { return text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0; }

// Where a line lies: its bytes from `at` to `stop`, then its line end up to
// `next`, where the next line begins. The end is CR LF, LF, or at the end of
// the text nothing, or a lone CR, which reads as no part of the line either.
struct LineSpan {
  size_t at = 0;
  size_t stop = 0;
  size_t next = 0;
  bool has_break(std::string_view text) const { return next > stop && text[next - 1] == '\n'; }
};

// Calls `visit(span, line bytes)` for each line after the mark, in order,
// until it answers false.
template <class Visit>
void for_each_line(std::string_view text, Visit visit) {
  for (size_t at = text_start(text); at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    size_t stop = std::min(end, text.size());
    if (stop > at && text[stop - 1] == '\r') --stop;
    if (!visit(LineSpan{at, stop, next}, text.substr(at, stop - at))) return;
    at = next;
  }
}

// The line end a line we add takes: the one the file already uses (that of
// its first line), so that an editor that keeps to LF sees no CR appear; a
// new file gets the CR LF the store has always had.
std::string_view natural_line_end(std::string_view text) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return "\r\n";
  return end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names that would read back as something else are refused rather than
// written into a file that then says another thing.
bool writable_section(std::string_view section) {
  return !section.empty() && trim(section) == section && !has_line_break(section) && !gbk_contains(section, "]");
}

bool writable_key(std::string_view key) {
  return !key.empty() && trim(key) == key && !has_line_break(key) && key.find('=') == std::string_view::npos &&
         key.front() != '[' && key.front() != ';';
}

}  // namespace

std::optional<std::string> ini_text_value(std::string_view text, std::string_view section, std::string_view key) {
  return ini_section_value(ini_section(std::string(text), section), key);
}

IniSection ini_section(std::string text, std::string_view section) {
  IniSection found;
  // Offsets of 32 bits keep the look-up small; no store of ours comes near
  // that size, and a text beyond it reads as one without the section.
  if (text.size() > UINT32_MAX) return found;
  // One allocation of room for every line: growing the list step by step
  // touched several times its final memory on a large store.
  found.entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const std::string_view all = text;
  const auto offset = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - all.data()); };
  bool inside = false;
  for_each_line(all, [&](const LineSpan&, std::string_view raw) {
    const Line line = classify(raw);
    if (line.kind == LineKind::header) {
      if (inside) return false;  // a later section of the same name is never read
      inside = same_name(line.name, section);
    } else if (inside && line.kind == LineKind::entry) {
      found.entries.push_back({offset(line.name), static_cast<uint32_t>(line.name.size()), offset(line.value),
                               static_cast<uint32_t>(line.value.size())});
    }
    return true;
  });
  found.text = std::move(text);
  return found;
}

std::optional<std::string> ini_section_value(const IniSection& section, std::string_view key) {
  const std::string_view text = section.text;
  for (const IniSection::Entry& entry : section.entries)
    if (same_name(text.substr(entry.name_at, entry.name_size), key))
      return std::string(text.substr(entry.value_at, entry.value_size));
  return std::nullopt;
}

bool ini_entry_fits_one_line(std::string_view section, std::string_view key, std::string_view value) {
  return writable_section(section) && writable_key(key) && !has_line_break(value);
}

std::optional<std::string> ini_text_with_value(std::string_view text, std::string_view section, std::string_view key,
                                               std::string_view value) {
  if (!ini_entry_fits_one_line(section, key, value)) return std::nullopt;
  std::string entry(key);
  entry.append("=").append(value);
  std::string header("[");
  header.append(section).append("]");

  // One walk finds the section and the entry; the text is then copied once
  // with the change spliced in, every other byte as it was: each line keeps
  // its own end, a mark in front stays, and the lines we add take the
  // file's end.
  const std::string_view natural = natural_line_end(text);
  bool inside = false;
  bool found_section = false;
  std::optional<LineSpan> replaced;
  LineSpan last_filled;  // the section's last line that is not blank (at first its header)
  LineSpan last;         // the text's last line
  bool any_line = false;
  for_each_line(text, [&](const LineSpan& span, std::string_view raw) {
    any_line = true;
    last = span;
    const Line line = classify(raw);
    if (line.kind == LineKind::header) {
      if (inside) return false;
      inside = found_section = same_name(line.name, section);
      if (inside) last_filled = span;
    } else if (inside) {
      if (line.kind == LineKind::entry && same_name(line.name, key)) {
        replaced = span;
        return false;
      }
      if (!trim(raw).empty()) last_filled = span;
    }
    return true;
  });

  std::string out;
  out.reserve(text.size() + entry.size() + header.size() + 3 * natural.size());
  // The text up to the end of `line`, which ends in a line break, its own or
  // (when it was the text's last line without one) the file's.
  const auto up_to_and_past = [&](const LineSpan& line) {
    out.append(text.substr(0, line.stop));
    if (line.has_break(text)) out.append(text.substr(line.stop, line.next - line.stop));
    else out.append(natural);
  };
  if (replaced) {
    out.append(text.substr(0, replaced->at)).append(entry).append(text.substr(replaced->stop));
  } else if (found_section) {
    // After the section's last line that is not blank, so that the blank
    // lines separating it from the next section stay where they are.
    up_to_and_past(last_filled);
    out.append(entry).append(natural).append(text.substr(last_filled.next));
  } else {
    if (any_line) up_to_and_past(last);
    else out.append(text);  // nothing, or only the mark
    if (any_line && !trim(text.substr(last.at, last.stop - last.at)).empty()) out.append(natural);
    out.append(header).append(natural).append(entry).append(natural);
  }
  return out;
}

std::optional<std::string> read_ini_file(const std::filesystem::path& file) {
  if (auto text = read_whole_file(file, largest_store_bytes)) return text;
  // Only a file that is certainly not there reads as an empty one: a file
  // that is there but cannot be read must not be replaced by one that holds
  // only the new entry.
  std::error_code ec;
  if (std::filesystem::exists(file, ec) || ec) return std::nullopt;
  return std::string();
}

namespace {

using Clock = std::chrono::steady_clock;

// Nothing where the folder's list cannot be read: the lock and a new
// store would be made for the wrong accounts.
std::optional<Writers> writers_of(const OpenFolder& folder) {
  const std::optional<std::string> list = access_list_at(folder.self_path());
  if (!list) return std::nullopt;
  return folder_writers(folder.status(), *list);
}

// The rights a file of the folder owned by `st`'s owner and group gets so
// that every writer may open it for reading and writing: `base` for its
// owner and the rest, read and write for its group where that is a writer,
// and an entry of the list for every other writer.
AccessRights rights_for_writers(const Writers& w, const struct stat& st, AccessRights base) {
  AccessRights r = class_rights(base.owner, base.group, base.other);
  if (w.has_group(st.st_gid)) r.group |= read_write;
  const auto add = [](std::vector<std::pair<uint32_t, unsigned>>& to, uint32_t id) {
    if (!find_id(to, id)) to.emplace_back(id, read_write);
  };
  for (const uint32_t uid : w.users)
    if (uid != st.st_uid) add(r.users, uid);
  if (w.owner != st.st_uid && w.owner != 0) add(r.users, w.owner);
  if (w.group_writes && w.group != st.st_gid) add(r.groups, w.group);
  for (const uint32_t gid : w.groups)
    if (gid != st.st_gid) add(r.groups, gid);
  if (!r.users.empty() || !r.groups.empty()) r.mask = r.group | read_write;
  return r;
}

// A file we have just made in the folder, and only such a file (never one
// found there, which may be anyone's, brought in under the name), gets the
// folder's owner where we may give it (root's copy in a user's folder),
// else a group that writes the folder, then the rights above, at once.
// The group is one this copy belongs to, since the system lets it give no
// other: the folder's owning group first, as a set-group-id folder would
// give it, then one the folder's list lets write. A file of a member's
// own group (each account has one) would tell the other members nothing
// they could check: they judge a lock by its owner or its group being a
// writer. Where this copy writes through no group (as the folder's owner,
// or by an entry of its own), its own account is the writer, and the file
// takes the folder's group as before. Its list is exactly those rights: a
// file made in a folder with default entries starts with them, and an
// account that may not write the folder must not keep one. What the file
// system cannot keep (no owners, no modes, no lists) is left as it is: the
// mount decides.
void give_rights(int fd, const Writers& w, const AccessRights& base) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  if (::geteuid() == 0) {
    if (st.st_uid != w.owner || st.st_gid != w.group) (void)::fchown(fd, w.owner, w.group);
  } else if (!w.has_group(st.st_gid)) {
    std::vector<gid_t> groups;
    if (w.group_writes) groups.push_back(w.group);
    groups.insert(groups.end(), w.groups.begin(), w.groups.end());
    groups.push_back(w.group);
    for (const gid_t gid : groups)
      if (gid == st.st_gid || ::fchown(fd, static_cast<uid_t>(-1), gid) == 0) break;
  }
  if (::fstat(fd, &st) != 0) return;
  const AccessRights r = rights_for_writers(w, st, base);
  if (!r.mask) (void)::fremovexattr(fd, access_list_name);
  (void)change_file_mode(fd, mode_bits(r));
  if (!r.mask) return;
  const std::string list = access_list_bytes(r);
  (void)::fsetxattr(fd, access_list_name, list.data(), list.size(), 0);
}

// The lock's rights before the writers are added: its owner's, and
// everyone's where everyone may write the folder.
AccessRights lock_base(const Writers& w) { return class_rights(read_write, 0, w.everyone_writes ? read_write : 0u); }

enum class LockFit {
  fits,  // every writer may open it, no other account may
  unfit,
  odd,   // not a plain file, or its list unreadable: never ours, never removed
  gone,  // removed since it was opened: the name is looked at again
};

// A lock is judged by its rights alone. Other names of it (a backup of the
// folder made with hard links, a writer's `ln`) are no reason to refuse
// it: a fit one is only ever locked, and an unfit one loses only its name
// in the store's folder, so nothing about the file or its other names
// changes either way.
LockFit judge_lock(int fd, const Writers& w) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return LockFit::odd;
  if (st.st_nlink == 0) return LockFit::gone;
  // A list that cannot be read says nothing of who may open the lock: it
  // is refused as an odd one is, never judged unfit and removed.
  const std::optional<std::string> list = access_list_at(descriptor_path(fd));
  if (!list) return LockFit::odd;
  const AccessRights r = rights_of(st, *list);
  const auto opens = [](unsigned bits) { return (bits & read_write) == read_write; };
  const auto reaches = [](unsigned bits) { return (bits & read_write) != 0; };
  const auto user_opens = [&](uid_t uid) {
    if (uid == 0) return true;
    if (uid == st.st_uid) return opens(r.owner);
    if (const auto bits = find_id(r.users, uid)) return opens(r.after_mask(*bits));
    // The folder's owner, as a member of the folder's own group.
    if (uid == w.owner && st.st_gid == w.group && opens(r.after_mask(r.group))) return true;
    return opens(r.other);
  };
  const auto group_opens = [&](gid_t gid) {
    if (gid == st.st_gid) return opens(r.after_mask(r.group));
    if (const auto bits = find_id(r.groups, gid)) return opens(r.after_mask(*bits));
    return opens(r.other);
  };
  bool all = user_opens(w.owner) && (!w.group_writes || group_opens(w.group)) &&
             (!w.everyone_writes || opens(r.other));
  for (const uint32_t uid : w.users) all = all && user_opens(uid);
  for (const uint32_t gid : w.groups) all = all && group_opens(gid);
  if (!all) return LockFit::unfit;
  if (w.everyone_writes) return LockFit::fits;
  // Nobody else: its owner is a writer, or made it as a member of the
  // writing group it has (give_rights gives one where it can: the rule
  // that makes a lock is the one that judges it, for every copy alike),
  // and no class or entry lets another account in. Accepted: a lock an
  // older copy left with its maker's own group stays unfit until its maker,
  // the folder's owner or root makes it again; a member of its group whom
  // the folder's list keeps from writing by an entry of its own can open
  // it, as a member of the owning group could always open a lock of that.
  const bool owner_writes = w.has_user(st.st_uid) || w.has_group(st.st_gid);
  bool none_else = owner_writes && !reaches(r.other) && (!reaches(r.after_mask(r.group)) || w.has_group(st.st_gid));
  for (const auto& [uid, bits] : r.users) none_else = none_else && (!reaches(r.after_mask(bits)) || w.has_user(uid));
  for (const auto& [gid, bits] : r.groups) none_else = none_else && (!reaches(r.after_mask(bits)) || w.has_group(gid));
  return none_else ? LockFit::fits : LockFit::unfit;
}

const char* const lock_name = store_lock_name.data();
constexpr int open_lock = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Whether another copy made the lock first.
constexpr int lock_made_meanwhile = -2;

// Makes the missing lock, with its rights, and takes it before any other
// copy can. It appears under its name whole: made without a name, given
// its owner and rights, then linked in. Where the file system makes no
// nameless files it is made under its name and taken at once, so that a
// copy that opens it while its rights are still being set waits for us.
int make_lock(const OpenFolder& folder, const Writers& w, bool& held) {
  held = false;
  int fd = make_nameless_file(folder.fd(), 0600);
  if (fd >= 0) {
    give_rights(fd, w, lock_base(w));
    held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const std::string self = descriptor_path(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder.fd(), lock_name, AT_SYMLINK_FOLLOW) == 0) return fd;
    const int error = errno;
    ::close(fd);
    held = false;
    if (error == EEXIST) return lock_made_meanwhile;
  }
  fd = ::openat(folder.fd(), lock_name, open_lock | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return errno == EEXIST ? lock_made_meanwhile : -1;
  held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  give_rights(fd, w, lock_base(w));
  return fd;
}

// The store's lock as found or made: open, and taken already or not.
struct FoundLock {
  int fd = -1;
  bool held = false;
  LockWait refusal = LockWait::failed;  // why there is none
};

// How long the folder's owner lets a lock it cannot open stand before it
// removes it: its maker may be setting its rights still.
constexpr std::chrono::milliseconds unopenable_grace{100};

// Removes the lock open as `fd` where its name still leads to it: a lock
// removed or replaced meanwhile by another copy is none of ours to remove.
// False where nothing was removed.
bool remove_lock(const OpenFolder& folder, int fd) {
  return names_open_file(folder, lock_name, fd) && ::unlinkat(folder.fd(), lock_name, 0) == 0;
}

// Finds the store's lock, or makes it. Only a plain file is taken, of one
// name or of several: a link under the name is not followed, a folder or a
// pipe is not taken, a device is not even opened. A lock found there is
// never changed: it may be a file of anyone's, moved or linked in under
// the name, and the system judges its links and owner only as it is
// opened. One that is not open to every writer, or is open to another
// account, is taken by the copy of its owner, of the folder's owner or of
// root, then removed and made again where it is still unfit and still
// under its name (its other names, if any, keep the file); any other
// copy tries again until the deadline, since a lock being made again looks
// the same for a moment.
FoundLock find_store_lock(const OpenFolder& folder, const Writers& w, Clock::time_point deadline) {
  const uid_t me = ::geteuid();
  const Clock::time_point grace_end = std::min(deadline, Clock::now() + unopenable_grace);
  // Until the deadline; false once it has come.
  const auto pause = [&] {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(1)));
    return true;
  };
  const auto may_remake = [&](const struct stat& st) { return me == 0 || me == w.owner || me == st.st_uid; };
  // A name that comes and goes between two looks is another copy at work:
  // looked at again at once, but not for ever.
  for (int races = 0; races < 1000; ++races) {
    struct stat seen {};
    if (::fstatat(folder.fd(), lock_name, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return {};
      FoundLock made;
      made.fd = make_lock(folder, w, made.held);
      if (made.fd == lock_made_meanwhile) continue;
      return made;
    }
    if (!S_ISREG(seen.st_mode)) return {};
    between_steps("lock looked at");
    const int fd = ::openat(folder.fd(), lock_name, open_lock);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      if (errno != EACCES && errno != EPERM) return {};
      // A lock we may not open is judged on a handle that opens nothing.
      const int handle = ::openat(folder.fd(), lock_name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
      struct stat st {};
      const bool plain = handle >= 0 && ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode);
      const bool removed = plain && may_remake(st) && Clock::now() >= grace_end && remove_lock(folder, handle);
      if (handle >= 0) ::close(handle);
      if (removed || (handle < 0 && errno == ENOENT)) continue;
      if (handle >= 0 && !plain) return {};
      if (!pause()) return {.refusal = LockWait::busy};
      continue;
    }
    between_steps("lock opened");
    const LockFit fit = judge_lock(fd, w);
    if (fit == LockFit::fits) return {.fd = fd};
    if (fit == LockFit::gone) {
      ::close(fd);
      continue;
    }
    struct stat st {};
    if (fit == LockFit::unfit && ::fstat(fd, &st) == 0 && may_remake(st)) {
      const LockWait taken = lock_exclusive_until(fd, deadline);
      const LockFit now = taken == LockWait::locked ? judge_lock(fd, w) : fit;
      if (now == LockFit::fits) return {.fd = fd, .held = true};
      if (taken == LockWait::locked || taken == LockWait::unsupported) {
        const bool removed = now == LockFit::unfit && remove_lock(folder, fd);
        ::close(fd);
        if (now == LockFit::odd) return {};
        if (removed || now == LockFit::gone || pause()) continue;
        return {.refusal = LockWait::busy};
      }
      ::close(fd);
      return {.refusal = taken};
    }
    ::close(fd);
    if (fit == LockFit::odd) return {};
    between_steps("lock unfit");
    if (!pause()) return {.refusal = LockWait::busy};
  }
  return {};
}

// Two copies of the program may change options at the same moment; each
// holds the store's lock from its read to its write. The lock is a file
// that only an account that may replace the store can open, since a read
// lock, or a flock, can be taken through any descriptor, one open for
// reading included: a lock on the folder, or on the store, could be held
// by any account that may read them, and the owner's changes refused for as
// long as it held on. The store itself would not do anyway, since it is
// replaced by renaming a new one over it. A lock ends with its holder, so a
// copy killed while holding it leaves nothing that stops the next.
//
// The wait has a deadline: a copy stopped while it holds the lock would
// otherwise hold the window of every other copy with it.
class StoreLock {
 public:
  StoreLock(const OpenFolder& folder, const Writers& writers, Clock::time_point deadline) : folder_(folder) {
    const FoundLock found = find_store_lock(folder, writers, deadline);
    fd_ = found.fd;
    if (fd_ < 0) state_ = found.refusal;
    else state_ = found.held ? LockWait::locked : lock_exclusive_until(fd_, deadline);
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  LockWait state() const { return state_; }
  // Whether the lock taken is still the store's: a lock removed or replaced
  // meanwhile no longer keeps out copies that found the new one. Without
  // locks there is nothing to lose.
  bool still_ours() const { return state_ != LockWait::locked || names_open_file(folder_, lock_name, fd_); }

 private:
  const OpenFolder& folder_;
  int fd_ = -1;
  LockWait state_ = LockWait::failed;
};

// Whether a carried entry still applies: the file holds what it held when
// the change was first refused.
bool carried_still_applies(const IniEntry& entry, std::string_view text, std::string_view section) {
  return !entry.carried || ini_text_value(text, section, entry.key) == entry.held_value;
}

// The entries of a change made on the store as `text` held it, to be made
// again as carried changes: each only where its key still holds what it
// held in `text`. An entry that did not apply to `text` is dropped.
std::vector<IniEntry> carried_over(std::span<const IniEntry> entries, std::string_view text,
                                   std::string_view section) {
  std::vector<IniEntry> carried;
  for (const IniEntry& entry : entries)
    if (carried_still_applies(entry, text, section))
      carried.push_back({entry.key, entry.value, true, ini_text_value(text, section, entry.key)});
  return carried;
}

// Something under the store's name that no read takes for a store: checked
// before the lock, so that a store named in a system folder (/dev/null)
// neither locks that folder nor waits for it.
bool is_odd_store(const SavePlace& place) { return place.found && !S_ISREG(place.file.st_mode); }

// The store's text as it is in the held folder: empty when there is none
// yet, nothing when something there cannot be read as one.
std::optional<std::string> read_store_at(const OpenFolder& folder, const std::string& name) {
  bool missing = false;
  if (auto text = read_file_in_folder(folder, name, largest_store_bytes, &missing)) return text;
  if (missing) return std::string();
  return std::nullopt;
}

// The store's text with the entries set, and whether any changed it.
std::optional<std::pair<std::string, bool>> with_entries(std::string text, std::string_view section,
                                                         std::span<const IniEntry> entries) {
  // Carried entries are weighed against the file as read, before any entry
  // of this change is set.
  std::vector<bool> applies;
  applies.reserve(entries.size());
  for (const IniEntry& entry : entries) applies.push_back(carried_still_applies(entry, text, section));
  bool changed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const IniEntry& entry = entries[i];
    if (!applies[i] || ini_text_value(text, section, entry.key) == entry.value) continue;
    std::optional<std::string> new_text = ini_text_with_value(text, section, entry.key, entry.value);
    if (!new_text) return std::nullopt;
    text = std::move(*new_text);
    changed = true;
  }
  return std::pair{std::move(text), changed};
}

}  // namespace

std::optional<std::string> read_ini_store(const std::filesystem::path& file) {
  bool folder_missing = false;
  const std::optional<SavePlace> place = find_save_place(file, &folder_missing);
  if (!place) return folder_missing ? std::optional<std::string>(std::string()) : std::nullopt;
  return read_store_at(place->folder, place->name);
}

std::optional<std::filesystem::path> store_lock_file(const std::filesystem::path& store) {
  const std::optional<SavePlace> place = find_save_place(store);
  if (!place) return std::nullopt;
  return place->folder_path / std::string(store_lock_name);
}

std::optional<IniWrite> write_ini_values(const std::filesystem::path& file, std::string_view section,
                                         std::span<const IniEntry> entries, std::chrono::milliseconds wait) {
  for (const IniEntry& entry : entries)
    if (!ini_entry_fits_one_line(section, entry.key, entry.value)) return std::nullopt;
  // Locked, read, written and renamed in the folder of the file the links
  // lead to: copies that name the store by different paths (a link to the
  // file, a linked folder, a bind mount) all meet there. Only the links a
  // save may follow are followed, so that another account's link cannot
  // send the change, the lock or the new file anywhere else. The folder is
  // opened once; every step after goes through it.
  const std::optional<SavePlace> place = find_save_place(file);
  if (!place || is_odd_store(*place)) return std::nullopt;
  const auto deadline = Clock::now() + wait;
  const OpenFolder& folder = place->folder;
  const std::string& name = place->name;
  const std::optional<Writers> found_writers = writers_of(folder);
  if (!found_writers) return std::nullopt;
  const Writers& writers = *found_writers;
  // A lock removed or replaced while we held it is taken anew, and the
  // change made again on the store as it then is; a few times at least,
  // then until the deadline.
  std::vector<IniEntry> change(entries.begin(), entries.end());
  bool written = false;
  for (int round = 0; round < 3 || Clock::now() < deadline; ++round) {
    const StoreLock lock(folder, writers, deadline);
    // Nothing is written past a copy that holds the lock, nor where the
    // lock cannot be had: its change would be lost, or ours. A file system
    // without locks is the one place a copy writes alone.
    if (lock.state() != LockWait::locked && lock.state() != LockWait::unsupported) return std::nullopt;
    if (!lock.still_ours()) continue;
    // Read again now that no other copy can write: whatever it changed
    // since we last looked stays, and only our entries change.
    std::optional<std::string> text = read_store_at(folder, name);
    if (!text) return std::nullopt;
    between_steps("store read");
    auto changed = with_entries(*text, section, change);
    if (!changed) return std::nullopt;
    if (!changed->second) return IniWrite{std::move(changed->first), written};
    // A store past the bound would not be read at the next start, and
    // every option would be back at its default: the change is refused
    // instead.
    if (changed->first.size() > largest_store_bytes) return std::nullopt;
    // Under the lock the temporary has one name, so that the next write
    // removes what a write killed half-way left; copies writing without a
    // lock each need one of their own, and so does the holder where a
    // leftover is another account's it may not remove (in a sticky
    // folder). A new store is open to the writers of the folder as the
    // lock is, beyond what its classes give anyway.
    const std::string& bytes = changed->first;
    const FolderWrite how{
        .temporary = lock.state() == LockWait::locked
                         ? TemporaryName{.prefix = store_temporary_prefix, .fixed = store_temporary_name}
                         : TemporaryName{.prefix = store_temporary_prefix},
        .new_file_rights =
            [&](int fd) {
              struct stat st {};
              const std::optional<std::string> list = access_list_at(descriptor_path(fd));
              if (!list) return false;
              if (::fstat(fd, &st) == 0) give_rights(fd, writers, rights_of(st, *list));
              return true;
            },
        .keep_going = [&] { return lock.still_ours(); },
    };
    const FolderWriteResult result = write_file_in_folder(
        folder, name, [&](const WritePiece& put) { return put(bytes.data(), bytes.size()); }, how);
    if (result == FolderWriteResult::failed) return std::nullopt;
    if (result == FolderWriteResult::given_up) continue;
    between_steps("store renamed");
    // A lock removed or replaced between the last look and the rename let
    // another copy write at the same time, and its rename may have come
    // after ours, from a store read before it. Each of our entries is made
    // again where its key still holds what it held before our write: a key
    // that another copy has changed since keeps its newer value.
    if (lock.still_ours()) return IniWrite{std::move(changed->first), true};
    written = true;
    change = carried_over(change, *text, section);
  }
  return std::nullopt;
}

std::optional<IniWrite> write_ini_value(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key, std::string_view value, std::chrono::milliseconds wait) {
  const IniEntry entry{std::string(key), std::string(value)};
  return write_ini_values(file, section, std::span(&entry, 1), wait);
}

}  // namespace ohm
