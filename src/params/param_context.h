// What the settings panel's rows and the parameter dialog work on: the lab's
// records, the request, the panel, and the routines of other subsystems they
// call, as hooks. The program binds the hooks to its window and routines;
// tests bind fakes and watch the calls. Hooks left empty are not called.
#pragma once
#include "base/call_hook.h"
#include <functional>
#include <string>
#include <utility>

#include "model/lab_state.h"
#include "model/records.h"
#include "params/panel_view.h"
#include "params/param_request.h"

namespace ohm {

// The schematic board's side of "修改手绘元件名称".
struct BoardLabelTarget {
  List<ComponentRecord>* elements = nullptr;  // board_elements
  int selected_element = 0;                   // selected_board_element
  std::function<void(const std::string&)> set_name_box;  // the board window's "名称编辑框"
  std::function<void()> push_board_undo;
  std::function<void()> redraw_board;
};

struct ParamContext {
  CircuitDocument& lab;
  LabToolState& tools;  // selected_component
  InstrumentState& instruments;
  LabGestureState& gesture;  // the drag lists the bench's clips use
  ParamRequest& request;
  SettingsPanelView panel;

  std::function<void()> push_lab_undo{};
  std::function<void()> analyse_circuit{};  // ends by redrawing with readings
  std::function<void(int rebuild)> redraw_lab{};
  std::function<void(int mode, int index)> fill_settings_panel{};  // mode 1 also selects the index
  // The close-up windows: a renamed meter followed in every window showing
  // it; dial window n closed (its state then that of a closed window).
  std::function<void(const std::string& old_name, const std::string& new_name)> follow_renamed_component{};
  std::function<void(int n)> close_dial_window{};
  // The wires at a terminal collected into the three drag lists, and the
  // attached ends of those wires moved along x (the bench's clips).
  std::function<void(const std::string& terminal, List<AttachedWireRecord>& a, List<AttachedWireRecord>& b,
                     List<AttachedWireRecord>& probe)>
      wires_at_terminal{};
  std::function<void(const std::string& terminal, int dx)> shift_clip_wires{};

  // What the rows open: the modal dialog for `request` (returns once it is
  // gone), and the resistance-box window on instruments.resistance_box_name,
  // opened or refreshed, captioned and placed.
  std::function<void()> open_param_dialog{};
  std::function<void(const std::string& caption)> show_resistance_box_window{};
  std::function<void()> focus_canvas{};  // "显示画板"
  std::function<void(const std::string&)> show_hint{};

  BoardLabelTarget board{};
};

// The selected lab component, or null.
inline ComponentRecord* selected_component_of(ParamContext& c) {
  return c.lab.components.valid(c.tools.selected_component) ? &c.lab.components[c.tools.selected_component] : nullptr;
}

}  // namespace ohm
