// A lab world for the close-up windows: the records they work on, the
// program's own pictures, and a context whose hooks count what the windows
// asked of the main window. Every test starts with all windows closed and
// leaves them closed.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "labview/lab_pictures.h"
#include "labview/windows/canvas_view.h"
#include "labview/windows/instrument_windows.h"
#include "platform/qt/qt_text.h"
#include "platform/random.h"

namespace ohm::test {

inline const LabPictures& program_pictures() {
  static const LabPictures pictures = load_lab_pictures();
  return pictures;
}

inline ComponentRecord meter(const char* kind, const char* name, const char* label) {
  ComponentRecord m;
  m.kind = kind;
  m.name = name;
  m.label = label;
  m.aux_state = 1;
  m.value = 230.8;
  m.extra_value = 230.8 * 0.01745329251944;
  return m;
}

inline ComponentRecord multimeter() {
  ComponentRecord m;
  m.kind = "多用表";
  m.name = "多用表1";
  m.label = "多用表1";
  m.state = 1;
  m.aux_state = 1;
  m.value = 225;
  m.resistance = 90;
  m.extra_value = 225 * 0.01745329251944;
  return m;
}

inline ComponentRecord resistance_box(const char* name, double ohms) {
  ComponentRecord b;
  b.kind = "电阻箱";
  b.name = name;
  b.label = "R1";
  b.resistance = ohms;
  return b;
}

// A control of a window by its name; null when there is none.
inline CanvasView* canvas_view(QWidget* window, const char* name) {
  return window ? dynamic_cast<CanvasView*>(window->findChild<QWidget*>(to_qstring(name))) : nullptr;
}

inline void send_mouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at(x, y);
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}
inline void move_mouse(QWidget* w, int x, int y) { send_mouse(w, QEvent::MouseMove, x, y, Qt::NoButton); }
inline void press(QWidget* w, int x, int y) { send_mouse(w, QEvent::MouseButtonPress, x, y); }
inline void release(QWidget* w, int x, int y) { send_mouse(w, QEvent::MouseButtonRelease, x, y); }

class WindowsWorld : public ::testing::Test {
 protected:
  CircuitDocument lab;
  InstrumentState instruments;
  MainOptions options;
  LabToolState tools;
  int redraws = 0;
  int analyses = 0;
  int focus_returns = 0;
  std::vector<double> panel_writes;
  QRect display_canvas{84, 69, 700, 500};
  QRect main_window{20, 30, 800, 600};
  int frame_height_extra = 3;
  // The windows' owner, shown: it has a frame, which the windows' placement
  // takes as theirs before they have one.
  QWidget owner;

  void SetUp() override {
    owner.show();
    init();
  }

  void TearDown() override {
    close_all_instrument_windows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    set_random_source({});
  }

  // As the program wires it: the analysis ends by redrawing the lab, and that
  // redraw refreshes the multimeter window while it is open.
  void init() {
    init_instrument_windows(InstrumentWindowsContext{
        lab, instruments, options, program_pictures(), tools, frame_height_extra, [this] { ++redraws; },
        [this] {
          ++analyses;
          if (instruments.multimeter_window_open == 1) refresh_multimeter_window();
        },
        [this](double ohms) { panel_writes.push_back(ohms); }, [this] { return display_canvas; },
        [this] { return main_window; }, [this] { ++focus_returns; }, &owner});
  }

  ComponentRecord& component(const std::string& name) {
    for (ComponentRecord& c : lab.components)
      if (c.name == name) return c;
    ADD_FAILURE() << "no component " << name;
    return lab.components[1];
  }

  static int half_screen_width() { return QGuiApplication::primaryScreen()->geometry().width() / 2; }
};

}  // namespace ohm::test
