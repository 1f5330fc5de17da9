// The settings panel's rows and the parameter dialog on the running program:
// the request, the context the rows and the dialog work on, the modal run,
// and the routing of the rows' mouse events.
#pragma once
#include <functional>
#include <string>

#include "params/param_context.h"

class QEvent;
class QObject;
class QWidget;

namespace ohm {

// The program-wide request of the parameter dialog.
ParamRequest& param_request();

// The records and hooks of the rows and the dialog, bound to program().
ParamContext param_context();


// The dialog for param_request() on the selected lab component, modally.
void open_param_dialog_now();
// The board's name box: "修改手绘元件名称" on the board's selected element,
// in a dialog owned by `owner` (the board window; the main window when null),
// which is active again once the dialog is gone.
void open_board_label_dialog(const BoardLabelTarget& board, QWidget* owner = nullptr);

// A mouse event of a control of the component page, routed to its row; true
// when the row consumed it.
bool route_panel_row_event(QObject* watched, QEvent* event);

}  // namespace ohm
