// What the close-up windows' source files share: the context, the window
// widgets while they exist, and the windows' own state. One instance, as the
// program has one set of close-up windows.
#pragma once
#include <QPointer>
#include <QStatusBar>
#include <optional>

#include "labview/windows/canvas_view.h"
#include "labview/windows/instrument_windows.h"

namespace ohm::windows_detail {

struct DialParts {
  QPointer<InstrumentWindow> window;
  CanvasView* front = nullptr;  // "前面画板n", shown
  CanvasView* back = nullptr;   // "后面画板n", drawn on, never shown
};

struct MultimeterParts {
  QPointer<InstrumentWindow> window;
  CanvasView* front = nullptr;  // "多用表面画板"
  CanvasView* back = nullptr;   // "多用表底画板"
};

struct ResistanceBoxParts {
  QPointer<InstrumentWindow> window;
  CanvasView* canvas = nullptr;  // "电阻箱画板"
  QStatusBar* status = nullptr;  // "电阻箱状态条"
};

struct Module {
  std::optional<InstrumentWindowsContext> context;
  DialParts dials[2];
  MultimeterParts multimeter;
  ResistanceBoxParts box;
  MultimeterWindowState multimeter_state;
  ResistanceBoxWindowState box_state;
};

Module& module();
// Null before init_instrument_windows.
InstrumentWindowsContext* context();

// The first component of that name (and, when kind is given, of that kind);
// null when there is none.
ComponentRecord* find_component(CircuitDocument& lab, const std::string& name, std::string_view kind = {});
// The lab's multimeter, by its place in the list; null when there is none.
ComponentRecord* lab_multimeter(CircuitDocument& lab);
bool is_dial_meter(const ComponentRecord& component);

// The screen the windows are placed on.
QRect screen_rect();
// The size of a window's frame, for placing it by its frame (a window's
// position is its frame's). Until the window manager has framed the window
// the frame is not known: a window not shown yet is taken to get a frame as
// thick as its owner's, and a shown one gives nothing (moved then, its client
// area would go where the frame belongs). Either way the window is placed
// again by its on_framed handler once the frame is there.
std::optional<QSize> frame_size(InstrumentWindow& window);
// Brings an open window forward and gives it the focus.
void bring_forward(QWidget& window);
// Closes a window, which runs its destroyed handler at once.
void close_window(QPointer<InstrumentWindow>& window);

}  // namespace ohm::windows_detail
