// The window toolkit's message boxes, questions and file dialogs behind the
// program's Dialogs interface.
#pragma once
#include <QString>
#include <string>

#include "platform/dialogs.h"

class QFileDialog;
class QWidget;

namespace ohm {

// The file dialog of a request, not yet shown (tests read its texts).
QFileDialog* make_file_dialog(const FileDialogRequest& request, QWidget* parent);

// Installs them; the program does it once at start-up.
void install_qt_dialogs();

// A filter as the program writes it, "description|pattern|description|
// pattern" with patterns separated by ";", as the file dialog takes it: one
// line per pair, "description (pattern pattern)".
QString qt_file_filter(const std::string& filter);

}  // namespace ohm
