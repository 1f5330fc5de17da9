#include "app/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QTreeView>
#include <memory>

#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

QMessageBox::Icon qt_icon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::information: return QMessageBox::Information;
    case MessageIcon::question: return QMessageBox::Question;
    case MessageIcon::warning: return QMessageBox::Warning;
    case MessageIcon::none: break;
  }
  return QMessageBox::NoIcon;
}

// A message box with no title of its own bears the program's name.
QString caption(const std::string& title) {
  return title.empty() ? QStringLiteral("Ohmveld") : to_qstring(title);
}

// The file list's sizes and dates in Chinese. The toolkit's list writes them
// in the system locale, which follows the environment (English under
// C.UTF-8) and not the program's default locale.
class ChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    enum { size_column = 1, date_column = 3 };
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != size_column && index.column() != date_column))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (index.column() == date_column) return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
    if (files->isDir(source)) return QString();
    return chinese.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
  }
};

}  // namespace

QString qt_file_filter(const std::string& filter) {
  const std::vector<std::string> parts = gbk_split(filter, "|");
  QStringList lines;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString description = to_qstring(parts[i]);
    const QString patterns = to_qstring(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    // The dialog reads the patterns from the last brackets of a line, so a
    // description with brackets of its own still gets the real ones after it.
    if (!description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
      description += QStringLiteral(" (") + patterns + QLatin1Char(')');
    lines << description;
  }
  return lines.join(QStringLiteral(";;"));
}

QFileDialog* make_file_dialog(const FileDialogRequest& request, QWidget* parent) {
  auto* dialog = new QFileDialog(parent, to_qstring(request.title));
  dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilter(qt_file_filter(request.filter));
  dialog->setDefaultSuffix(QString::fromStdString(request.default_extension));
  // The toolkit's own dialog wherever the program runs, so that it speaks
  // Chinese like the rest of the program.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setProxyModel(new ChineseFileColumns(dialog));
  dialog->setDirectory(QString::fromStdString(request.folder.string()));
  // The type and the date whole, not cut in the middle.
  if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
    for (const int column : {2, 3}) details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  return dialog;
}

void install_qt_dialogs() {
  Dialogs d;
  d.message = [](const std::string& text, const std::string& title, MessageIcon icon) {
    QMessageBox box(qt_icon(icon), caption(title), to_qstring(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  };
  d.question = [](const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Question, caption(title), to_qstring(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
  };
  d.choose_file = [](const FileDialogRequest& request) -> std::optional<std::filesystem::path> {
    const std::unique_ptr<QFileDialog> dialog(make_file_dialog(request, QApplication::activeWindow()));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog->selectedFiles().front().toStdString());
  };
  install_dialogs(std::move(d));
}

}  // namespace ohm
