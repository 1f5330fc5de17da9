// The help document: a copy lives beside the program so that the desktop's
// viewer can open it; the program carries the original and restores the
// copy whenever it is missing or damaged.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

// 32 lower-case hexadecimal digits.
std::string md5_hex(std::string_view bytes);

// The first of the folders where an intact copy of the document is found or
// can be written: an intact copy is used as it is, never rewritten; a missing
// or damaged one is written anew. The path of that copy, or nothing when no
// folder took it.
std::optional<std::filesystem::path> ensure_help_file(const std::vector<std::filesystem::path>& folders,
                                                      std::string_view file_name, std::string_view document,
                                                      std::string_view expected_md5);

// The per-user data folder for the program's own files: $XDG_DATA_HOME when
// it is an absolute path, else ~/.local/share; then "Quorvale".
std::filesystem::path user_data_dir();

}  // namespace ohm
