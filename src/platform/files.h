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
  // name, without looking through the folder.
  std::string_view fixed = {};
};

// Writes the bytes to a temporary file beside the target, flushes it to disk
// and renames it over the target. A symbolic link is followed: the file it
// names is replaced and the link stays. A replaced file keeps its
// permissions; a read-only file (or anything but a plain file) is not
// replaced. On failure the temporary file is removed, the target is
// untouched and false is returned.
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

// Makes `folder` and every folder missing above it, each open to its owner
// alone (0700), as the desktop's convention asks of the folders a program
// makes for its own files: another account can then not even look into
// them. Folders already there are left as they are. False when `folder`
// is not a folder afterwards.
bool make_private_folders(const std::filesystem::path& folder);

// The file a write to `path` lands in: the end of its chain of symbolic
// links, or `path` itself. Nothing when the links go round in a circle.
std::optional<std::filesystem::path> write_target(std::filesystem::path path);

// The folder that holds the running program.
std::filesystem::path program_dir();
// Tests and tools may point the program at another folder.
void set_program_dir(const std::filesystem::path& dir);

// The user's home folder ($HOME, else the user database's entry).
std::filesystem::path home_folder();

// True when the folder lies on a removable block device (USB stick, card).
bool is_on_removable_media(const std::filesystem::path& dir);

// Hides a file from the desktop's file browser: Linux file managers hide the
// names listed in the folder's ".hidden" file.
bool set_file_hidden(const std::filesystem::path& path);

}  // namespace ohm
