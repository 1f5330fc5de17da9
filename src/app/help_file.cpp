/*
 * Finds or restores the help document's copy and names the per-user data folder. md5_hex hashes
 * bytes with the MD5 library and spells the 16-byte digest as text. ensure_help_file tries the
 * folders in the given order: it keeps the first copy whose size and hash match, or else makes the
 * folder and writes the document there. user_data_dir builds its path from the environment, the
 * account database or the temporary folder, in that order.
 */
#include "app/help_file.h"

#include <nettle/md5.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/text.h"
#include "platform/files.h"

namespace ohm {

namespace fs = std::filesystem;

// Each digest byte gives two digits, high half first: the byte 0xA5 gives "a5", so 16 bytes give
// 32 digits.
std::string md5_hex(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

std::optional<fs::path> ensure_help_file(const std::vector<fs::path>& folders, std::string_view file_name,
                                         std::string_view document, std::string_view expected_md5) {
  // The name is converted once, before any folder is tried.
  const fs::path name = gbk_to_utf8(file_name);
  for (const fs::path& folder : folders) {
    // An empty folder is skipped, so the name is never taken relative to the working directory.
    if (folder.empty()) continue;
    const fs::path path = folder / name;
    // A file of another size cannot be the document: no need to read it.
    if (const std::optional<std::string> present = read_whole_file(path, document.size());
        present && md5_hex(*present) == expected_md5)
      return path;
    // Made as a save walks its path, so that no folder is made where
    // another account's link leads.
    if (make_private_folders(folder) && write_whole_file(path, std::string(document))) return path;
  }
  // Reached only when no folder held an intact copy and none could be written.
  return std::nullopt;
}

fs::path user_data_dir() {
  // A relative XDG_DATA_HOME is ignored, and the home folder is used instead.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
    return fs::path(data) / "Quorvale";
  fs::path home;
  // An empty HOME counts as unset, so the account's home from the password entry is used; the
  // temporary folder comes last.
  if (const char* h = std::getenv("HOME"); h && *h)
    home = h;
  else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
    home = user->pw_dir;
  else
    home = fs::temp_directory_path();
  return home / ".local" / "share" / "Quorvale";
}

}  // namespace ohm
