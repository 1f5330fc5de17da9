// Files as the program uses them: whole-file reads, writes that never leave a
// half-written file behind, the program's own folder and whether it runs
// from removable media.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

namespace ohm {

// The largest file read as a document. A lab of 100,000 components, far more
// than any lesson draws, takes about 45 MB; reading it builds records several
// times that size. 256 MB leaves a wide margin above that and still turns
// away a file that could only exhaust memory.
constexpr size_t largest_document_bytes = size_t{256} << 20;

// A look at the first bytes of a file before the rest is read, so that a
// large file that cannot be what the caller wants is turned away without
// being read whole. `fits` gets up to `bytes` bytes from the start (fewer
// only when the file is shorter) and the size the system gives for the
// file, which is 0 for files whose content is made as they are read (those
// under /proc) however much they hold.
struct HeadCheck {
  size_t bytes = 0;
  std::function<bool(std::string_view head, std::uint64_t size)> fits;
};

// The whole file, or nothing when it cannot be read. Only a plain file is
// read (a symbolic link counts as the file it names); a pipe, a device or a
// folder cannot be read, and none of them makes the call wait. A file whose
// size is more than `largest` bytes is refused before anything is read; any
// other is read to its end, since a size may read 0 for a file that has
// content, and is refused once more than `largest` bytes have come. With a
// head check, nothing is read past the head unless the check agrees.
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           size_t largest = largest_document_bytes, const HeadCheck& head = {});

// How the temporary file a write goes through is named, beside the target.
struct TemporaryName {
  // By default `prefix` + "<process>-<serial>.tmp": a name no other writer
  // uses, so that writers that do not wait for each other never meet.
  std::string_view prefix = ".save-";
  // Instead this one name, for a writer that holds a lock every writer of
  // the name waits for. Whatever lies under it then is the leftover of a
  // write killed half-way and is removed first: the next write clears it by
  // name, without looking through the folder. A leftover the writer may
  // not remove (another account's, in a sticky folder) stays, and the
  // write goes through a name of its own after `prefix` instead.
  std::string_view fixed = {};
};

// Writes the bytes to a temporary file beside the target, flushes it to disk
// and renames it over the target. The path is followed as find_save_place
// follows it: through the saving account's own symbolic links and root's,
// where the file a link names is replaced and the link stays; a link of any
// other account refuses the write. A replaced file keeps its permissions; a
// read-only file (or anything but a plain file) is not replaced. A new
// file that root's copy makes in another account's folder is that
// account's, with the folder's group. On failure the temporary file is
// removed, the target is untouched and false is returned.
bool write_whole_file(const std::filesystem::path& path, const std::string& bytes,
                      const TemporaryName& temporary = {});

// Appends `size` bytes to the file being written; false once a write failed.
using WritePiece = std::function<bool(const char* data, size_t size)>;
// Makes the content through `put`, piece by piece, so that a large file is
// never held whole in memory; false when the content could not be made.
using WriteContent = std::function<bool(const WritePiece& put)>;

// write_whole_file for content made while it is written: the same temporary,
// flush and rename, and the same guarantees when anything fails (the
// content's own false among them).
bool write_file_by_parts(const std::filesystem::path& path, const WriteContent& content,
                         const TemporaryName& temporary = {});

// A name the system resolves to the file open as `fd` itself, whatever has
// its name now: for the few calls that take no descriptor (access lists by
// path, access(), linking a nameless file), so that they too judge the file
// that was opened.
inline std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A folder held open for a run of steps in it. Every step names its files
// through this one descriptor, never by the folder's path again, so that a
// folder renamed or swapped for a link between two steps cannot send any of
// them elsewhere: what was looked at is what is written. A folder its
// account may search but not read (0333) is held all the same.
class OpenFolder {
 public:
  // Takes over `fd`, a descriptor of the folder (one opened with O_PATH
  // will do); not ok() when it is none or names no folder.
  explicit OpenFolder(int fd = -1);
  ~OpenFolder();
  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Owner, group and mode of the folder as it was opened.
  const struct stat& status() const { return status_; }
  // A name the system resolves to the held folder itself (see
  // descriptor_path).
  std::string self_path() const { return descriptor_path(fd_); }
  // Makes the rename of a file in the folder durable, where the folder can
  // be opened for that.
  void flush() const;

 private:
  int fd_ = -1;
  bool readable_ = false;
  struct stat status_ {};
};

// The file `name` of the folder, read as read_whole_file reads one: only a
// plain file, never through a link. Nothing when it cannot be read;
// `missing` tells whether that is because nothing has the name.
std::optional<std::string> read_file_in_folder(const OpenFolder& folder, const std::string& name, size_t largest,
                                               bool* missing = nullptr);

