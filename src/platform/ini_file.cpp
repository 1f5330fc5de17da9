#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include "base/text.h"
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

// The folder a store write works in: that of the file the store's links
// lead to, where its temporary is made and renamed, whatever path the
// store was named by.
std::filesystem::path store_folder(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Who may replace a store in the folder, and so open its lock: the folder's
// owner (and root) always; its group, or everyone, where the folder lets
// them write in it and is not sticky (a sticky folder keeps all but a
// file's owner from replacing it).
mode_t lock_mode(const struct stat& folder) {
  if (folder.st_mode & S_ISVTX) return 0600;
  return 0600 | ((folder.st_mode & S_IWGRP) ? 0060 : 0) | ((folder.st_mode & S_IWOTH) ? 0006 : 0);
}

// A lock we make belongs to the folder's owner, also when root's copy
// makes it in a user's folder: the user's copies must open it too. A lock
// the folder's group may open carries the folder's group.
void give_lock_its_owner(int fd, const struct stat& folder, mode_t mode) {
  if (::geteuid() != folder.st_uid) (void)::fchown(fd, folder.st_uid, folder.st_gid);
  else if (mode & 0060) (void)::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
  // After the owner: open() took the umask off the mode.
  (void)::fchmod(fd, mode);
}

// Whether another copy made the lock first.
constexpr int lock_made_meanwhile = -2;

// Makes the missing lock. It appears under its name whole: made without a
// name, given its owner and mode, then linked in, so that no copy ever
// finds one still root's or open to others. Where the file system makes no
// nameless files it is made under its name at once.
int make_lock(const std::filesystem::path& folder, const std::filesystem::path& name, const struct stat& dir,
              mode_t mode) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd >= 0) {
    give_lock_its_owner(fd, dir, mode);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error == EEXIST) return lock_made_meanwhile;
  }
  fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return errno == EEXIST ? lock_made_meanwhile : -1;
  give_lock_its_owner(fd, dir, mode);
  return fd;
}

// Whether the open lock can be trusted: a plain file of one name, whose
// owner is the folder's (or ours, or of the folder's group where that group
// may write the folder), that no account may open which may not replace
// the store. One left open to others by its owner is closed again by its
// owner or root; on a file system that keeps no modes (FAT), the mount
// alone decides who may open anything, and the lock is taken as it is.
bool trusted_lock(int fd, const struct stat& dir, mode_t mode) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  const uid_t me = ::geteuid();
  const bool group_may = (mode & 0060) && st.st_gid == dir.st_gid;
  if (st.st_uid != dir.st_uid && st.st_uid != me && !group_may) return false;
  // Root's own lock in a user's folder (made where a file cannot be made
  // without a name, or by hand) goes to the user, whose copies open it too.
  if (me == 0 && st.st_uid == 0 && dir.st_uid != 0) (void)::fchown(fd, dir.st_uid, dir.st_gid);
  const auto open_to_others = [&](const struct stat& now) {
    return ((now.st_mode & 0060) && !group_may) || ((now.st_mode & 0006) && !(mode & 0006));
  };
  if (!open_to_others(st)) return true;
  if (st.st_uid != me && me != 0) return false;
  (void)::fchmod(fd, (st.st_mode & 0777) & (0600 | (group_may ? 0060 : 0) | (mode & 0006)));
  return true;
}

// The store's lock file, open for writing; -1 when it cannot be had. Only
// a plain file is opened: a link under the name is not followed, a folder
// or a pipe is not taken, a device is not even opened.
int open_store_lock(const std::filesystem::path& folder) {
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return -1;
  const std::filesystem::path name = folder / std::string(store_lock_name);
  const mode_t mode = lock_mode(dir);
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat seen {};
    if (::lstat(name.c_str(), &seen) != 0) {
      if (errno != ENOENT) return -1;
      const int fd = make_lock(folder, name, dir, mode);
      if (fd == lock_made_meanwhile) continue;
      return fd;
    }
    if (!S_ISREG(seen.st_mode)) return -1;
    const int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (trusted_lock(fd, dir, mode)) return fd;
    ::close(fd);
    return -1;
  }
  return -1;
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
  StoreLock(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    fd_ = open_store_lock(folder);
    state_ = fd_ < 0 ? LockWait::failed : lock_exclusive_until(fd_, deadline);
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  LockWait state() const { return state_; }

 private:
  int fd_ = -1;
  LockWait state_ = LockWait::failed;
};

