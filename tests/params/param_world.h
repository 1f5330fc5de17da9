// A lab for the parameter dialog's headless routines: the records they work
// on, a settings panel that remembers what was written to each twin (and
// answers the reads), and a context whose hooks log what was asked of the
// rest of the program.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/catalogue.h"
#include "model/document_text.h"
#include "params/param_apply.h"
#include "params/param_context.h"

namespace ohm::test {

struct FakePanel {
  struct Control {
    std::string text;
    bool enabled = true;
    int colour = 0;
    ValueBoxPicture picture = ValueBoxPicture::none;
  };
  std::map<std::pair<std::string, int>, Control> controls;

  Control& at(std::string_view stem, int twin = 0) { return controls[{std::string(stem), twin}]; }
  // A write as the window makes it: both twins.
  template <class F>
  void both(std::string_view stem, F f) {
    f(at(stem, 0));
    f(at(stem, 1));
  }
  SettingsPanelView view() {
    SettingsPanelView v;
    v.set_text = [this](std::string_view s, const std::string& t) { both(s, [&](Control& c) { c.text = t; }); };
    v.set_enabled = [this](std::string_view s, bool on) { both(s, [&](Control& c) { c.enabled = on; }); };
    v.set_text_colour = [this](std::string_view s, int colour) { both(s, [&](Control& c) { c.colour = colour; }); };
    v.set_picture = [this](std::string_view s, ValueBoxPicture p) { both(s, [&](Control& c) { c.picture = p; }); };
    v.is_enabled = [this](std::string_view s, int twin) { return at(s, twin).enabled; };
    v.text = [this](std::string_view s, int twin) { return at(s, twin).text; };
    v.picture = [this](std::string_view s, int twin) { return at(s, twin).picture; };
    return v;
  }
};

struct ParamWorld {
  CircuitDocument lab;
  LabToolState tools;
  InstrumentState instruments;
  LabGestureState gesture;
  ParamRequest request;
  FakePanel panel;
  std::vector<std::string> calls;  // what the hooks were asked, in order
  int undo_pushes = 0;
  int dialogs_opened = 0;
  std::vector<ParamRequest> opened;  // the request each time the dialog opened

  // A catalogue component appended to the lab, as placing makes it.
  ComponentRecord& add(const std::string& kind, int x = 100, int y = 100) {
    const int serial = ++lab.kind_counters[kind_counter_slot(kind)];
    ComponentRecord c;
    fill_new_component(kind, lab.components, lab_place, serial, x, y, c, false, lab.temp_lamp_present);
    // The single-range meters are made from the dual-range ones by a double
    // click; the catalogue has no entry of their own.
    if (kind == "流表单" || kind == "压表单") {
      c.kind = kind;
      c.name = (kind == "流表单" ? "理想电流表" : "理想电压表") + std::to_string(serial);
      c.label = (kind == "流表单" ? "A" : "V") + std::to_string(serial);
      (kind == "流表单" ? c.current_rating : c.voltage_rating) = kind == "流表单" ? 1 : 10;
    }
    lab.components.push_back(std::move(c));
    if (kind == "多用表") lab.multimeter_index = lab.components.size();
    return lab.components.back();
  }
  ComponentRecord& select(const std::string& kind) {
    ComponentRecord& c = add(kind);
    tools.selected_component = lab.components.size();
    return c;
  }
  void wire(const std::string& a, const std::string& b) {
    WireRecord w;
    w.points.push_back({0, 0});
    w.points.push_back({50, 50});
    w.end_a = a;
    w.end_b = b;
    lab.wires.push_back(std::move(w));
  }

  ParamContext context() {
    ParamContext c{.lab = lab, .tools = tools, .instruments = instruments, .gesture = gesture, .request = request,
                   .panel = panel.view()};
    c.push_lab_undo = [this] {
      ++undo_pushes;
      calls.push_back("undo");
    };
    c.analyse_circuit = [this] { calls.push_back("analyse"); };
    c.redraw_lab = [this](int rebuild) { calls.push_back("redraw " + std::to_string(rebuild)); };
    c.fill_settings_panel = [this](int mode, int index) {
      if (mode == 1) tools.selected_component = index;
      calls.push_back("fill " + std::to_string(mode) + " " + std::to_string(index));
    };
    c.follow_renamed_component = [this](const std::string& a, const std::string& b) {
      calls.push_back("follow " + a + " " + b);
      if (instruments.dial1_open && instruments.dial1_meter_name == a) instruments.dial1_meter_name = b;
      if (instruments.dial2_open && instruments.dial2_meter_name == a) instruments.dial2_meter_name = b;
    };
    c.close_dial_window = [this](int n) { calls.push_back("close dial " + std::to_string(n)); };
    c.wires_at_terminal = [this](const std::string& terminal, List<AttachedWireRecord>& a,
                                 List<AttachedWireRecord>& b, List<AttachedWireRecord>&) {
      calls.push_back("wires at " + terminal);
      a.clear();
      b.clear();
      // The wires whose start or end is at the terminal, as the lookup lists them.
      for (int i = 1; i <= lab.wires.size(); ++i) {
        const WireRecord& w = lab.wires[i];
        if (w.end_a == terminal) a.push_back({i, w.points, w.end_a, w.end_b});
        else if (w.end_b == terminal) b.push_back({i, w.points, w.end_a, w.end_b});
      }
    };
    c.shift_clip_wires = [this](const std::string& terminal, int dx) {
      calls.push_back("shift " + terminal + " " + std::to_string(dx));
      gesture.probe_wires_dirty = 0;
      for (const AttachedWireRecord& w : gesture.drag_wires_a) lab.wires[w.wire_index].points[1].x += dx;
      for (const AttachedWireRecord& w : gesture.drag_wires_b) lab.wires[w.wire_index].points.back().x += dx;
    };
    c.open_param_dialog = [this] {
      ++dialogs_opened;
      opened.push_back(request);
    };
    c.show_resistance_box_window = [this](const std::string& caption) { calls.push_back("box window " + caption); };
    c.focus_canvas = [this] { calls.push_back("focus canvas"); };
    c.show_hint = [this](const std::string& text) { calls.push_back("hint " + text); };
    return c;
  }

  // OK with the free-input radio on and this text in the edit box.
  ParamApplyResult type(const std::string& operation, const std::string& text) {
    request.param_operation = operation;
    ParamDialogInputs in;
    in.free_radio_on = true;
    in.edit_text = text;
    ParamContext c = context();
    return apply_param_dialog(c, in);
  }
  // OK with the common-values (or ideal) radio on and item p chosen.
  ParamApplyResult choose(const std::string& operation, int p) {
    request.param_operation = operation;
    ParamDialogInputs in;
    in.common_radio_shown = true;
    in.common_radio_on = true;
    in.list_position = p;
    ParamContext c = context();
    return apply_param_dialog(c, in);
  }
  // OK in the list mode with item p.
  ParamApplyResult pick(const std::string& operation, int p) {
    request.param_operation = operation;
    ParamDialogInputs in;
    in.list_position = p;
    ParamContext c = context();
    return apply_param_dialog(c, in);
  }

  std::string document() const { return serialise_circuit_text(lab, lab_document); }
};

}  // namespace ohm::test