// How a write into a held folder ended.
enum class FolderWriteResult {
  written,
  failed,     // nothing changed; the write cannot be made
  given_up,   // nothing changed; `keep_going` said no just before the rename
};

// What a write into a held folder does besides the bytes.
struct FolderWrite {
  TemporaryName temporary;
  // Gives a file that replaces nothing the rights it should start with,
  // before it takes its name; false refuses the write.
  std::function<bool(int fd)> new_file_rights;
  // Asked just before the rename: false gives the write up, with the target
  // as it was.
  std::function<bool()> keep_going;
};

// write_file_by_parts into `name` of a held folder, which must be the file
// itself, not a link to it. Only the new file, made in this call, is given
// an owner and rights. Where another account replaces the file, every
// account and group keeps what it had on it and gains nothing: the saver,
// now its owner, what it had by its entry, its groups or everyone's bits;
// the old owner by an entry of its own; the owning group its class and its
// own entry, kept as they were where the group stays and joined in one
// entry where it goes; the new file's group no more than it had on the old
// one (no more than everyone had, where the file system keeps no lists);
// and no entry the new file took from the folder's defaults stays.
FolderWriteResult write_file_in_folder(const OpenFolder& folder, const std::string& name, const WriteContent& content,
                                       const FolderWrite& how);

// Whether `name` in the folder still leads to the file open as `fd`: a
// name another writer may remove or replace meanwhile.
bool names_open_file(const OpenFolder& folder, const std::string& name, int fd);

// Whether a failed change of a file's mode only says that the file system
// keeps no modes of its own (a FAT disk through FUSE answers so).
bool means_no_modes(int error);

// Stand-ins for a few system calls, so that a test can make the file system
// answer as some do. Unset, the system's own are called.
struct FileSystemCalls {
  // Instead of fchmod.
  std::function<int(int fd, mode_t mode)> change_mode;
  // Instead of making a nameless file in the folder `folder` (open with
  // O_TMPFILE); answers the descriptor or -1 with errno set.
  std::function<int(int folder, mode_t mode)> make_nameless;
  // Called between steps of a settings change or a write, named by `step`.
  std::function<void(std::string_view step)> between_steps;
};
FileSystemCalls& file_system_calls();

// The calls as they go through the stand-ins above.
int change_file_mode(int fd, mode_t mode);
int make_nameless_file(int folder, mode_t mode);
void between_steps(std::string_view step);

// Makes `folder` and every folder missing above it, each open to its owner
// alone (0700), as the desktop's convention asks of the folders a program
// makes for its own files: another account can then not even look into
// them. Folders already there are left as they are. The path is followed
// as find_save_place follows it, so that no folder is made where another
// account's link leads. A folder root's copy makes in another account's
// folder is made as that account, and so is born that account's, with the
// group of the folder above it. False when `folder` is not a folder
// afterwards.
bool make_private_folders(const std::filesystem::path& folder);

// Where a save to a path lands: the folder, held open, and the file's name
// in it, which is no symbolic link.
struct SavePlace {
  OpenFolder folder;
  std::string name;
  // The folder's path with the links followed, for the tests and for
  // telling a person where it is; no step of a save opens it again.
  std::filesystem::path folder_path;
  // What lay under the name when it was looked at (its kind, owner), if
  // anything did.
  bool found = false;
  struct stat file {};
};

// Walks the path one name at a time, each opened in the folder before it,
// and follows a symbolic link, on the way or under the file's own name,
// only when it is the saving account's own (root's excepted) or root's in
// a folder no account but the saver and root may write. Another account
// could otherwise point a save, root's above all, at a file it may not
// write itself, by a link of its own or by moving one of root's where the
// save passes. No link is followed on a mount that follows none. Nothing
// when the walk meets another link, more links than a path sensibly holds
// (they go round in a circle), a missing or unsearchable folder, or a name
// that can only be a folder. A path with links is never handed to the
// system to follow. `folder_missing`, where given, tells whether the walk
// ended at a folder on the way that does not exist (yet): a place where
// nothing can be read, though a save may make it.
std::optional<SavePlace> find_save_place(const std::filesystem::path& path, bool* folder_missing = nullptr);

// The folder that holds the running program.
std::filesystem::path program_dir();
// Tests and tools may point the program at another folder.
void set_program_dir(const std::filesystem::path& dir);

// The user's home folder ($HOME, else the user database's entry).
std::filesystem::path home_folder();

// True when the folder lies on a removable block device (USB stick, card).
bool is_on_removable_media(const std::filesystem::path& dir);

// Hides a file from the desktop's file browser: Linux file managers hide the
// names listed in the folder's ".hidden" file. The list is read and written
// where find_save_place finds it; false when that is refused, or when a
// list is there that cannot be read, which is then left as it is.
bool set_file_hidden(const std::filesystem::path& path);

}  // namespace ohm
