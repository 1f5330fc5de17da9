// A small INI file of our own, in the Windows style that our portable
// settings file has always had: "[section]" headers, "key=value" entries,
// ";" comment lines, CR LF line ends. Values are raw GBK bytes; section and
// key names compare case-insensitively in their ASCII letters, as INI files
// always have, while double-byte characters compare exactly. A file someone
// has edited may end its lines in LF alone or begin with a UTF-8 byte-order
// mark: both are read, and kept when the file is written.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

// The value of `key` in the first section named `section`, with the blanks
// around it removed; nothing when the section or the key is absent.
std::optional<std::string> ini_text_value(std::string_view text, std::string_view section, std::string_view key);

// The entries of the first section named `section`, found in one walk over
// the text, so that looking up many keys in a large text does not walk all
// of it again for each; looked up with ini_section_value, they give what
// ini_text_value gives for the same text. It keeps the text it is given.
struct IniSection {
  // Where an entry's key and value lie in `text`.
  struct Entry {
    uint32_t name_at = 0;
    uint32_t name_size = 0;
    uint32_t value_at = 0;
    uint32_t value_size = 0;
  };
  std::string text;
  std::vector<Entry> entries;  // in the order of the lines: the first of a key counts
};

IniSection ini_section(std::string text, std::string_view section);
std::optional<std::string> ini_section_value(const IniSection& section, std::string_view key);

// The text with `key` of `section` set to `value`: an existing entry is
// replaced where it stands, a new one follows the section's last line, a
// missing section is appended at the end. Every line keeps its bytes and its
// own line end, a byte-order mark stays in front; the lines added end as the
// text's first line does (CR LF when it has none), and so does a last line
// that had no end once a line follows it. Nothing when the entry cannot be
// written as one line (a key or section with INI syntax in it, a value with
// a line break).
std::optional<std::string> ini_text_with_value(std::string_view text, std::string_view section, std::string_view key,
                                               std::string_view value);

// The store holds a few dozen short entries, a few kilobytes in all; a file
// a thousand times that size is no store of ours and is not read, and no
// change makes the file larger than this.
constexpr size_t largest_store_bytes = size_t{4} << 20;

// The text of an INI file: empty when there is no file yet; nothing when
// something is there that cannot be read as one of our files (unreadable, no
// plain file, more than largest_store_bytes), which a writer must never
// replace. It follows every link on the way, as any plain read does: the
// tests and tools look at stores with it, while the program reads its own
// store with read_ini_store.
std::optional<std::string> read_ini_file(const std::filesystem::path& file);

// The store's text as read_ini_file gives it, read only where a change of
// it would be written: the path is walked as find_save_place walks it, and
// the file is read in the folder that walk holds, never through a link
// under its own name. What the program reads on its own must not go where
// no save would: root's copy started with a user's home would otherwise
// start with the values of any file of root's the user's link leads to,
// and write values made from them into the user's store later. A missing
// folder or file is empty (the first change makes them); a link a save
// would refuse, a folder that cannot be searched, or anything but a plain
// file cannot be read. Accepted: root's copy with a user's home whose
// ".config" is a link of root's there starts with the defaults, as its
// saves through that link are refused.
std::optional<std::string> read_ini_store(const std::filesystem::path& file);

// Whether ini_text_with_value can write the entry as one line at all.
bool ini_entry_fits_one_line(std::string_view section, std::string_view key, std::string_view value);

// What an INI file holds after write_ini_value, and whether it was replaced
// to get there.
struct IniWrite {
  std::string text;
  bool written = false;
};

struct IniEntry {
  std::string key;
  std::string value;
  // A change carried over from an earlier write that was refused: it is
  // made only where the file still holds `held_value` (nothing: no entry),
  // what it held when the change was first refused. Another program that
  // stored the key since then has the newer value, which stays.
  bool carried = false;
  std::optional<std::string> held_value = std::nullopt;
};

// The start of the names of the temporary files a store is written through,
// its own so that they are never taken for a document being saved in the
// same folder (those start ".save-").
constexpr std::string_view store_temporary_prefix = ".ohmvsys-";

// The one temporary of a store write made under the lock: a write killed
// half-way leaves it behind, and the next write removes it by this name.
constexpr std::string_view store_temporary_name = ".ohmvsys-new.tmp";

// The lock every copy of the program takes to change a store in a folder,
// one for all the stores there, since their writes share the temporary's
// name. It is a file of its own in the folder that holds the store itself
// (where the store's links lead), open to every account that may write in
// that folder, and to no other: another account that can merely read the
// folder can neither open it nor so hold up the owner's changes, as it
// could by locking the folder or the store. In a folder everyone may write,
// everyone may therefore hold changes up.
constexpr std::string_view store_lock_name = ".ohmvsys.lock";

// The lock file for writes to `store`; nothing where a save refuses the
// path (see find_save_place).
std::optional<std::filesystem::path> store_lock_file(const std::filesystem::path& store);

// How long a change waits for another program changing the same file. A
// copy of ours holds the file for one read and one write, a few
// milliseconds; a wait this long means that copy is stopped (suspended, in
// a debugger) or the disk hangs, and the change is refused rather than
// leaving the window frozen for as long as that lasts.
constexpr std::chrono::milliseconds ini_lock_wait{1500};

// Sets the entries in the file as it is at this moment, in their order (a
// later entry of the same key wins; a carried entry only as said above),
// and replaces the file atomically. Other programs doing the same to a file
// in the same folder, by whatever path, wait for each other from the read
// to the write, through the store's lock file (made when missing), so that
// two changes made at once both stay. The path is followed as
// find_save_place follows it: a symbolic link on it, or under the store's
// own name, that is neither the saving account's nor root's refuses the
// change before anything is opened where it leads. A file that already
// holds every value is left alone. Nothing, with the file as it was, when another program
// holds the lock for longer than `wait`, the lock cannot be taken for
// another reason (something else lies under its name, or one that not
// every writer of the folder may open, which only its owner, the folder's
// owner or root removes), the file cannot be read (see read_ini_file), an
// entry cannot be written as one line, the text would grow past
// largest_store_bytes, or the file cannot be replaced (its folder is
// missing or read-only). Only on a file system that has no locks at all is
// the file written without one. A lock removed or replaced while the
// change waits or holds it loses nothing: the change is made again under
// the lock the store then has. Where that shows only once the store was
// renamed, another copy may have written over it meanwhile: each entry is
// then made again where its key still holds what it held before, so that
// another copy's later value of the same key stays. A new store is open to
// the folder's writers as the lock is (the folder's group, and each
// account its access list lets write), and to no one else by an entry of
// its list; made by root in another account's folder, it is that
// account's.
std::optional<IniWrite> write_ini_values(const std::filesystem::path& file, std::string_view section,
                                         std::span<const IniEntry> entries,
                                         std::chrono::milliseconds wait = ini_lock_wait);

// write_ini_values with the one entry.
std::optional<IniWrite> write_ini_value(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key, std::string_view value,
                                        std::chrono::milliseconds wait = ini_lock_wait);

}  // namespace ohm