// Whether a carried entry still applies: the file holds what it held when
// the change was first refused.
bool carried_still_applies(const IniEntry& entry, std::string_view text, std::string_view section) {
  return !entry.carried || ini_text_value(text, section, entry.key) == entry.held_value;
}

// Something under the store's name that no read takes for a store: checked
// before the lock, so that a store named in a system folder (/dev/null)
// neither locks that folder nor waits for it.
bool is_odd_store(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return !S_ISREG(st.st_mode);
  return errno != ENOENT;
}

}  // namespace

std::optional<std::filesystem::path> store_lock_file(const std::filesystem::path& store) {
  const std::optional<std::filesystem::path> target = write_target(store);
  if (!target) return std::nullopt;
  return store_folder(*target) / std::string(store_lock_name);
}

std::optional<IniWrite> write_ini_values(const std::filesystem::path& file, std::string_view section,
                                         std::span<const IniEntry> entries, std::chrono::milliseconds wait) {
  for (const IniEntry& entry : entries)
    if (!ini_entry_fits_one_line(section, entry.key, entry.value)) return std::nullopt;
  if (is_odd_store(file)) return std::nullopt;
  // Locked, read, written and renamed in the folder of the file the links
  // lead to: copies that name the store by different paths (a link to the
  // file, a linked folder, a bind mount) all meet there.
  const std::optional<std::filesystem::path> target = write_target(file);
  if (!target) return std::nullopt;
  const StoreLock lock(store_folder(*target), wait);
  // Nothing is written past a copy that holds the lock, nor where the lock
  // cannot be had: its change would be lost, or ours. A file system without
  // locks is the one place a copy writes alone.
  if (lock.state() != LockWait::locked && lock.state() != LockWait::unsupported) return std::nullopt;
  // Read again now that no other copy can write: whatever it changed since
  // we last looked stays, and only our entries change.
  std::optional<std::string> text = read_ini_file(*target);
  if (!text) return std::nullopt;
  // Carried entries are weighed against the file as read, before any entry
  // of this change is set.
  std::vector<bool> applies;
  applies.reserve(entries.size());
  for (const IniEntry& entry : entries) applies.push_back(carried_still_applies(entry, *text, section));
  bool changed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const IniEntry& entry = entries[i];
    if (!applies[i] || ini_text_value(*text, section, entry.key) == entry.value) continue;
    std::optional<std::string> new_text = ini_text_with_value(*text, section, entry.key, entry.value);
    if (!new_text) return std::nullopt;
    *text = std::move(*new_text);
    changed = true;
  }
  if (!changed) return IniWrite{std::move(*text), false};
  // A store past the bound would not be read at the next start, and every
  // option would be back at its default: the change is refused instead.
  // Under the lock the temporary has one name, so that the next write
  // removes what a write killed half-way left; copies writing without a
  // lock each need one of their own.
  const TemporaryName temporary = lock.state() == LockWait::locked ? TemporaryName{.fixed = store_temporary_name}
                                                                   : TemporaryName{.prefix = store_temporary_prefix};
  if (text->size() > largest_store_bytes || !write_whole_file(*target, *text, temporary)) return std::nullopt;
  return IniWrite{std::move(*text), true};
}

std::optional<IniWrite> write_ini_value(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key, std::string_view value, std::chrono::milliseconds wait) {
  const IniEntry entry{std::string(key), std::string(value)};
  return write_ini_values(file, section, std::span(&entry, 1), wait);
}

}  // namespace ohm
