// The resistance box window: a photo of the box with its five knobs, one per
// decimal digit of the resistance. Dragging a digit printed round a knob to
// another place on its ring turns the knob, and the box takes the value of
// the five digits at once.
#include <QStatusBar>

#include "labview/primitives.h"
#include "labview/windows/windows_internal.h"
#include "platform/qt/qt_text.h"

namespace ohm {

using namespace windows_detail;

namespace {

constexpr int photo_width = 500;
constexpr int photo_height = 330;
constexpr int status_top = 341;
constexpr int status_height = 20;
constexpr int knob_size = 100;
constexpr const char* resistance_box_kind = "电阻箱";

void draw_knob(Canvas& canvas, const List<Picture>& digit_pictures, int knob, int digit) {
  const ResistanceBoxKnob& k = resistance_box_knobs[knob];
  // The ring's black ground OR-ed onto the photo leaves the photo; only the
  // white digits show.
  if (const Picture* picture = pick_picture(digit_pictures, digit + 1, 1, 10))
    canvas.draw_picture(*picture, k.left, k.top, PictureMode::source_or);
}

void resistance_box_window_closed() {
  module().box = {};
  InstrumentWindowsContext* c = context();
  if (!c) return;
  c->instruments.resistance_box_window_open = 0;
  c->instruments.resistance_box_name.clear();
  if (c->focus_display_canvas) c->focus_display_canvas();
}

void create_resistance_box_window(InstrumentWindowsContext& c, double ohms) {
  ResistanceBoxParts& parts = module().box;
  c.instruments.resistance_box_window_open = 1;
  module().box_state.drawn = false;
  parts.window = new InstrumentWindow(c.owner);
  parts.canvas = new CanvasView(parts.window, "电阻箱画板", 0, 0, photo_width, photo_height, 0);
  parts.canvas->canvas().set_background_picture(c.pictures.resistance_box_photo);
  parts.canvas->canvas().clear();
  parts.canvas->on_left_press = on_resistance_box_pressed;
  parts.canvas->on_left_release = on_resistance_box_knob_released;
  parts.status = new QStatusBar(parts.window);
  parts.status->setObjectName(to_qstring("电阻箱状态条"));
  parts.status->setSizeGripEnabled(false);
  parts.status->setGeometry(0, status_top, photo_width, status_height);
  parts.window->on_closed = resistance_box_window_closed;
  parts.window->on_framed = place_resistance_box_window;
  set_client_size(*parts.window, photo_width, status_top + status_height - c.frame_height_extra);
  show_resistance_box(ohms);
}

}  // namespace

void open_resistance_box_window() {
  InstrumentWindowsContext* c = context();
  if (!c) return;
  ResistanceBoxParts& parts = module().box;
  const ComponentRecord* box = find_component(c->lab, c->instruments.resistance_box_name, resistance_box_kind);
  if (!box) {
    if (parts.window) {
      close_window(parts.window);
    } else {
      c->instruments.resistance_box_window_open = 0;
      c->instruments.resistance_box_name.clear();
    }
    return;
  }
  // The record, not the settings panel's text: the panel may show the value
  // rounded, or another component's.
  if (parts.window)
    show_resistance_box(box->resistance);
  else
    create_resistance_box_window(*c, box->resistance);
  // Placed before it shows, so that the window manager frames it there.
  place_resistance_box_window();
  bring_forward(*parts.window);
}

void place_resistance_box_window() {
  InstrumentWindowsContext* c = context();
  InstrumentWindow* window = module().box.window;
  if (!c || !window || c->instruments.resistance_box_window_open != 1) return;
  const QRect canvas = c->display_canvas_screen_rect ? c->display_canvas_screen_rect() : QRect();
  const std::optional<QSize> frame = frame_size(*window);
  if (!frame) return;
  const int left = canvas.x() + canvas.width() - frame->width();
  const int top = canvas.y() + canvas.height() - frame->height();
  window->move(std::max(left, 0), std::max(top, 0));
}

void set_resistance_box_caption(const std::string& caption) {
  if (QWidget* window = resistance_box_window()) window->setWindowTitle(to_qstring(caption));
}

void show_resistance_box(double ohms) {
  InstrumentWindowsContext* c = context();
  ResistanceBoxParts& parts = module().box;
  if (!c || !parts.window) return;
  ResistanceBoxWindowState& s = module().box_state;
  const ResistanceBoxDigits digits = resistance_box_digits(ohms);
  Canvas& canvas = parts.canvas->canvas();
  const List<Picture>& pictures = c->pictures.resistance_box_digit_pictures;
  if (!s.drawn) {
    for (int knob = 4; knob >= 0; --knob) draw_knob(canvas, pictures, knob, digits[knob]);
    s.drawn = true;
  } else {
    // Only the knobs that turned: erasing restores the photo under them.
    for (int knob = 0; knob < 5; ++knob) {
      if (digits[knob] == s.digits[knob]) continue;
      const ResistanceBoxKnob& k = resistance_box_knobs[knob];
      canvas.erase_rect(k.left, k.top, k.left + knob_size, k.top + knob_size);
      draw_knob(canvas, pictures, knob, digits[knob]);
    }
  }
  s.digits = digits;
  parts.status->showMessage(to_qstring(resistance_box_status_text(ohms)));
  parts.canvas->update();
}

void on_resistance_box_pressed(int x, int y) {
  KnobHit hit = hit_test_resistance_box(x, y);
  ResistanceBoxWindowState& s = module().box_state;
  s.pressed_knob_name = std::move(hit.name);
  s.pressed_knob_position = hit.position;
}

void on_resistance_box_knob_released(int x, int y) {
  InstrumentWindowsContext* c = context();
  if (!c || !resistance_box_window()) return;
  const ResistanceBoxWindowState& s = module().box_state;
  if (s.pressed_knob_name.empty() || s.pressed_knob_position == -1) return;
  const KnobHit hit = hit_test_resistance_box(x, y);
  if (hit.position == -1 || hit.position == s.pressed_knob_position || hit.name != s.pressed_knob_name) return;
  const std::string& name = c->instruments.resistance_box_name;
  ComponentRecord* box = find_component(c->lab, name, resistance_box_kind);
  if (!box) {
    close_window(module().box.window);
    return;
  }

  ResistanceBoxDigits digits = s.digits;
  for (int knob = 0; knob < 5; ++knob)
    if (hit.name == resistance_box_knobs[knob].name)
      digits[knob] = rotate_digit_wheel(digits[knob], s.pressed_knob_position, hit.position);
  const double ohms = resistance_box_value(digits);
  show_resistance_box(ohms);

  const int selected = c->tools.selected_component;
  if (c->lab.components.valid(selected) && c->lab.components[selected].name == name && c->write_resistance_fields)
    c->write_resistance_fields(ohms);
  box->resistance = ohms;
  // A knob is turned like a switch is flipped, but the instrument's value is
  // not an edit of the lab: no undo snapshot.
  if (c->analyse_circuit) c->analyse_circuit();
}

}  // namespace ohm
