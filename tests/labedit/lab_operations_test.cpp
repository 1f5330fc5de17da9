// Double clicks and right clicks on components with the select tool.
#include <gtest/gtest.h>

#include <set>

#include "edit_world.h"
#include "labedit/lab_operations.h"
#include "platform/random.h"

namespace ohm {
namespace {

using test::EditWorld;
using Calls = std::vector<std::string>;

// Double clicks and right releases are sent with the world's state, controls and hooks, which
// record the calls compared below.
void double_click(EditWorld& w, int x, int y) { on_lab_canvas_double_click(w.state, w.controls, w.hooks, x, y); }
void right_click(EditWorld& w, int x, int y) { on_lab_right_release(w.state, w.controls, w.hooks, x, y); }

// Every row names a kind from the set, and every kind has a row. A meter row turns into a
// different kind that starts the same way and has exactly one of the two ratings set. Only the
// flask's row lets the scan go on to components below.
TEST(DoubleClickTable, RowsAreReachableAndNameKnownKinds) {
  const std::set<std::string> kinds = {"开关", "双掷", "流表单", "流表双", "压表单", "压表双",
                                       "电源", "电阻", "电灯", "温变电灯", "电热烧瓶"};
  std::set<std::string> seen;
  for (const DoubleClickRow& row : double_click_table()) {
    EXPECT_TRUE(kinds.count(row.kind)) << row.kind;
    seen.insert(row.kind);
    if (row.change == ClickChange::meter_form) {
      // A meter changes form within its quantity, to the other range count.
      const std::string from = row.kind, to = row.new_kind;
      EXPECT_EQ(from.substr(0, 2), to.substr(0, 2));
      EXPECT_NE(from, to);
      EXPECT_TRUE((row.current_rating != 0) != (row.voltage_rating != 0));
    }
    // Only the flask lets the scan go on.
    EXPECT_EQ(row.after == ClickAfter::scan_on, std::string(row.kind) == "电热烧瓶");
  }
  EXPECT_EQ(seen, kinds);
}

// For 双掷 the offset picks the side. At +103 the state goes to 1, or to 0 from 1; at +104 it goes
// to 3, or to 2 from 3. 电阻 turns 1 into 0 and any other state into 1. 电灯 turns 7 into 0 and others
// into 7; 温变电灯 turns 8 into 0 and 0 into 7. Each toggle fills, analyses and pushes once.
TEST(DoubleClick, TogglesByTable) {
  struct Case {
    const char* kind;
    int state, x_offset, expected;
  } cases[] = {
      {"开关", 0, 10, 1},      {"开关", 1, 10, 0},       {"双掷", 1, 103, 0},     {"双掷", 0, 103, 1},
      {"双掷", 3, 103, 1},     {"双掷", 3, 104, 2},      {"双掷", 2, 104, 3},     {"双掷", 1, 104, 3},
      {"电阻", 0, 10, 1},      {"电阻", 1, 10, 0},       {"电阻", -1, 10, 1},     {"电灯", 7, 10, 0},
      {"电灯", 3, 10, 7},      {"电灯", -1, 10, 7},      {"温变电灯", 8, 10, 0},  {"温变电灯", 0, 10, 7},
  };
  for (const Case& c : cases) {
    EditWorld w;
    w.add(c.kind, "x1", 100, 100, c.state);
    double_click(w, 100 + c.x_offset, 150);
    EXPECT_EQ(w.c(1).state, c.expected) << c.kind << " " << c.state << " at +" << c.x_offset;
    EXPECT_EQ(w.calls, (Calls{"fill 1", "analyse", "push"})) << c.kind;
  }
}

// A toggle needs the empty tool, no wire being drawn and the select radio on. Each case breaks one
// of these, so the switch stays at 0, and only the delete tool's case removes the switch's wire.
TEST(DoubleClick, ActsOnlyUnderTheSelectConditions) {
  struct Case {
    const char* tool;
    int wire_drawing;
    bool radio;
  } cases[] = {{"删除元件及导线", 0, false}, {"", 1, true}, {"", 0, false}, {"导线", 0, false}};
  for (const Case& c : cases) {
    EditWorld w;
    w.add("开关", "开关1", 100, 100);
    w.tools.current_tool = c.tool;
    w.gesture.wire_drawing = c.wire_drawing;
    w.select_radio = c.radio;
    w.add_wire("开关1∧", "");
    double_click(w, 110, 110);
    EXPECT_EQ(w.c(1).state, 0);
    // Outside the select conditions only the delete tool's delete-all acts.
    EXPECT_EQ(w.lab.wires.size(), c.tool == std::string("删除元件及导线") ? 0 : 1) << c.tool;
  }
}

// All four components lie under the click. 电铃 has no row, and the meter and the source each have a
// wire at one end, so the scan passes them and reaches the switch. Only the switch toggles, giving
// one fill, analyse and push for component 4.
TEST(DoubleClick, KindsWithoutARowAndWiredOnesLetTheScanGoOn) {
  EditWorld w;
  w.add("电铃", "电铃1", 100, 100);
  w.add("流表单", "电流表1", 100, 100);
  w.add("电源", "电源", 100, 100);
  w.add("开关", "开关1", 100, 100);
  w.add_wire("电流表1∧", "");
  w.add_wire("", "电源∨");
  double_click(w, 150, 150);
  EXPECT_EQ(w.c(2).kind, "流表单");
  EXPECT_EQ(w.c(3).state, 0);
  EXPECT_EQ(w.c(4).state, 1);
  EXPECT_EQ(w.calls, (Calls{"fill 4", "analyse", "push"}));
}

// A click on no component calls nothing.
TEST(DoubleClick, NothingHitDoesNothing) {
  EditWorld w;
  w.add("开关", "开关1", 100, 100);
  double_click(w, 50, 50);
  EXPECT_TRUE(w.calls.empty());
}

// An unwired meter swaps to its other form and is made ideal: state 0, aux state 1, parameters
// shown, resistance 0 and value 230.8. The name carries the 理想 prefix once, so 理想电压表理想3 loses the
// extra one. The new form's own rating is set (3 or 1 for current, 15 or 10 for voltage), and the
// other rating stays at 0.5. No analysis runs; a follow call carries the old and new names.
TEST(DoubleClick, UnwiredMetersChangeFormAndBecomeIdeal) {
  struct Case {
    const char* kind;
    const char* name;
    const char* new_kind;
    const char* new_name;
    double current, voltage;
  } cases[] = {
      {"流表单", "电流表1", "流表双", "理想电流表1", 3.0, 0.5},
      {"流表双", "理想电流表2", "流表单", "理想电流表2", 1.0, 0.5},
      {"压表单", "理想电压表理想3", "压表双", "理想电压表3", 0.5, 15.0},
      {"压表双", "电压表4", "压表单", "理想电压表4", 0.5, 10.0},
  };
  for (const Case& c : cases) {
    EditWorld w;
    const int i = w.add(c.kind, c.name, 100, 100, 2);
    w.c(i).resistance = 0.1;
    w.c(i).aux_state = 5;
    w.c(i).params_hidden = 1;
    w.c(i).value = 200;
    w.c(i).current_rating = w.c(i).voltage_rating = 0.5;
    double_click(w, 120, 120);
    const ComponentRecord& m = w.c(i);
    EXPECT_EQ(m.kind, c.new_kind);
    EXPECT_EQ(m.name, c.new_name);
    EXPECT_EQ(m.state, 0);
    EXPECT_EQ(m.aux_state, 1);
    EXPECT_EQ(m.params_hidden, 0);
    EXPECT_EQ(m.resistance, 0.0);
    EXPECT_DOUBLE_EQ(m.value, 230.8);
    EXPECT_EQ(m.current_rating, c.current);
    EXPECT_EQ(m.voltage_rating, c.voltage);
    EXPECT_EQ(w.calls, (Calls{std::string("follow ") + c.name + " " + c.new_name, "redraw 0", "fill 1", "push"}));
  }
}

// With manual zeroing, the value is 230.8 plus one of eight errors, chosen by an index drawn from
// 0 to 7. The two tables, for the dual and the single forms, differ only at index 0.
TEST(DoubleClick, ManualZeroingDrawsOneOfEightErrorsOfTheNewKind) {
  const double to_dual[] = {-3.6, -2.4, -3.0, 2.4, -1.2, 1.8, 3.0, 3.6};
  const double to_single[] = {-4.2, -2.4, -3.0, 2.4, -1.2, 1.8, 3.0, 3.6};
  for (int k = 0; k < 8; ++k) {
    set_random_source([k](int lo, int hi) {
      EXPECT_EQ(lo, 0);
      EXPECT_EQ(hi, 7);
      return k;
    });
    for (const char* kind : {"流表单", "压表双"}) {
      EditWorld w;
      w.manual_zeroing = true;
      w.add(kind, "表1", 100, 100);
      double_click(w, 120, 120);
      const double error = std::string(kind) == "流表单" ? to_dual[k] : to_single[k];
      EXPECT_NEAR(w.c(1).value, 230.8 + error, 1e-12) << kind << " " << k;
    }
  }
  // Drops the fake source, so later tests do not draw from it.
  set_random_source(nullptr);
}

// The open second dial window is renamed to the meter's new name, and the redraw is called with 1
// instead of 0.
TEST(DoubleClick, AnOpenDialWindowFollowsTheMeterAndIsDrawnAgain) {
  EditWorld w;
  w.add("流表单", "电流表1", 100, 100);
  w.instruments.dial2_open = 1;
  w.instruments.dial2_meter_name = "电流表1";
  double_click(w, 120, 120);
  EXPECT_EQ(w.instruments.dial2_meter_name, "理想电流表1");
  EXPECT_EQ(w.calls, (Calls{"follow 电流表1 理想电流表1", "redraw 1", "fill 1", "push"}));
}

// Each double click moves the type along 0, 4, 7 and back to 0. It also resets the value to 6 and
// the aux state, resistance and hidden flag to 0. Off the cycle, 2 goes to 7 and 5 goes to 0.
TEST(DoubleClick, AnUnwiredSourceCyclesItsType) {
  EditWorld w;
  w.add("电源", "电源", 100, 100);
  w.c(1).value = 3;
  w.c(1).aux_state = 1;
  w.c(1).resistance = 2;
  w.c(1).params_hidden = 1;
  for (int expected : {4, 7, 0, 4}) {
    w.calls.clear();
    double_click(w, 120, 120);
    EXPECT_EQ(w.c(1).state, expected);
    EXPECT_EQ(w.c(1).value, 6.0);
    EXPECT_EQ(w.c(1).aux_state, 0);
    EXPECT_EQ(w.c(1).resistance, 0.0);
    EXPECT_EQ(w.c(1).params_hidden, 0);
    EXPECT_EQ(w.calls, (Calls{"redraw 0", "fill 1", "push"}));
  }
  w.c(1).state = 2;
  double_click(w, 120, 120);
  EXPECT_EQ(w.c(1).state, 7);
  w.c(1).state = 5;
  double_click(w, 120, 120);
  EXPECT_EQ(w.c(1).state, 0);
}

// The band runs from the flask position plus 30 to 90 in x and plus 383 to 400 in y, all
// inclusive. In the world, (80, 403) is 30 and 383 from the flask at (50, 20), so the dialog opens
// and the scan goes on to toggle the switch. At (79, 403) only the switch acts.
TEST(DoubleClick, TheFlaskValueBandOpensTheDialogAndTheScanGoesOn) {
  const ComponentRecord flask = [] {
    ComponentRecord c;
    c.kind = "电热烧瓶";
    c.x = 50;
    c.y = 20;
    return c;
  }();
  CircuitDocument lab;
  struct Case {
    int dx, dy;
    bool inside;
  } cases[] = {{30, 383, true},  {29, 383, false}, {90, 400, true},  {91, 400, false},
               {30, 382, false}, {60, 401, false}, {45, 390, true}};
  for (const Case& c : cases)
    EXPECT_EQ(double_click_row(lab, flask, 50 + c.dx, 20 + c.dy) != nullptr, c.inside) << c.dx << "," << c.dy;

  EditWorld w;
  w.add("电热烧瓶", "电热烧瓶1", 50, 20);
  w.add("开关", "开关1", 50, 300);
  double_click(w, 80, 403);
  EXPECT_EQ(w.c(2).state, 1);
  EXPECT_EQ(w.calls, (Calls{"flask dialog 1", "fill 2", "analyse", "push"}));
  w.calls.clear();
  double_click(w, 79, 403);
  EXPECT_EQ(w.calls, (Calls{"fill 2", "analyse", "push"}));
}

// A consumed press, another tool, a wire being drawn or the select radio off each stop the release
// from acting, yet the consumed flag is cleared in every case.
TEST(RightRelease, ConsumedPressesAndOtherToolsOnlyClearTheFlag) {
  struct Case {
    int consumed;
    const char* tool;
    int wire_drawing;
    bool radio;
  } cases[] = {{1, "", 0, true}, {0, "导线", 0, true}, {0, "", 1, true}, {0, "", 0, false}};
  for (const Case& c : cases) {
    EditWorld w;
    w.add("电阻", "电阻1", 100, 100);
    w.gesture.lab_right_press_consumed = c.consumed;
    w.tools.current_tool = c.tool;
    w.gesture.wire_drawing = c.wire_drawing;
    w.select_radio = c.radio;
    right_click(w, 120, 120);
    EXPECT_EQ(w.c(1).state, 0);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(w.gesture.lab_right_press_consumed, 0);
  }
}

// The switch lies under the click too, but the right release passes over it. For the resistor and
// both lamps, −1 goes to 0 and any other state goes to −1.
TEST(RightRelease, ShortsResistorsAndLampsAndPassesOverOtherKinds) {
  struct Case {
    const char* kind;
    int state, expected;
  } cases[] = {{"电阻", 0, -1}, {"电阻", -1, 0}, {"电阻", 1, -1}, {"电灯", 7, -1}, {"电灯", 4, -1}, {"温变电灯", -1, 0}};
  for (const Case& c : cases) {
    EditWorld w;
    w.add("开关", "开关1", 100, 100);
    w.add(c.kind, "x1", 100, 100, c.state);
    right_click(w, 120, 120);
    EXPECT_EQ(w.c(1).state, 0);
    EXPECT_EQ(w.c(2).state, c.expected) << c.kind << " " << c.state;
    EXPECT_EQ(w.calls, (Calls{"fill 2", "fill 2", "analyse", "push"}));
  }
}

// The aux state flips and the canvas is redrawn, but no undo snapshot is pushed.
TEST(RightRelease, TheFlasksThermometerTogglesWithoutASnapshot) {
  EditWorld w;
  w.add("电热烧瓶", "电热烧瓶1", 100, 100);
  right_click(w, 120, 120);
  EXPECT_EQ(w.c(1).aux_state, 1);
  EXPECT_EQ(w.calls, (Calls{"fill 1", "redraw 0"}));
  right_click(w, 120, 120);
  EXPECT_EQ(w.c(1).aux_state, 0);
}

// Both windows start empty. A takes window 1, B window 2, C window 1 (replacing A), then A window
// 2 (replacing B). last_dial_window records the window used, and that window's screw hover is
// cleared.
TEST(RightRelease, MetersTakeTheWindowNotUsedLast) {
  EditWorld w;
  w.add("流表双", "A", 0, 0);
  w.add("压表双", "B", 400, 0);
  w.add("流计单", "C", 800, 0);
  struct Step {
    int x;
    const char* dial1;
    const char* dial2;
    int last;
    Calls calls;
  } steps[] = {
      {10, "A", "", 1, {"fill 1", "open dial 1", "refresh dial 1", "push"}},
      {410, "A", "B", 2, {"fill 2", "open dial 2", "refresh dial 2", "push"}},
      {810, "C", "B", 1, {"fill 3", "open dial 1", "refresh dial 1", "push"}},
      {10, "C", "A", 2, {"fill 1", "open dial 2", "refresh dial 2", "push"}},
      // A meter already shown: its window again, now the one used last.
      {810, "C", "A", 1, {"fill 3", "open dial 1", "refresh dial 1", "push"}},
  };
  for (const Step& s : steps) {
    w.calls.clear();
    w.instruments.dial1_screw_hover = w.instruments.dial2_screw_hover = 1;
    right_click(w, s.x, 10);
    EXPECT_EQ(w.instruments.dial1_meter_name, s.dial1);
    EXPECT_EQ(w.instruments.dial2_meter_name, s.dial2);
    EXPECT_EQ(w.instruments.last_dial_window, s.last);
    EXPECT_EQ(w.calls, s.calls);
    EXPECT_EQ((s.last == 1 ? w.instruments.dial1_screw_hover : w.instruments.dial2_screw_hover), 0);
  }
}

// A right release opens the box's window, captioned with its label, or with its name when no label
// is set. A release on the box already shown closes the window and clears the name.
TEST(RightRelease, TheResistanceBoxWindowOpensMovesAndCloses) {
  EditWorld w;
  w.add("电阻箱", "电阻箱1", 0, 0);
  w.add("电阻箱", "电阻箱2", 400, 0);
  w.c(2).label = "R2";
  right_click(w, 10, 10);
  EXPECT_EQ(w.calls, (Calls{"fill 1", "open box 电阻箱1", "place box", "box caption 电阻箱设置面板—电阻箱1", "push"}));
  w.calls.clear();
  right_click(w, 410, 10);
  EXPECT_EQ(w.instruments.resistance_box_name, "电阻箱2");
  EXPECT_EQ(w.calls, (Calls{"fill 2", "open box 电阻箱2", "place box", "box caption 电阻箱设置面板—R2", "push"}));
  w.calls.clear();
  right_click(w, 410, 10);
  EXPECT_EQ(w.instruments.resistance_box_name, "");
  EXPECT_EQ(w.instruments.resistance_box_window_open, 0);
  EXPECT_EQ(w.calls, (Calls{"fill 2", "close box", "push"}));
}

// The caption is the label followed by 设置面板.
TEST(RightRelease, TheMultimeterWindowTakesTheLabelAsCaption) {
  EditWorld w;
  w.add("多用表", "多用表1", 0, 0);
  w.c(1).label = "万用表";
  right_click(w, 10, 10);
  EXPECT_EQ(w.calls, (Calls{"fill 1", "open multimeter", "place multimeter", "multimeter caption 万用表设置面板", "push"}));
}

}  // namespace
}  // namespace ohm
