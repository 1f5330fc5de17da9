#include "platform/qt/qt_text.h"

#include "base/text.h"

namespace ohm {

QString to_qstring(std::string_view gbk) {
  // Most labels and numbers are plain ASCII; they need no conversion.
  if (is_ascii_text(gbk)) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  return QString::fromStdString(gbk_to_utf8(gbk));
}

std::string from_qstring(const QString& text) {
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return text.toLatin1().toStdString();
  return utf8_to_gbk(text.toStdString());
}

}  // namespace ohm
