// The main window's form: every control at its design place under its own
// name, and the widget classes the form needs. The handlers that act on the
// controls are free functions (shell.h); the window only routes its events
// to them.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "labview/windows/form_widgets.h"

namespace ohm {

// The controls the handlers use often, found once.
struct MainControls {
  QToolBar* menu_toolbar = nullptr;  // "菜单工具条"
  QToolBar* lab_toolbar = nullptr;   // "实物工具条"
  CanvasControl* display = nullptr;  // "显示画板"
  QWidget* back = nullptr;           // "后台画板", never shown
  QTabWidget* tabs_large = nullptr;  // "实物选择夹大"
  QTabWidget* tabs_small = nullptr;  // "实物选择夹小"
  QTextEdit* hint_bar = nullptr;     // "实物提示超级编辑框"
  QLabel* status_dot = nullptr;      // "提示状态标签"
  QTextEdit* annotation_box = nullptr;  // "实物注释编辑框"
  QToolButton* select_radio = nullptr;  // "实物_选择"
  QToolButton* delete_radio = nullptr;  // "实物_删除"
  QToolButton* wire_radio = nullptr;    // "实物_导线"
  QLabel* wire_strip = nullptr;         // "实物导线标签"
  QLabel* box_background = nullptr;     // "元件箱底标签"
  QLabel* box_page_label = nullptr;     // "实物上下标签"
  std::vector<QToolButton*> box_buttons;  // the template "实物父按钮", then its copies
  QMenu* file_menu = nullptr;             // "文件&F"
  QMenu* help_menu = nullptr;             // "帮助&H"
  QTimer* animation_timer = nullptr;      // "电机时钟"
  // Per twin (0 small, 1 large): the pages' group boxes and colour bars.
  QWidget* page_groups[2][3] = {};
  QLabel* colour_bars[2][3] = {};
  QLabel* description[2] = {};  // "说明标签小", "说明标签大"
};

class MainWindow : public QWidget {
 public:
  MainWindow();
  MainControls controls;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_toolbars();
  void build_tool_box();
  void build_panel(int twin);
  void build_menus();
  void build_hint_bar();
};

// A control of the main window by its name (GBK); null when there is none.
QWidget* main_control(std::string_view name);
template <class T>
T* main_control_as(std::string_view name) {
  return qobject_cast<T*>(main_control(name));
}
// A menu item of the main window by its text (GBK).
QAction* main_menu_item(std::string_view text);

// The twin suffixes, in the order of MainControls' per-twin arrays.
inline constexpr const char* twin_suffix[2] = {"小", "大"};

}  // namespace ohm
