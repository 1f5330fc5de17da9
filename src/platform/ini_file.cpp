#include "platform/ini_file.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "platform/files.h"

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

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The entry lines [first, last) of a section, after its header line.
struct SectionRange {
  size_t first = 0;
  size_t last = 0;
};

std::optional<SectionRange> find_section(const std::vector<std::string_view>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line header = classify(lines[i]);
    if (header.kind != LineKind::header || !same_name(header.name, section)) continue;
    size_t end = i + 1;
    while (end < lines.size() && classify(lines[end]).kind != LineKind::header) ++end;
    return SectionRange{i + 1, end};
  }
  return std::nullopt;
}

std::optional<size_t> find_entry(const std::vector<std::string_view>& lines, const SectionRange& range,
                                 std::string_view key) {
  for (size_t i = range.first; i < range.last; ++i) {
    const Line entry = classify(lines[i]);
    if (entry.kind == LineKind::entry && same_name(entry.name, key)) return i;
  }
  return std::nullopt;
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
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('\n', at), all.size());
    std::string_view raw = all.substr(at, end - at);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    at = end + 1;
    const Line line = classify(raw);
    if (line.kind == LineKind::header) {
      if (inside) break;  // a later section of the same name is never read
      inside = same_name(line.name, section);
    } else if (inside && line.kind == LineKind::entry) {
      found.entries.push_back({offset(line.name), static_cast<uint32_t>(line.name.size()), offset(line.value),
                               static_cast<uint32_t>(line.value.size())});
    }
  }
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

std::optional<std::string> ini_text_with_value(std::string_view text, std::string_view section, std::string_view key,
                                               std::string_view value) {
  if (!writable_section(section) || !writable_key(key) || has_line_break(value)) return std::nullopt;
  std::string entry(key);
  entry.append("=").append(value);
  std::string header("[");
  header.append(section).append("]");

  auto lines = split_lines(text);
  std::vector<std::string> out(lines.begin(), lines.end());
  if (const auto range = find_section(lines, section)) {
    if (const auto at = find_entry(lines, *range, key)) {
      out[*at] = entry;
    } else {
      // After the section's last line that is not blank, so that the blank
      // lines separating it from the next section stay where they are.
      size_t insert_at = range->last;
      while (insert_at > range->first && trim(lines[insert_at - 1]).empty()) --insert_at;
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(insert_at), entry);
    }
  } else {
    if (!out.empty() && !trim(out.back()).empty()) out.emplace_back();
    out.push_back(header);
    out.push_back(entry);
  }

  std::string joined;
  for (const auto& line : out) joined += line + "\r\n";
  return joined;
}

namespace {

// The store holds a few dozen short entries, a few kilobytes in all; a file
// a thousand times that size is no store of ours and is not read.
constexpr size_t largest_store_bytes = size_t{4} << 20;

}  // namespace

std::optional<std::string> read_ini_file(const std::filesystem::path& file) {
  if (auto text = read_whole_file(file, largest_store_bytes)) return text;
  // Only a file that is certainly not there reads as an empty one: a file
  // that is there but cannot be read must not be replaced by one that holds
  // only the new entry.
  std::error_code ec;
  if (std::filesystem::exists(file, ec) || ec) return std::nullopt;
  return std::string();
}

std::optional<std::string> write_ini_value(const std::filesystem::path& file, std::string_view text,
                                           std::string_view section, std::string_view key, std::string_view value) {
  auto new_text = ini_text_with_value(text, section, key, value);
  if (!new_text || !write_whole_file(file, *new_text)) return std::nullopt;
  return new_text;
}

}  // namespace ohm
