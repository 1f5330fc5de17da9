// What the operations on components, the sliders and clips, the colouring
// tool and the arrow tool need besides the records and the window's
// controls: the hit tests and wire lookups of the select tool, the settings
// panel's refill, the analysis, and the close-up windows. Kept apart from
// LabEditControls so that tests bind only what they watch, and so that the
// program binds each to its one routine. Hooks left empty are not called
// (an empty hit test hits nothing).
#pragma once
#include <functional>
#include <string>

#include "model/lab_state.h"
#include "model/list.h"

namespace ohm {

struct LabEditHooks {
  // ---- lab hit tests and wire lookups
  std::function<int(int component, int x, int y)> hit_component;  // 1 inside component's box
  std::function<int(int x, int y)> hit_arrow;       // 1-based, 0 none
  std::function<int(int x, int y)> hit_annotation;  // 1-based, 0 none
  // The wires at a terminal into the three drag lists, emptied first.
  std::function<void(const std::string& terminal, List<AttachedWireRecord>& a, List<AttachedWireRecord>& b,
                     List<AttachedWireRecord>& whole)>
      wires_at_terminal;
  // A clip's wires moved by (dx, 0) from their press places; its first call
  // of a drag lifts a probe resting on the clip.
  std::function<void(const std::string& terminal, int dx)> shift_clip_wires;

  // ---- settings panel, analysis, options
  std::function<void(int component)> fill_settings_panel;  // lab mode; makes it the selected component
  std::function<void()> analyse_circuit;  // ends with the rebuilding redraw
  std::function<bool()> manual_zeroing;
  // The heating flask's resistance value double-clicked: the parameter
  // dialog on it, modal.
  std::function<void(int component)> edit_flask_resistance;

  // ---- close-up windows
  std::function<void(int n)> open_dial_window;  // opens or brings forward, places, clears the screw, draws
  std::function<void(int n)> refresh_dial_window;
  std::function<void()> open_multimeter_window;
  std::function<void()> place_multimeter_window;
  std::function<void(const std::string&)> set_multimeter_window_caption;
  std::function<void()> open_resistance_box_window;  // on resistance_box_name
  std::function<void()> place_resistance_box_window;
  std::function<void(const std::string&)> set_resistance_box_caption;
  std::function<void()> close_resistance_box_window;
  std::function<void(const std::string& old_name, const std::string& new_name)> follow_renamed_component;
};

}  // namespace ohm
