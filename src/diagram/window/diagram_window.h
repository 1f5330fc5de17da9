// The simplified-diagram window: one canvas "电路图画板" on which a build's
// frame is drawn, the power-direction combo box, refresh and save. The two
// editors' toolbars reach it through open_simplified_diagram; the window
// builds through one injectable function and draws what the headless layout
// answers. There is at most one window and it is never modal.
#pragma once
#include <QMargins>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

#include "model/list.h"
#include "model/records.h"
#include "circuit/analysis_records.h"
#include "diagram/builder/diagram_records.h"
#include "platform/qt/canvas.h"
#include "platform/qt/picture.h"

class QWidget;

namespace ohm {

// How a rheostat's or double-throw switch's terminals are wired in the
// diagram, as the headless build classifies them.
using DiagramUsageRecord = ThreeTerminalUsageRecord;

// What the window reads of one build: a refusal, or the reduced circuit.
struct DiagramBuildAnswer {
  bool refused = false;
  std::string refusal_text;
  std::string refusal_title;
  List<ComponentRecord> component_copies;
  NodeList final_nodes;
  List<PseudoComponentRecord> pseudo_components;
  List<FloatingCircuitRecord> numbered_floating_circuits;
  NodeList floating_attachments;
  List<DiagramUsageRecord> three_terminal_usage;
};

// The headless build of one circuit: source 1 the lab, 2 the schematic board.
using DiagramBuilder = std::function<DiagramBuildAnswer(const CircuitDocument& document, int source)>;

// The headless build of a document, as the window reads it.
DiagramBuildAnswer build_diagram_answer(const CircuitDocument& document, int source);

// The steps of one build, in their order.
enum class DiagramStage { build, layout, drawing };

// What the window works on and the few things of the other windows it calls.
struct DiagramWindowContext {
  const CircuitDocument& lab;
  const CircuitDocument& board;
  int frame_height_extra = 0;
  // Empty: build_diagram_answer; tests hand in ready-made builds.
  DiagramBuilder build;
  std::function<void(const Canvas&)> save_canvas_picture;
  std::function<void()> focus_lab_canvas;    // "显示画板"
  std::function<bool()> focus_board_canvas;  // "前绘画板"; false while the board window is closed
  // The window of the editor whose circuit is shown (1 the lab, 2 the board):
  // it owns the diagram window, which stays above it. Empty: unowned.
  std::function<QWidget*(int source)> owner;
  // Called as each step of a build begins; tests make a step fail there.
  std::function<void(DiagramStage)> stage_begins = {};
};

// The program-wide state of the diagram, read by the drawer.
struct DiagramState {
  int diagram_source = 1;  // 1 the lab, 2 the schematic board
  int diagram_shown = 0;
  int source_direction = 0;  // 0 "左侧", 1 "右侧"
  int diagram_cell_width = 96;
  int diagram_cell_height = 56;
  // The last finished diagram. It shares the canvas's pixels (no copy): the
  // canvas always holds the whole diagram, scrolled where the window is
  // smaller. Drawn opaque only, it has no runs.
  Picture diagram_picture;
  int diagram_window_minimised = 0;
  List<DiagramUsageRecord> three_terminal_usage;
  List<Picture> diagram_symbol_pictures;  // 59 while the window exists
};

DiagramState& diagram_state();

// Takes the context for every routine below; closes a window left open.
void init_diagram_windows(DiagramWindowContext context);
// Null before init_diagram_windows (tests rebind its functions).
DiagramWindowContext* diagram_window_context();

// Item 7 "电路图" of either toolbar: the source is remembered; a closed
// window opens (its creation builds), an open one is restored, brought to
// the front and rebuilt.
void open_simplified_diagram(int source);

// Builds and draws the diagram of a source into the open window: 0 when it
// drew, 1 when it refused (the user saw why and the window is gone).
int build_simplified_diagram(int source);

// The window's handlers.
void init_diagram_window();
void on_diagram_window_destroyed();
void layout_diagram_window(int width, int height);  // the outer size
void on_diagram_window_state(int state);            // 0 normal, 2 minimised
void on_power_direction_selected(int item);
void on_diagram_refresh();
void on_diagram_save();

// The window while it exists (its controls are found by name), and its canvas.
QWidget* diagram_window();
Canvas* diagram_canvas();
// Closes the window as its close box does.
void close_diagram_window();

// The frame a window adds around its client area, as the program's sizes count it.
constexpr int window_frame_width = 8;
constexpr int window_frame_height = 34;

// Where a window whose client wants `client` goes so that, with `frame`
// around it, it lies whole within `area`: first made smaller where it is
// larger, then moved only as far as it still crosses an edge. A window that
// fits is left exactly as it is.
QRect keep_on_screen(QRect client, QMargins frame, QRect area);

// Where the diagram window goes from `at` when its client wants `client`:
// kept on the screen as above. A window cut to the screen in one direction
// only scrolls that way, and the scroll bar would take its breadth from the
// other direction, where the view is exactly the diagram: a second scroll
// bar would appear for a margin of white. Given `bars` (the vertical bar's
// width, the horizontal bar's height), such a window is made larger in the
// other direction by that breadth, as far as the screen allows.
QRect place_diagram_client(QPoint at, QSize client, QSize bars, QMargins frame, QRect area);

// Places the open window again once the window manager has framed it with
// `frame`: from the client size and scroll bars its last build asked for,
// as that build placed it with the frame it could only estimate.
void place_framed_diagram_window(QMargins frame);

}  // namespace ohm
