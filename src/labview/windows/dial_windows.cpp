// The two meter dial windows: a meter's large face with its needle, and with
// manual zeroing the zero screw below it, turned by clicks on its halves.
#include <QWidget>

#include "assets/assets.h"
#include "labview/needle_law.h"
#include "labview/primitives.h"
#include "labview/windows/windows_internal.h"
#include "platform/qt/qt_text.h"

namespace ohm {

using namespace windows_detail;

namespace {

constexpr int canvas_left = 4;
constexpr int canvas_top = 4;
constexpr int canvas_width = 441;
// The hidden back canvas is drawn in full; the front shows only its top face_height rows, or
// face_and_screw_height rows with manual zeroing, copied over after each redraw.
constexpr int back_height = 451;
constexpr int face_height = 232;            // the face alone
constexpr int face_and_screw_height = 310;  // the face with the zero screw below it
constexpr int window_width = 448;
// The canvas's height plus its margins above and below.
constexpr int window_margin_height = 6;
constexpr int screw_left = 198, screw_top = 252;
constexpr int screw_hover_left = 178, screw_hover_top = 237;
constexpr int screw_hover_width = 87, screw_hover_height = 77;

// References into InstrumentState, so a copy of this struct still reads and writes window n's own
// fields; one set of functions serves both windows.
struct DialFields {
  int& open;
  std::string& meter_name;
  int& screw_hover;
};

// Any n other than 1 yields window 2's fields, so callers check valid_window_number first;
// fields(s, 3 - n) then names the other window.
DialFields fields(InstrumentState& s, int n) {
  if (n == 1) return {s.dial1_open, s.dial1_meter_name, s.dial1_screw_hover};
  return {s.dial2_open, s.dial2_meter_name, s.dial2_screw_hover};
}

bool valid_window_number(int n) { return n == 1 || n == 2; }

int front_height(const MainOptions& options) { return options.manual_zeroing ? face_and_screw_height : face_height; }

// The client height leaves out frame_height_extra; with manual zeroing and an extra of 0 it is 310
// + 6 = 316.
void size_dial_window(DialParts& parts, const InstrumentWindowsContext& c) {
  const int height = front_height(c.options);
  parts.front->set_canvas_size(canvas_width, height);
  set_client_size(*parts.window, window_width, height + window_margin_height - c.frame_height_extra);
}

void place_alone(int n) {
  const QRect screen = screen_rect();
  if (QWidget* window = dial_window(n)) window->move(screen.x() + dial_left_alone(screen.width()), screen.y());
}

// Window n with the other one beside it when that is open, else alone.
void place_dial_windows(int n) {
  const int m = 3 - n;
  QWidget* mine = dial_window(n);
  QWidget* other = dial_window(m);
  if (!mine) return;
  if (!other) {
    place_alone(n);
    return;
  }
  const QRect screen = screen_rect();
  mine->move(screen.x() + dial_left_of_pair(screen.width()), screen.y());
  other->move(screen.x() + dial_right_of_pair(screen.width()), screen.y());
}

// The destroyed handler of window n, also run for a window that could not
// open, so that the state always reads as closed.
void dial_window_closed(int n, bool hand_back_focus) {
  // The parts are forgotten before anything else, even without a context, so the next open builds
  // a new window instead of reusing one that has closed.
  InstrumentWindowsContext* c = context();
  module().dials[n - 1] = {};
  if (!c) return;
  InstrumentState& s = c->instruments;
  DialFields mine = fields(s, n);
  mine.open = 0;
  mine.meter_name.clear();
  mine.screw_hover = 0;
  const int m = 3 - n;
  // The surviving window moves to the lone position and, if it was not already, becomes the last
  // dial window; with neither open there is none.
  if (fields(s, m).open == 1) {
    place_alone(m);
    if (s.last_dial_window == n) s.last_dial_window = m;
  } else {
    s.last_dial_window = 0;
  }
  if (hand_back_focus && c->focus_display_canvas) c->focus_display_canvas();
}

// The handlers capture only n and look the state up when they run, so they follow whatever meter
// the window shows at that time.
void create_dial_window(int n, InstrumentWindowsContext& c) {
  DialParts& parts = module().dials[n - 1];
  parts.window = new InstrumentWindow(c.owner);
  const std::string number = std::to_string(n);
  parts.back = new CanvasView(parts.window, "后面画板" + number, canvas_left, canvas_top, canvas_width, back_height,
                              assets::dial_window_background);
  parts.back->hide();
  parts.front = new CanvasView(parts.window, "前面画板" + number, canvas_left, canvas_top, canvas_width,
                               front_height(c.options), assets::dial_window_background);
  parts.front->setMouseTracking(true);
  // Moves arrive without a button held (mouse tracking), so the hover highlight follows the
  // pointer.
  parts.front->on_mouse_move = [n](int x, int y) { hover_zero_screw(n, x, y); };
  parts.front->on_left_press = [n](int, int) { turn_zero_screw(n); };
  parts.window->on_closed = [n] { dial_window_closed(n, true); };
  size_dial_window(parts, c);
  DialFields f = fields(c.instruments, n);
  f.screw_hover = 0;
  f.open = 1;
}

}  // namespace

void open_dial_window(int n) {
  InstrumentWindowsContext* c = context();
  if (!c || !valid_window_number(n)) return;
  DialParts& parts = module().dials[n - 1];
  DialFields f = fields(c->instruments, n);
  const ComponentRecord* meter = find_component(c->lab, f.meter_name);
  // A name that no longer names a dial meter closes the window, or, when none exists, still clears
  // the state so it reads as closed.
  if (!meter || !is_dial_meter(*meter)) {
    if (parts.window)
      close_window(parts.window);
    else
      dial_window_closed(n, false);
    return;
  }
  c->instruments.last_dial_window = n;
  // The window is created before placing, so place_dial_windows sees it and can pair it with the
  // other one.
  if (!parts.window) create_dial_window(n, *c);
  f.screw_hover = 0;
  place_dial_windows(n);
  bring_forward(*parts.window);
  refresh_dial_window(n);
}

void refresh_dial_window(int n) {
  InstrumentWindowsContext* c = context();
  if (!c || !valid_window_number(n)) return;
  DialParts& parts = module().dials[n - 1];
  if (!parts.window) return;
  DialFields f = fields(c->instruments, n);
  const ComponentRecord* meter = find_component(c->lab, f.meter_name);
  if (!meter || !is_dial_meter(*meter)) {
    close_window(parts.window);
    return;
  }
  parts.window->setWindowTitle(to_qstring(meter->label));

  Canvas& back = parts.back->canvas();
  back.clear();
  const int face = dial_face_index(meter->kind);
  // first and last are both the face index, so only that exact picture is drawn, or none at all.
  if (const Picture* picture = pick_picture(c->pictures.dial_face_pictures, face, face, face))
    back.draw_picture(*picture, 0, 0, PictureMode::opaque);
  // The needle is drawn from the angle the lab's small face stored in extra_value, not worked out
  // again here.
  draw_needle(back, needle_line(meter_window_needle, 0, 0, meter->extra_value), 2);

  Canvas& front = parts.front->canvas();
  if (c->options.manual_zeroing) {
    // aux_state is clamped to the screw pictures' range, so a damaged state shows the nearest
    // screw.
    if (const Picture* screw = pick_picture(c->pictures.dial_screw_pictures, meter->aux_state))
      back.draw_picture(*screw, screw_left, screw_top, PictureMode::opaque);
    if (f.screw_hover == 1 || f.screw_hover == 2)
      if (const Picture* lit = pick_picture(c->pictures.screw_hover_pictures, f.screw_hover))
        back.draw_picture(*lit, screw_hover_left, screw_hover_top, screw_hover_width, screw_hover_height);
    back.copy_to(front, 0, 0, 0, 0, canvas_width, back_height);
  } else {
    // Without manual zeroing only the face rows are copied, matching the shorter front canvas.
    back.copy_to(front, 0, 0, 0, 0, canvas_width, face_height);
  }
  parts.front->update();
}

void hover_zero_screw(int n, int x, int y) {
  InstrumentWindowsContext* c = context();
  if (!c || !valid_window_number(n)) return;
  DialFields f = fields(c->instruments, n);
  if (!c->options.manual_zeroing) {
    f.screw_hover = 0;
    return;
  }
  const int half = zero_screw_half_at(x, y);
  // Redraws only when the pointer crosses into another half, not on every move.
  if (half == f.screw_hover) return;
  f.screw_hover = half;
  refresh_dial_window(n);
}

void turn_zero_screw(int n) {
  InstrumentWindowsContext* c = context();
  if (!c || !valid_window_number(n)) return;
  DialFields f = fields(c->instruments, n);
  if (!c->options.manual_zeroing || (f.screw_hover != 1 && f.screw_hover != 2)) return;
  ComponentRecord* meter = find_component(c->lab, f.meter_name);
  if (!meter || !is_dial_meter(*meter)) {
    close_window(module().dials[n - 1].window);
    return;
  }
  // Nothing is redrawn when turn_dial_zero_screw reports no change.
  if (!turn_dial_zero_screw(meter->value, meter->aux_state, f.screw_hover)) return;
  // The lab's small face turns the new rest into the needle angle that the
  // dial window then draws.
  if (c->redraw_lab) c->redraw_lab();
  // Copied first: refresh_dial_window may close this window, and its closed handler clears the
  // meter name that f refers to.
  const std::string meter_name = f.meter_name;
  refresh_dial_window(n);
  // The same meter shown in the other window turns there too, rather than
  // leaving that window on the old screw and needle.
  const int m = 3 - n;
  DialFields other = fields(c->instruments, m);
  if (other.open == 1 && other.meter_name == meter_name) refresh_dial_window(m);
}

// Runs after the manual zeroing option changes, so both open windows gain or lose the screw strip
// and are redrawn at the new height.
void resize_dial_windows_for_zeroing() {
  InstrumentWindowsContext* c = context();
  if (!c) return;
  for (int n = 1; n <= 2; ++n) {
    DialParts& parts = module().dials[n - 1];
    if (!parts.window) continue;
    size_dial_window(parts, *c);
    refresh_dial_window(n);
  }
}

}  // namespace ohm
