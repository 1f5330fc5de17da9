// The About window: the program's name and version.
#include <QLabel>
#include <QPushButton>

#include "app/main_window.h"
#include "app/program.h"
#include "app/shell.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// Its design size is 249 x 170 with the frame it was drawn in.
constexpr int about_client_width = 249 - (design_window_width - design_client_width);
constexpr int about_client_height = 170 - (design_window_height - design_client_height);

class AboutWindow : public QDialog {
 public:
  explicit AboutWindow(QWidget* parent) : QDialog(parent) {}

 protected:
  void done(int result) override {
    QDialog::done(result);
    on_about_window_closed();
  }

 private:
  static void on_about_window_closed() {
    Program& p = program();
    if (p.window) p.window->controls.display->setFocus();
  }
};

QLabel* about_label(QDialog& window, const char* name, QRect place, const char* text) {
  auto* label = new QLabel(to_qstring(text), &window);
  label->setObjectName(to_qstring(name));
  label->setGeometry(place);
  return label;
}

}  // namespace

std::unique_ptr<QDialog> make_about_window() {
  Program& p = program();
  auto window = std::make_unique<AboutWindow>(p.window);
  window->setObjectName(to_qstring("关于"));
  window->setWindowTitle(to_qstring("关于"));
  // init_about_window: the height less the frame correction, the two texts.
  // The size is fixed: a resizable window gets a resize handle along its
  // bottom from the window manager, which under "确定" looked like the top of
  // a control cut off by the window's edge.
  window->setFixedSize(about_client_width, about_client_height - p.frame.height_extra);
  // A window of its own with the frame's minimise and maximise buttons, as
  // the form has it (a window manager may leave out maximise for a window of
  // fixed size).
  window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint);
  about_label(*window, "软件标题标签", {28, 8, 192, 16}, "Ohmveld ")->setAlignment(Qt::AlignCenter);
  about_label(*window, "标签1", {32, 28, 168, 16}, "当前版本：V5.8")->setAlignment(Qt::AlignCenter);
  about_label(*window, "标签2", {16, 56, 209, 36}, "中学物理电学模拟实验室")->setAlignment(Qt::AlignCenter);
  auto* ok = new QPushButton(to_qstring("确定"), window.get());
  ok->setObjectName(to_qstring("按钮1"));
  ok->setGeometry(87, 108, 68, 24);
  QDialog* dialog = window.get();
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->accept(); });
  return window;
}

void on_menu_about() {
  const std::unique_ptr<QDialog> window = make_about_window();
  window->exec();
}

}  // namespace ohm
