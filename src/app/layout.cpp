// The main window following its size: the minimum size, the panel twin and
// the canvases, the hint bar, the component box; and the switch between the
// large and the small panel.
#include <algorithm>

#include "model/settings.h"
#include "app/form_parts.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/shell.h"

namespace ohm {

namespace {

// The hint shown while the pointer is over any page's title label.
constexpr const char* panel_hint = "双击设置面板最上面的棕色标签可切换设置面板大小。";

// The frame the window was designed with: its outer size less its client.
constexpr int design_frame_width = design_window_width - design_client_width;
constexpr int design_frame_height = design_window_height - design_client_height;

// Lays out one panel twin: 1 is the large panel, 0 the small. Sizes come from main_window_layout
// for the current outer size. Heights are clamped to at least 1, so a window smaller than the
// layout wants never gets an empty or negative geometry.
void layout_panel(int twin) {
  Program& p = program();
  MainControls& m = p.window->controls;
  const PanelLayout l = main_window_layout(main_window_outer_size(), p.frame, twin == 1);
  QTabWidget* tabs = twin == 1 ? m.tabs_large : m.tabs_small;
  tabs->setGeometry(l.tab_left, panel_tab_top, tabs->width(), std::max(l.tab_height, 1));
  // The component, annotation and arrow pages: each group is stretched to the tab height, and its
  // colour bar is kept at the layout's bar top.
  for (int page = 0; page < 3; ++page) {
    QWidget* group = m.page_groups[twin][page];
    group->resize(group->width(), std::max(l.tab_height, 1));
    QLabel* bar = m.colour_bars[twin][page];
    bar->move(bar->x(), l.colour_bar_top);
  }
  const int w = std::max(l.canvas_width, 1);
  const int h = std::max(l.canvas_height, 1);
  // A canvas is reallocated and refilled only when its size changes: a
  // window being shown and maximised lays itself out several times at the
  // same size.
  for (Canvas* canvas : {&p.target.back, &p.target.display})
    if (canvas->width() != w || canvas->height() != h) canvas->resize(w, h);
  // The widgets are resized every time, even when the canvases behind them keep their size.
  m.back->resize(w, h);
  m.display->resize(w, h);
  QLabel* description = m.description[twin];
  description->resize(description->width(), std::max(l.description_height, 0));
}

// Makes box button k, which is 1-based, below the template. For example, k = 3 gives top =
// component_box_first_top + 2 * component_box_button_height. The tag k, as text, is what the click
// handler reads back.
QToolButton* copy_box_template(MainWindow& window, int k) {
  QToolButton* first = window.controls.box_buttons.front();
  auto* copy = new QToolButton(&window);
  copy->setObjectName(first->objectName());
  copy->setCheckable(true);
  copy->setIconSize(first->iconSize());
  copy->setGeometry(component_box_button_left, component_box_first_top + (k - 1) * component_box_button_height,
                    component_box_button_width, component_box_button_height);
  copy->setProperty("tag", QString::number(k));
  // Must come before watch_control: that call installs the event filter only on a control whose
  // role is already set.
  copy_box_button_role(copy);
  watch_control(copy);
  copy->show();
  return copy;
}

}  // namespace

// Client size plus the design frame. It is empty while no window exists.
WindowSize main_window_outer_size() {
  const MainWindow* w = program().window;
  if (!w) return {};
  return {w->width() + design_frame_width, w->height() + design_frame_height};
}

void on_main_window_resized() {
  Program& p = program();
  // Nothing is laid out while the window is minimised or absent.
  if (!p.window || p.main_window_not_minimised == 0) return;
  MainControls& m = p.window->controls;
  if (const std::optional<WindowSize> corrected = minimum_size_correction(main_window_outer_size()))
    p.window->resize(corrected->width - design_frame_width, corrected->height - design_frame_height);
  // Read again after any correction, so that everything below uses the corrected size.
  const WindowSize outer = main_window_outer_size();

  m.menu_toolbar->resize(outer.width, m.menu_toolbar->height());
  m.lab_toolbar->resize(outer.width, m.lab_toolbar->height());
  // Only the panel being shown is laid out; the other is laid out by set_panel_size when it is
  // switched in.
  if (p.options.large_panel_shown)
    layout_large_panel();
  else
    layout_small_panel();
  const PanelLayout l = main_window_layout(outer, p.frame, p.options.large_panel_shown);
  m.hint_bar->setGeometry(m.hint_bar->x(), l.hint_top, std::max(l.hint_width, 1), m.hint_bar->height());
  m.status_dot->move(m.status_dot->x(), l.status_dot_top);
  layout_component_box();
  redraw_lab_now(0);
}

void layout_large_panel() {
  if (program().window) layout_panel(1);
}

void layout_small_panel() {
  if (program().window) layout_panel(0);
}

// 1 selects the small panel; any other value selects the large. The flag is set before
// apply_option_ticks, so the menu ticks follow it. The setting stores "1" for small and an empty
// value for large.
void set_panel_size(int small) {
  Program& p = program();
  if (!p.window) return;
  MainControls& m = p.window->controls;
  if (small == 1) {
    m.tabs_small->show();
    p.options.large_panel_shown = false;
    m.tabs_large->hide();
    apply_option_ticks();
    layout_small_panel();
    write_setting("XSDMB", "1");
  } else {
    m.tabs_small->hide();
    p.options.large_panel_shown = true;
    m.tabs_large->show();
    apply_option_ticks();
    layout_large_panel();
    write_setting("XSDMB", "");
  }
}

// When the large panel is shown, this passes 1 and switches to the small one, and the other way
// round.
void toggle_panel_size() { set_panel_size(program().options.large_panel_shown ? 1 : 0); }

void on_panel_title_double_click() { toggle_panel_size(); }

void on_panel_title_hover(bool component_page) {
  if (component_page) cancel_canvas_gesture_now();
  show_hint(panel_hint);
}

void layout_component_box() {
  Program& p = program();
  if (!p.window) return;
  MainWindow& window = *p.window;
  MainControls& m = window.controls;
  // Works out from the display height how many buttons fit, along with the paging state.
  layout_component_box(p.box, m.display->height());
  m.box_background->resize(m.box_background->width(), component_box_background_height(p.box.buttons));
  // The template is never destroyed; copies go from the last.
  while (static_cast<int>(m.box_buttons.size()) > std::max(p.box.buttons, 1)) {
    delete m.box_buttons.back();
    m.box_buttons.pop_back();
  }
  // New copies are numbered on from the existing count, so the tags stay 1..n in order.
  for (int k = static_cast<int>(m.box_buttons.size()) + 1; k <= p.box.buttons; ++k)
    m.box_buttons.push_back(copy_box_template(window, k));
  m.box_page_label->setVisible(p.box.page_label_visible);
  fill_component_box();
}

// Button k shows entry k + offset. An entry without a valid picture gets an empty icon. The
// returned count includes the template, so it can be 1 while p.box.buttons is 0.
int fill_component_box() {
  Program& p = program();
  if (!p.window) return 0;
  MainControls& m = p.window->controls;
  for (int k = 1; k <= static_cast<int>(m.box_buttons.size()); ++k) {
    QToolButton* button = m.box_buttons[k - 1];
    const int entry = k + p.box.offset;
    button->setIcon(p.component_box_pictures.valid(entry) ? QIcon(picture_pixmap(p.component_box_pictures[entry]))
                                                          : QIcon());
    button->setChecked(component_box_pressed(p.box, k, p.tools.current_tool));
  }
  m.box_page_label->setPixmap(picture_pixmap(p.box.page_up ? p.box_page_up : p.box_page_down));
  return static_cast<int>(m.box_buttons.size());
}

}  // namespace ohm
