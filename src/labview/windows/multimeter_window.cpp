// The multimeter window: the instrument's large face, with the range
// selector, ohm-zero knob and zero screw to turn. Blue arrows around the
// hovered control tell which way a click on that half will turn it.
#include <QStatusBar>

#include "labview/needle_law.h"
#include "labview/primitives.h"
#include "labview/windows/windows_internal.h"
#include "platform/qt/qt_text.h"
#include "platform/random.h"

namespace ohm {

using namespace windows_detail;

namespace {

constexpr int face_width = 420;
constexpr int face_height = 612;
// The face canvases are face_width by face_height, with the status bar below them. The client
// height asked for is face_height + status_height less the context's frame_height_extra.
constexpr int status_height = 18;
constexpr int screw_left = 182, screw_top = 262;
// These are where the screw and selector pictures land on the back canvas. The selector picture is
// stretched to a selector_size square.
constexpr int selector_left = 117, selector_top = 384, selector_size = 186;
// The lit half's arrow is drawn 3 pixels wide in the first colour, and the other half's arrow 1
// pixel wide in the second.
constexpr int lit_arrow_colour = 0xFF8800;
constexpr int dim_arrow_colour = 0xC06000;

// One turn arrow: an arc along the ellipse in `box` from the direction of
// `start` to that of `end`, and a head of two lines.
struct TurnArrow {
  // The ellipse's bounding box as two corners, followed by the two points whose directions bound
  // the arc, all passed as they are to Canvas::arc.
  int box[4];
  int start[2];
  int end[2];
  // Two line segments, each as x1, y1, x2, y2.
  int head[2][4];
};

// A control's arrows: the upper one and the lower one, each as drawn lit and
// as drawn dim (a few differ by a pixel).
struct ControlArrows {
  TurnArrow upper_lit, upper_dim, lower_lit, lower_dim;
};

// Both selector arrows share one box. The upper one runs right to left at y 446, the lower one
// left to right at y 507, and both end at x 271, where their heads are.
constexpr TurnArrow selector_upper{
    {142, 409, 278, 544}, {271, 446}, {150, 446}, {{271, 446, 271, 430}, {271, 447, 255, 440}}};
constexpr TurnArrow selector_lower{
    {142, 409, 278, 544}, {150, 507}, {271, 507}, {{271, 507, 271, 523}, {271, 506, 255, 513}}};
constexpr TurnArrow screw_lower{
    {189, 270, 224, 304}, {193, 297}, {221, 297}, {{220, 297, 220, 302}, {221, 296, 214, 296}}};

// The selector's lit and dim arrows are the same, so one value serves both.
constexpr ControlArrows selector_arrows{selector_upper, selector_upper, selector_lower, selector_lower};
constexpr ControlArrows knob_arrows{
    {{310, 346, 360, 396}, {358, 361}, {312, 361}, {{358, 361, 358, 351}, {358, 361, 348, 358}}},
    {{310, 346, 360, 396}, {358, 361}, {312, 361}, {{357, 361, 357, 351}, {358, 361, 348, 358}}},
    {{310, 346, 360, 396}, {312, 381}, {358, 381}, {{357, 381, 357, 391}, {357, 381, 348, 384}}},
    {{310, 346, 358, 396}, {312, 381}, {358, 381}, {{357, 380, 357, 390}, {357, 380, 348, 383}}},
};
constexpr ControlArrows screw_arrows{
    {{189, 270, 224, 304}, {221, 277}, {193, 277}, {{220, 278, 220, 272}, {220, 277, 215, 277}}},
    {{189, 270, 224, 304}, {221, 277}, {193, 277}, {{220, 278, 220, 272}, {221, 277, 215, 277}}},
    screw_lower,
    screw_lower,
};

// Only the colour and width are set here. The pen style is whatever the caller left, and the head
// lines use the same pen as the arc.
void draw_turn_arrow(Canvas& canvas, const TurnArrow& a, bool lit) {
  canvas.pen.colour = lit ? lit_arrow_colour : dim_arrow_colour;
  canvas.pen.width = lit ? 3 : 1;
  canvas.arc(a.box[0], a.box[1], a.box[2], a.box[3], a.start[0], a.start[1], a.end[0], a.end[1]);
  for (const auto& h : a.head) canvas.line(h[0], h[1], h[2], h[3]);
}

// Draws straight onto the front canvas, over the copy of the back canvas. The next
// refresh_multimeter_window copies the back again and so wipes the arrows. Exactly one arrow is
// lit: the upper one when upper_lit is set, else the lower one.
void draw_control_arrows(const ControlArrows& arrows, bool upper_lit) {
  CanvasView* front = module().multimeter.front;
  // Front is null once the window has closed, since the closed handler resets the parts.
  if (!front) return;
  Canvas& canvas = front->canvas();
  canvas.pen.style = PenStyle::dash_dot_dot;
  draw_turn_arrow(canvas, upper_lit ? arrows.upper_lit : arrows.upper_dim, upper_lit);
  draw_turn_arrow(canvas, upper_lit ? arrows.lower_dim : arrows.lower_lit, !upper_lit);
  front->update();
}

// Both callers return on MultimeterControl::none before calling this, so the default only ever
// serves the selector.
const ControlArrows& arrows_of(MultimeterControl control) {
  switch (control) {
    case MultimeterControl::knob:
      return knob_arrows;
    case MultimeterControl::screw:
      return screw_arrows;
    default:
      return selector_arrows;
  }
}

// References into MultimeterWindowState, so writing through a HoverFlags changes the window state
// itself. hover is 1 while the mouse is over the control, and upper is 1 while it is over the
// upper half.
struct HoverFlags {
  int& hover;
  int& upper;
};

HoverFlags flags_of(MultimeterWindowState& s, MultimeterControl control) {
  switch (control) {
    case MultimeterControl::knob:
      return {s.knob_hover, s.knob_upper};
    case MultimeterControl::screw:
      return {s.screw_hover, s.screw_upper};
    default:
      return {s.selector_hover, s.selector_upper};
  }
}

// Every control but `keep` loses its hover and its lit half.
void clear_other_flags(MultimeterWindowState& s, MultimeterControl keep) {
  // With keep set to none, all three controls are cleared.
  for (MultimeterControl control : {MultimeterControl::selector, MultimeterControl::knob, MultimeterControl::screw}) {
    if (control == keep) continue;
    HoverFlags f = flags_of(s, control);
    f.hover = 0;
    f.upper = 0;
  }
}

bool any_hover(const MultimeterWindowState& s) { return s.selector_hover || s.knob_hover || s.screw_hover; }

// Runs as the window's on_closed handler. Resetting the parts nulls the canvas pointers, which the
// drawing functions check. The multimeter state is kept and is seeded again when the window is
// next created.
void multimeter_window_closed() {
  module().multimeter = {};
  InstrumentWindowsContext* c = context();
  if (!c) return;
  c->instruments.multimeter_window_open = 0;
  if (c->focus_display_canvas) c->focus_display_canvas();
}

// The hidden back canvas is drawn on, and the front one shows it and takes the mouse. The state is
// seeded from the record: state gives the selector position, aux_state the screw position, value
// the screw angle and resistance the ohm-zero angle.
void create_multimeter_window(InstrumentWindowsContext& c, const ComponentRecord& multimeter) {
  MultimeterParts& parts = module().multimeter;
  // Set first, since place_multimeter_window does nothing unless this is 1.
  c.instruments.multimeter_window_open = 1;
  parts.window = new InstrumentWindow(c.owner);
  parts.back = new CanvasView(parts.window, "多用表底画板", 0, 0, face_width, face_height, 0xFFFFFF);
  parts.back->hide();
  parts.front = new CanvasView(parts.window, "多用表面画板", 0, 0, face_width, face_height, 0xFFFFFF);
  // Mouse tracking makes moves arrive without a button held, which the hover arrows need.
  parts.front->setMouseTracking(true);
  parts.front->on_left_press = on_multimeter_face_click;
  parts.front->on_mouse_move = on_multimeter_face_mouse_moved;
  auto* status = new QStatusBar(parts.window);
  status->setObjectName(to_qstring("状态条1"));
  status->setSizeGripEnabled(false);
  status->setGeometry(0, face_height, face_width, status_height);
  parts.window->on_closed = multimeter_window_closed;
  parts.window->on_framed = place_multimeter_window;
  set_client_size(*parts.window, face_width, face_height + status_height - c.frame_height_extra);

  MultimeterWindowState& s = module().multimeter_state;
  s.selector_position = multimeter.state;
  s.screw_position = multimeter.aux_state;
  s.screw_angle = multimeter.value;
  s.ohm_zero_angle = multimeter.resistance;
  refresh_multimeter_window();
}

// The multimeter the open window shows; a window whose multimeter is gone
// closes and gives null.
ComponentRecord* shown_multimeter(InstrumentWindowsContext& c) {
  // close_window runs the closed handler at once, so module().multimeter.window is null when this
  // returns null.
  ComponentRecord* multimeter = lab_multimeter(c.lab);
  if (!multimeter) close_window(module().multimeter.window);
  return multimeter;
}

}  // namespace

// With no multimeter in the lab, closing the window clears the open flag through its closed
// handler. With no window to close, the flag is cleared here.
void open_multimeter_window() {
  InstrumentWindowsContext* c = context();
  if (!c) return;
  MultimeterParts& parts = module().multimeter;
  const ComponentRecord* multimeter = lab_multimeter(c->lab);
  if (!multimeter) {
    if (parts.window)
      close_window(parts.window);
    else
      c->instruments.multimeter_window_open = 0;
    return;
  }
  if (!parts.window) create_multimeter_window(*c, *multimeter);
  if (!parts.window) return;
  // Placed before it shows, so that the window manager frames it there.
  place_multimeter_window();
  bring_forward(*parts.window);
  set_multimeter_window_caption(multimeter->label + "设置面板");
}

// The frame's right edge is lined up with the display canvas's right edge and its top with the
// main window's top, each clamped to 0. A canvas at x 100 and 800 wide with a frame 440 wide gives
// left 460. A missing rect callback gives an empty QRect, so left goes negative and becomes 0.
void place_multimeter_window() {
  InstrumentWindowsContext* c = context();
  InstrumentWindow* window = module().multimeter.window;
  if (!c || !window || c->instruments.multimeter_window_open != 1) return;
  const QRect canvas = c->display_canvas_screen_rect ? c->display_canvas_screen_rect() : QRect();
  const QRect main = c->main_window_screen_rect ? c->main_window_screen_rect() : QRect();
  const std::optional<QSize> frame = frame_size(*window);
  if (!frame) return;
  const int left = canvas.x() + canvas.width() - frame->width();
  window->move(std::max(left, 0), std::max(main.y(), 0));
}

void set_multimeter_window_caption(const std::string& caption) {
  if (QWidget* window = multimeter_window()) window->setWindowTitle(to_qstring(caption));
}

// Redraws the whole back canvas: it clears it, then draws the face, the screw and selector
// pictures for their positions, and the needle from the record's extra_value. It then copies the
// back to the front, which also removes any arrows.
void refresh_multimeter_window() {
  InstrumentWindowsContext* c = context();
  MultimeterParts& parts = module().multimeter;
  // This returns before reaching shown_multimeter when the window is closed. shown_multimeter then
  // closes the window if the multimeter has left the lab.
  if (!c || !parts.window) return;
  const ComponentRecord* multimeter = shown_multimeter(*c);
  if (!multimeter) return;
  const MultimeterWindowState& s = module().multimeter_state;
  set_multimeter_window_caption(multimeter->label + "设置面板");

  Canvas& back = parts.back->canvas();
  back.clear();
  if (c->pictures.multimeter_face_picture.loaded())
    back.draw_picture(c->pictures.multimeter_face_picture, 0, 0, PictureMode::opaque);
  if (const Picture* screw = pick_picture(c->pictures.meter_window_pictures_10, s.screw_position))
    back.draw_picture(*screw, screw_left, screw_top);
  if (const Picture* selector = pick_picture(c->pictures.meter_window_pictures_20, s.selector_position))
    back.draw_picture(*selector, selector_left, selector_top, selector_size, selector_size);
  draw_needle(back, needle_line(multimeter_window_needle, 0, 0, multimeter->extra_value), 1);
  back.copy_to(parts.front->canvas());
  parts.front->update();
}

// The control under the mouse; the other controls lose their lit halves, and
// the face is drawn again when the mouse has left every control.
static MultimeterControlHit settle_hover(MultimeterWindowState& s, int mx, int my) {
  // When the mouse has just left every control, the arrows are wiped.
  const MultimeterControlHit hit = multimeter_control_at(mx, my);
  // This is checked before clear_other_flags runs, because afterwards any_hover would be false and
  // the arrows would stay.
  if (hit.control == MultimeterControl::none && any_hover(s)) refresh_multimeter_window();
  clear_other_flags(s, hit.control);
  return hit;
}

void on_multimeter_face_click(int mx, int my) {
  InstrumentWindowsContext* c = context();
  if (!c || !multimeter_window()) return;
  ComponentRecord* multimeter = shown_multimeter(*c);
  if (!multimeter) return;
  MultimeterWindowState& s = module().multimeter_state;
  const MultimeterControlHit hit = settle_hover(s, mx, my);
  if (hit.control == MultimeterControl::none) return;
  HoverFlags f = flags_of(s, hit.control);
  // The flags are set before turning, so that draw_control_arrows lights the half that was
  // clicked.
  f.hover = 1;
  f.upper = hit.upper ? 1 : 0;
  switch (hit.control) {
    case MultimeterControl::selector:
      s.selector_position = turn_multimeter_selector(s.selector_position, hit.upper);
      multimeter->state = s.selector_position;
      // Turning the selector to a position from 2 through 6 gives the ohm-zero knob a new angle:
      // multimeter_knob_angle plus a random entry of ohm_zero_offsets, picked with random_int over
      // every index from 0 to last.
      if (s.selector_position >= 2 && s.selector_position <= 6) {
        const int last = static_cast<int>(ohm_zero_offsets.size()) - 1;
        multimeter->resistance = multimeter_knob_angle + ohm_zero_offsets[random_int(0, last)];
        s.ohm_zero_angle = multimeter->resistance;
      }
      // The selector changes what the multimeter measures; the analysis ends
      // by redrawing the lab, which redraws this window too.
      if (c->analyse_circuit) c->analyse_circuit();
      break;
    case MultimeterControl::knob:
      s.ohm_zero_angle = turn_ohm_zero_knob(s.ohm_zero_angle, hit.upper);
      multimeter->resistance = s.ohm_zero_angle;
      if (c->redraw_lab) c->redraw_lab();
      refresh_multimeter_window();
      break;
    case MultimeterControl::screw:
      // Both the position and the angle are updated through references.
      turn_multimeter_zero_screw(s.screw_position, s.screw_angle, hit.upper);
      multimeter->value = s.screw_angle;
      multimeter->aux_state = s.screw_position;
      if (c->redraw_lab) c->redraw_lab();
      refresh_multimeter_window();
      break;
    case MultimeterControl::none:
      break;
  }
  // Checked again because the analysis or the lab redraw can close the window.
  if (multimeter_window()) draw_control_arrows(arrows_of(hit.control), f.upper == 1);
}

void on_multimeter_face_mouse_moved(int mx, int my) {
  InstrumentWindowsContext* c = context();
  // No shown_multimeter here: refresh_multimeter_window checks the lab itself when it runs.
  if (!c || !multimeter_window()) return;
  MultimeterWindowState& s = module().multimeter_state;
  const MultimeterControlHit hit = settle_hover(s, mx, my);
  if (hit.control == MultimeterControl::none) return;
  HoverFlags f = flags_of(s, hit.control);
  // Drawn again only when the mouse enters the control or changes half.
  const int upper = hit.upper ? 1 : 0;
  // Compares against the old flags, so they are written only after this check. Moving within the
  // same half redraws nothing.
  if (f.hover == 0 || f.upper != upper) {
    refresh_multimeter_window();
    if (multimeter_window()) draw_control_arrows(arrows_of(hit.control), hit.upper);
  }
  f.upper = upper;
  f.hover = 1;
}

}  // namespace ohm
