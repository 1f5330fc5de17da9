// A small INI file of our own, in the Windows style that our portable
// settings file has always had: "[section]" headers, "key=value" entries,
// ";" comment lines, CR LF line ends. Values are raw GBK bytes; section and
// key names compare case-insensitively in their ASCII letters, as INI files
// always have, while double-byte characters compare exactly.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ohm {

// The value of `key` in the first section named `section`, with the blanks
// around it removed; nothing when the section or the key is absent.
std::optional<std::string> ini_text_value(std::string_view text, std::string_view section, std::string_view key);

// The text with `key` of `section` set to `value`: an existing entry is
// replaced where it stands, a new one follows the section's last line, a
// missing section is appended at the end. Every line ends in CR LF; other
// lines keep their bytes. Nothing when the entry cannot be written as one
// line (a key or section with INI syntax in it, a value with a line break).
std::optional<std::string> ini_text_with_value(std::string_view text, std::string_view section, std::string_view key,
                                               std::string_view value);

// The same on a file. A missing or unreadable file reads as absent.
std::optional<std::string> read_ini_value(const std::filesystem::path& file, std::string_view section,
                                          std::string_view key);

// Creates the file and the section when missing; the file is replaced
// atomically. False when the entry could not be written (its folder is
// missing or read-only, an existing file cannot be read, or the key, section
// or value cannot be written as one line).
bool write_ini_value(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace ohm
