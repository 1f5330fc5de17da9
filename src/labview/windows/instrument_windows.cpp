/*
 * Keeps the close-up windows' shared state in one lazily built module object, and implements the
 * group operations that open, close and retarget the windows. init_instrument_windows must run
 * first; until then context() is null, and routines that read the lab or the instrument flags skip
 * that work. Components are found in the lab by name, and optionally by kind. A window whose
 * component is gone, or is of another kind, is closed. Closing a window also clears its guarded
 * pointer.
 */
#include "labview/windows/instrument_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include "labview/windows/windows_internal.h"

namespace ohm {

namespace windows_detail {

Module& module() {
  // Built on first use; every routine here shares this one instance.
  static Module instance;
  return instance;
}

InstrumentWindowsContext* context() {
  std::optional<InstrumentWindowsContext>& c = module().context;
  return c ? &*c : nullptr;
}

ComponentRecord* find_component(CircuitDocument& lab, const std::string& name, std::string_view kind) {
  if (name.empty()) return nullptr;  // a closed window's name
  for (ComponentRecord& c : lab.components)
    if (c.name == name) return kind.empty() || c.kind == kind ? &c : nullptr;
  return nullptr;
}

ComponentRecord* lab_multimeter(CircuitDocument& lab) {
  if (!lab.components.valid(lab.multimeter_index)) return nullptr;
  ComponentRecord& m = lab.components[lab.multimeter_index];
  // The stored index is checked for both range and kind, so a stale index gives null rather than
  // some other record.
  return m.kind == "多用表" ? &m : nullptr;
}

bool is_dial_meter(const ComponentRecord& component) { return dial_face_index(component.kind) != 0; }

QRect screen_rect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, the fixed 1024 by 768 rectangle is used.
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

std::optional<QSize> frame_size(InstrumentWindow& window) {
  const QRect frame = window.frameGeometry();
  const InstrumentWindowsContext* c = context();
  const QWidget* owner = c ? c->owner : nullptr;
  // A frame that differs from the geometry already includes the decorations, so its size is exact.
  // Without an owner there are no margins to estimate from.
  if (frame != window.geometry() || !owner) return frame.size();
  const QMargins owners = frame_margins(*owner);
  if (owners.isNull()) return frame.size();  // no frames here
  window.place_when_framed();
  // A visible window that has no frame yet gets no size. A hidden window gets its client size
  // grown by the owner's frame margins.
  if (window.isVisible()) return std::nullopt;
  return frame.size().grownBy(owners);
}

void bring_forward(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

void close_window(QPointer<InstrumentWindow>& window) {
  if (window) window->close();
  // Cleared even while the pointer still holds a window, so the module treats that window as
  // closed from now on.
  window.clear();
}

}  // namespace windows_detail

using namespace windows_detail;

void init_instrument_windows(InstrumentWindowsContext context) {
  Module& m = module();
  // Windows of an earlier context go without their handlers: the records
  // those handlers would write may be gone.
  for (QPointer<InstrumentWindow>* window :
       {&m.dials[0].window, &m.dials[1].window, &m.multimeter.window, &m.box.window}) {
    if (*window) (*window)->on_closed = nullptr;
    close_window(*window);
  }
  m.dials[0] = {};
  m.dials[1] = {};
  m.multimeter = {};
  m.box = {};
  m.multimeter_state = {};
  m.box_state = {};
  // The context holds references, so it cannot be assigned; it is destroyed and then built anew in
  // place.
  m.context.reset();
  m.context.emplace(std::move(context));
}

void close_dial_window(int n) {
  // Any n other than 1 or 2 is ignored.
  if (n == 1 || n == 2) close_window(module().dials[n - 1].window);
}
void close_multimeter_window() { close_window(module().multimeter.window); }
void close_resistance_box_window() { close_window(module().box.window); }

void close_all_instrument_windows() {
  Module& m = module();
  close_window(m.dials[0].window);
  close_window(m.dials[1].window);
  close_window(m.box.window);
  close_window(m.multimeter.window);
  InstrumentWindowsContext* c = context();
  // Without a context, only the windows close and the instrument flags are left as they are.
  if (!c) return;
  InstrumentState& s = c->instruments;
  s.dial1_open = s.dial2_open = 0;
  s.dial1_meter_name.clear();
  s.dial2_meter_name.clear();
  s.dial1_screw_hover = s.dial2_screw_hover = 0;
  s.last_dial_window = 0;
  s.resistance_box_window_open = 0;
  s.resistance_box_name.clear();
  s.multimeter_window_open = 0;
}

void close_windows_of_missing_components() {
  InstrumentWindowsContext* c = context();
  if (!c) return;
  Module& m = module();
  InstrumentState& s = c->instruments;
  for (int n = 1; n <= 2; ++n) {
    const std::string& name = n == 1 ? s.dial1_meter_name : s.dial2_meter_name;
    const ComponentRecord* meter = find_component(c->lab, name);
    // A window also closes when its meter still exists under that name but is no longer a kind
    // with a dial face.
    if (m.dials[n - 1].window && !(meter && is_dial_meter(*meter))) close_window(m.dials[n - 1].window);
  }
  if (m.box.window && !find_component(c->lab, s.resistance_box_name, "电阻箱")) close_window(m.box.window);
  if (m.multimeter.window && !lab_multimeter(c->lab)) close_window(m.multimeter.window);
}

void follow_renamed_component(const std::string& old_name, const std::string& new_name) {
  InstrumentWindowsContext* c = context();
  // Closed windows have empty names, so an empty old name could only match a closed window and is
  // skipped.
  if (!c || old_name.empty() || old_name == new_name) return;
  InstrumentState& s = c->instruments;
  // Both windows, not the first one found: a meter shown in both stays in
  // both, rather than leaving one window on a name that no longer exists.
  if (s.dial1_open == 1 && s.dial1_meter_name == old_name) {
    s.dial1_meter_name = new_name;
    refresh_dial_window(1);
  }
  if (s.dial2_open == 1 && s.dial2_meter_name == old_name) {
    s.dial2_meter_name = new_name;
    refresh_dial_window(2);
  }
  // The box window only takes the new name; it is not redrawn.
  if (s.resistance_box_window_open == 1 && s.resistance_box_name == old_name) s.resistance_box_name = new_name;
}

const MultimeterWindowState& multimeter_window_state() { return module().multimeter_state; }
const ResistanceBoxWindowState& resistance_box_window_state() { return module().box_state; }

QWidget* dial_window(int n) { return n == 1 || n == 2 ? module().dials[n - 1].window.data() : nullptr; }
QWidget* multimeter_window() { return module().multimeter.window.data(); }
QWidget* resistance_box_window() { return module().box.window.data(); }

}  // namespace ohm
