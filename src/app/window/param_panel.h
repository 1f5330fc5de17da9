// The settings panel's rows and the parameter dialog on the running program:
// the request, the context the rows and the dialog work on, the modal run,
// and the routing of the rows' mouse events.
#pragma once
#include <functional>
#include <string>

#include "params/param_context.h"

class QEvent;
class QObject;

namespace ohm {

// The program-wide request of the parameter dialog.
ParamRequest& param_request();

// The records and hooks of the rows and the dialog, bound to program().
ParamContext param_context();

// The settings panel's fill (mode 1 lab, 2 board; the index is selected
// first), as the rows and the dialog call it.
std::function<void(int mode, int index)>& settings_panel_filler();
// The lab editor's wire routines that the test bench's clips use.
struct ClipWireRoutines {
  std::function<void(const std::string& terminal, List<AttachedWireRecord>& a, List<AttachedWireRecord>& b,
                     List<AttachedWireRecord>& probe)>
      wires_at_terminal;
  std::function<void(const std::string& terminal, int dx)> shift_clip_wires;
};
ClipWireRoutines& clip_wire_routines();

// The dialog for param_request() on the selected lab component, modally.
void open_param_dialog_now();
// The board's name box: "修改手绘元件名称" on the board's selected element.
void open_board_label_dialog(const BoardLabelTarget& board);
// The heating flask's row of the lab's double-click table: when (x, y) lies
// on the flask's value band, "修改电阻值" opens on the flask. True when it did.
bool on_flask_value_band(int flask_index, int x, int y);

// A mouse event of a control of the component page, routed to its row; true
// when the row consumed it.
bool route_panel_row_event(QObject* watched, QEvent* event);

}  // namespace ohm
