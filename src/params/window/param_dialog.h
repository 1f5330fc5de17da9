// The parameter dialog: a small modal window that edits a single property
// of the lab component in the selection, or the selected board element's
// label. It
// lays itself out for the request in one of four modes and hands what its
// controls hold to the apply routine when OK is clicked; a refusal keeps it
// open, its edit box cleared and holding the focus.
#pragma once
#include <QPoint>
#include <functional>
#include <string>

#include "params/param_apply.h"
#include "params/param_request.h"

class QDialog;
class QWidget;

namespace ohm {

struct ParamDialogRun {
  const ParamRequest* request = nullptr;
  std::string target_kind;  // the list items of a few requests depend on it
  int frame_height_extra = 0;
  QWidget* parent = nullptr;
  std::function<ParamApplyResult(const ParamDialogInputs&)> apply;
  // The dialog is gone: the focus goes back to the board's canvas (true)
  // or to the lab's.
  std::function<void(bool board)> return_focus;
};

// Opens the dialog modally and returns once it is gone.
void run_param_dialog(const ParamDialogRun& run);

// Tests drive the real dialog inside its modal loop: the driver is called
// once, from that loop, with the dialog laid out; a dialog it leaves open is
// then cancelled so that no test can hang. Empty: no driver.
void set_param_dialog_driver(std::function<void(QDialog&)> driver);

// Where the mouse pointer is on the screen, as the list's closing reads it;
// tests replace it. Empty: the real pointer.
void set_param_dialog_pointer(std::function<QPoint()> pointer);

// The design places (left, top, width) and the window's client size per mode.
struct ParamDialogPlaces {
  int client_height;  // before the frame correction
  bool radios_shown;
  bool list_shown;
  int list_left, list_width;
  bool edit_shown;
  int edit_left, edit_top, edit_width;
  int buttons_top;
};
ParamDialogPlaces param_dialog_places(ParamDialogMode mode);
inline constexpr int param_dialog_client_width = 243;

}  // namespace ohm
