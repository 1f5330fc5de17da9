// The one crossing between the program's GBK texts and Qt's strings. Every
// text inside the program stays GBK; only the window toolkit sees QString.
#pragma once
#include <QString>
#include <string>
#include <string_view>

namespace ohm {

QString to_qstring(std::string_view gbk);
// A character that GBK cannot hold (typed or pasted by the user) is dropped.
std::string from_qstring(const QString& text);

}  // namespace ohm
