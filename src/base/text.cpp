#include "base/text.h"

#include <iconv.h>

#include <cerrno>

namespace ohm {

size_t gbk_find(std::string_view text, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string::npos;
  size_t pos = 0;
  while (pos < text.size()) {
    if (pos >= from && text.compare(pos, needle.size(), needle) == 0) return pos;
    pos += gbk_char_length(text, pos);
  }
  return std::string::npos;
}

bool gbk_contains(std::string_view text, std::string_view needle) {
  return gbk_find(text, needle) != std::string::npos;
}

std::vector<std::string> gbk_split(std::string_view text, std::string_view separator) {
  // One walk over the characters: documents are split into thousands of
  // records, and searching again from the start for every piece would make
  // reading a large lab (every undo step) quadratic.
  std::vector<std::string> pieces;
  size_t start = 0;
  size_t pos = 0;
  while (!separator.empty() && pos < text.size()) {
    if (text.compare(pos, separator.size(), separator) != 0) {
      pos += gbk_char_length(text, pos);
      continue;
    }
    pieces.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
    while (pos < start) pos += gbk_char_length(text, pos);
  }
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string gbk_remove_all(std::string_view text, std::string_view needle) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (!needle.empty() && text.compare(pos, needle.size(), needle) == 0) {
      pos += needle.size();
      continue;
    }
    const int n = gbk_char_length(text, pos);
    out.append(text.substr(pos, n));
    pos += n;
  }
  return out;
}

bool starts_with_bytes(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string terminal_suffix(std::string_view text) {
  return std::string(text.size() <= 2 ? text : text.substr(text.size() - 2));
}

bool is_ascii_text(std::string_view text) {
  for (unsigned char c : text)
    if (c & 0x80) return false;
  return true;
}

namespace {

// One conversion descriptor per direction and thread, opened at its first
// use: opening one costs more than converting a control's name, and names
// are converted on every lookup. Each thread has its own, as a descriptor
// keeps state while it converts.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

std::string convert(std::string_view in, iconv_t cd) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::string out;
  out.reserve(in.size() * 3 / 2);
  // iconv does not write through its input pointer.
  char* inp = const_cast<char*>(in.data());
  size_t inleft = in.size();
  char buffer[256];
  while (inleft > 0) {
    char* outp = buffer;
    size_t outleft = sizeof buffer;
    const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    out.append(buffer, outp - buffer);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // An unconvertible or broken sequence: drop one byte and go on.
      ++inp;
      --inleft;
    }
  }
  return out;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) {
  thread_local const Converter to_utf8("UTF-8", "GB18030");
  return convert(gbk, to_utf8.cd);
}

std::string utf8_to_gbk(std::string_view utf8) {
  // Through GBK itself, so that a character GBK cannot hold is dropped
  // rather than written as a four-byte GB18030 sequence.
  thread_local const Converter to_gbk("GBK", "UTF-8");
  return convert(utf8, to_gbk.cd);
}

}  // namespace ohm
