// The lab editor's records with a window and hooks that record what they
// are asked to do: the fixture of the operation, slider, colouring, arrow
// and annotation tests.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/component_box.h"
#include "labedit/lab_edit_hooks.h"
#include "labedit/lab_tools.h"

namespace ohm::test {

// The records the editor's routines work on, fresh.
struct EditRecords {
  CircuitDocument lab;
  AnalysisState analysis;
  InstrumentState instruments;
  LabGestureState gesture;
  LabToolState tools;
  HintState hint;
  ComponentBoxState box = initial_component_box();
  LabAnnotationState annotation;
  // Declared after every record it is built from, because members are initialised in declaration
  // order; moving it up would build it from records not yet constructed.
  LabEditState state{lab, analysis, instruments, gesture, tools, hint, box, annotation};
};

// Stands in for the window: each control and hook either appends a line to `calls` or sets a
// field, so a test can check what the editor asked for and in what order.
struct EditWorld : EditRecords {

  std::vector<std::string> calls;  // in order
  std::map<std::string, std::string> panel_texts;
  // Stays -1 until the editor calls show_settings_page.
  int page = -1;
  LabPointer canvas_pointer = LabPointer::hand;
  ToolRadio radio = ToolRadio::select;
  // Stays -1 until the editor calls press_box_button.
  int pressed_button = -1;
  bool select_radio = true;
  bool manual_zeroing = false;
  LabEditControls controls;
  LabEditHooks hooks;

  // Every component answers inside a box of this size at its place.
  int hit_width = 300, hit_height = 420;

  EditWorld() {
    tools.current_tool = "";
    controls.redraw_lab = [this](int rebuild) { calls.push_back("redraw " + std::to_string(rebuild)); };
    controls.push_lab_undo = [this] { calls.push_back("push"); };
    controls.select_radio_selected = [this] { return select_radio; };
    controls.show_settings_page = [this](int p) { page = p; };
    controls.set_canvas_pointer = [this](LabPointer p) { canvas_pointer = p; };
    controls.set_tool_radio = [this](ToolRadio r) { radio = r; };
    controls.press_box_button = [this](int k) { pressed_button = k; };
    controls.panel.set_text = [this](std::string_view stem, const std::string& text) {
      panel_texts[std::string(stem)] = text;
    };

    // Inclusive box from the component's place: one at (100, 50) answers 1 for x from 100 to 400
    // and y from 50 to 470, and 0 at x 401.
    hooks.hit_component = [this](int i, int x, int y) {
      const ComponentRecord& c = lab.components[i];
      return c.x <= x && x <= c.x + hit_width && c.y <= y && y <= c.y + hit_height ? 1 : 0;
    };
    // Sets the selection as well as logging, so steps that follow the fill see that component as
    // selected.
    hooks.fill_settings_panel = [this](int i) {
      tools.selected_component = i;
      calls.push_back("fill " + std::to_string(i));
    };
    hooks.analyse_circuit = [this] { calls.push_back("analyse"); };
    hooks.manual_zeroing = [this] { return manual_zeroing; };
    hooks.edit_flask_resistance = [this](int i) { calls.push_back("flask dialog " + std::to_string(i)); };
    // An n of 1 opens dial 1; any other n opens dial 2.
    hooks.open_dial_window = [this](int n) {
      (n == 1 ? instruments.dial1_open : instruments.dial2_open) = 1;
      calls.push_back("open dial " + std::to_string(n));
    };
    hooks.refresh_dial_window = [this](int n) { calls.push_back("refresh dial " + std::to_string(n)); };
    hooks.open_multimeter_window = [this] {
      instruments.multimeter_window_open = 1;
      calls.push_back("open multimeter");
    };
    hooks.place_multimeter_window = [this] { calls.push_back("place multimeter"); };
    hooks.set_multimeter_window_caption = [this](const std::string& c) { calls.push_back("multimeter caption " + c); };
    hooks.open_resistance_box_window = [this] {
      instruments.resistance_box_window_open = 1;
      calls.push_back("open box " + instruments.resistance_box_name);
    };
    hooks.place_resistance_box_window = [this] { calls.push_back("place box"); };
    hooks.set_resistance_box_caption = [this](const std::string& c) { calls.push_back("box caption " + c); };
    // Also clears the box's name, so a later open logs "open box " with an empty name unless the
    // test sets one first.
    hooks.close_resistance_box_window = [this] {
      instruments.resistance_box_window_open = 0;
      instruments.resistance_box_name.clear();
      calls.push_back("close box");
    };
    // Renames only the dial meters whose name equals the old one; the log line is written whether
    // or not either dial followed.
    hooks.follow_renamed_component = [this](const std::string& from, const std::string& to) {
      if (instruments.dial1_meter_name == from) instruments.dial1_meter_name = to;
      if (instruments.dial2_meter_name == from) instruments.dial2_meter_name = to;
      calls.push_back("follow " + from + " " + to);
    };
  }

  // Answers the new component's index, its position counting from 1, ready for c(i) and for the
  // hooks.
  int add(const std::string& kind, const std::string& name, int x, int y, int state = 0) {
    ComponentRecord c;
    c.kind = kind;
    c.name = name;
    c.label = name;
    c.x = x;
    c.y = y;
    c.state = state;
    lab.components.push_back(c);
    return lab.components.size();
  }

  // By default the wire is a single segment from (0, 0) to (10, 0).
  void add_wire(const std::string& a, const std::string& b, std::vector<PointRecord> points = {{0, 0}, {10, 0}}) {
    WireRecord w;
    w.end_a = a;
    w.end_b = b;
    w.points.items = std::move(points);
    lab.wires.push_back(w);
  }

  ComponentRecord& c(int i) { return lab.components[i]; }
};

}  // namespace ohm::test
