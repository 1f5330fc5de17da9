// A small INI file of our own, in the Windows style that our portable
// settings file has always had: "[section]" headers, "key=value" entries,
// ";" comment lines, CR LF line ends. Values are raw GBK bytes; section and
// key names compare case-insensitively in their ASCII letters, as INI files
// always have, while double-byte characters compare exactly.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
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
// missing section is appended at the end. Every line ends in CR LF; other
// lines keep their bytes. Nothing when the entry cannot be written as one
// line (a key or section with INI syntax in it, a value with a line break).
std::optional<std::string> ini_text_with_value(std::string_view text, std::string_view section, std::string_view key,
                                               std::string_view value);

// The text of an INI file: empty when there is no file yet; nothing when
// something is there that cannot be read as one of our files (unreadable, no
// plain file, far too large), which a writer must never replace.
std::optional<std::string> read_ini_file(const std::filesystem::path& file);

// Replaces the file atomically by `text`, the file's text as just read, with
// the entry set, and gives the text written. Nothing when the entry could not
// be written (its folder is missing or read-only, the file cannot be
// replaced, or the key, section or value cannot be written as one line).
std::optional<std::string> write_ini_value(const std::filesystem::path& file, std::string_view text,
                                           std::string_view section, std::string_view key, std::string_view value);

}  // namespace ohm
