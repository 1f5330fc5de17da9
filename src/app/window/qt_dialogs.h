// The window toolkit's message boxes, questions and file dialogs behind the
// program's Dialogs interface.
#pragma once
#include <QString>
#include <string>

namespace ohm {

// Installs them; the program does it once at start-up.
void install_qt_dialogs();

// A filter as the program writes it, "description|pattern|description|
// pattern" with patterns separated by ";", as the file dialog takes it: one
// line per pair, "description (pattern pattern)".
QString qt_file_filter(const std::string& filter);

}  // namespace ohm
