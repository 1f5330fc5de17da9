// GBK text conventions: every program text is a GBK byte string held in
// std::string; lengths and positions count bytes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

// Byte length of the GBK character that starts at `pos` (1 or 2); a lead
// byte at the very end of the text counts as one byte. Inline: every walk
// over a label steps with it.
inline int gbk_char_length(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  return lead >= 0x81 && lead <= 0xFE && pos + 1 < text.size() ? 2 : 1;
}

// First occurrence of `needle` at or after `from` that starts on a GBK
// character boundary; std::string::npos when absent. The empty needle is
// found at `from`.
size_t gbk_find(std::string_view text, std::string_view needle, size_t from = 0);
bool gbk_contains(std::string_view text, std::string_view needle);

// Splits at every separator that starts on a character boundary. A piece
// closed by a separator is kept even when empty; the tail after the final
// separator is kept only if non-empty. An empty text yields nothing.
std::vector<std::string> gbk_split(std::string_view text, std::string_view separator);

// Removes every occurrence of `needle` (on character boundaries).
std::string gbk_remove_all(std::string_view text, std::string_view needle);

bool starts_with_bytes(std::string_view text, std::string_view prefix);

// The last two bytes of a text (a terminal's "∧"/"∨" mark); the whole text
// when it is shorter.
std::string terminal_suffix(std::string_view text);

// 1 when no byte has its high bit set (the empty text too).
bool is_ascii_text(std::string_view text);

// Conversions at the edge of the program (file names, the window toolkit).
// Characters that the target cannot hold are dropped.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gbk(std::string_view utf8);

}  // namespace ohm
