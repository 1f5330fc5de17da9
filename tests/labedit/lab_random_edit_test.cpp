// Random gestures of the operations, sliders and clips, colouring, arrows
// and annotations on a lab of every operated kind, with the lab's
// invariants checked after every event: the document reads back as it was
// written, values stay in their ranges, no separator reaches a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "model/catalogue.h"
#include "model/document_text.h"
#include "base/text.h"
#include "edit_world.h"
#include "labedit/lab_annotation_page.h"
#include "labedit/lab_arrow_page.h"
#include "labedit/lab_colouring.h"
#include "labedit/lab_operations.h"
#include "labedit/lab_sliders.h"
#include "platform/random.h"

namespace ohm {
namespace {

// The constructor cycles through these fifteen kinds by index modulo their count, so thirty draws
// give each kind twice; the second multimeter draw is skipped, leaving twenty-nine components. The
// single-range meter kinds 流表单 and 压表单 are not placed here, so any that appear came from the
// events.
const char* const kinds[] = {"开关", "双掷", "电阻", "电灯", "温变电灯", "流计单", "流表双", "压表双", "电源",
                             "变阻器", "电阻测试", "电阻箱", "多用表", "电热烧瓶", "电铃"};

// The reader puts a single-range meter's needle on its zero mark.
std::string normalised_text(CircuitDocument lab) {
  // lab arrives by value, so only the copy changes: both single-range meter kinds get a fixed
  // value and aux_state before writing, and check compares the read-back text against this form
  // rather than the raw lab.
  for (ComponentRecord& c : lab.components)
    if (c.kind == "流表单" || c.kind == "压表单") {
      c.value = 230.8;
      c.aux_state = 1;
    }
  return serialise_circuit_text(lab, lab_document);
}

struct RandomWorld : test::EditWorld {
  // A fixed seed makes every run draw the same events, so a failure reported at some step repeats.
  std::mt19937 random{20261212};
  // 700 by 560 are also the literal bounds passed to the wheel and the arrow moves; event draws
  // points up to 20 px outside them on each side, so some gestures start off the canvas.
  Canvas canvas{700, 560};
  std::optional<AnnotationBox> open_box;
  std::map<std::string, std::string> page_texts;
  // check asserts the ranges on these three ints; the arrow page texts below start at 15 and 3 to
  // agree with head and shaft.
  int arrow_style = 0, arrow_head = 15, arrow_shaft = 3;
  ArrowSettings arrow_settings{arrow_style, arrow_head, arrow_shaft};
  ArrowPageView arrow_page;
  AnnotationPageView annotation_page;
  ColourPickView colour_view;
  Picture small_bar, large_bar;
  // Carried across wheel events, so the partial notches that deltas of 40 or 80 leave add up, as
  // two deltas of 60 make one notch in the wheel test.
  int wheel_remainder = 0;

  // std::uniform_int_distribution includes both ends, so uniform(0, 9) has ten outcomes.
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  RandomWorld() {
    hit_width = 150;
    hit_height = 200;
    for (int k = 0; k < 30; ++k) {
      const std::string kind = kinds[k % std::size(kinds)];
      // Only one multimeter is placed: once multimeter_index is non-zero, the later draw of that
      // kind is skipped.
      if (kind == "多用表" && lab.multimeter_index) continue;
      ComponentRecord c;
      // The per-kind counter goes up before the component is filled, so every name gets a fresh
      // serial; check relies on names being unique.
      const int serial = ++lab.kind_counters[kind_counter_slot(kind)];
      fill_new_component(kind, lab.components, lab_place, serial, uniform(0, 550), uniform(0, 400), c, false,
                         lab.temp_lamp_present);
      lab.components.push_back(c);
      // Lists here are indexed from 1, so the size after push_back is the new multimeter's index.
      if (kind == "多用表") lab.multimeter_index = lab.components.size();
    }
    // Some wires, so that some meters and sources are wired.
    for (int k = 0; k < 8; ++k) {
      // Ends are drawn from 1 to the size, so a and b may be the same component, giving a wire
      // from its ∧ terminal to its own ∨ terminal along a straight two-point path.
      const ComponentRecord& a = lab.components[uniform(1, lab.components.size())];
      const ComponentRecord& b = lab.components[uniform(1, lab.components.size())];
      add_wire(a.name + "∧", b.name + "∨", {{a.x, a.y}, {b.x, b.y}});
    }
    // Returns the first arrow whose start point lies within 10 px on both axes, or 0 when none
    // does.
    hooks.hit_arrow = [this](int x, int y) {
      for (int i = 1; i <= lab.arrows.size(); ++i)
        if (std::abs(lab.arrows[i].x0 - x) <= 10 && std::abs(lab.arrows[i].y0 - y) <= 10) return i;
      return 0;
    };
    hooks.hit_annotation = [this](int x, int y) {
      // Scanned from the last annotation so the one drawn on top wins; the inequalities are
      // strict, so a point on the border hits nothing.
      for (int i = lab.annotations.size(); i >= 1; --i) {
        const AnnotationRecord& a = lab.annotations[i];
        if (a.left < x && x < a.left + a.width && a.top < y && y < a.top + a.height) return i;
      }
      return 0;
    };
    // Reports no attached wires for any terminal.
    hooks.wires_at_terminal = [](const std::string&, List<AttachedWireRecord>&, List<AttachedWireRecord>&,
                                 List<AttachedWireRecord>&) {};
    // controls and annotation_page both read and change open_box, so the box the page places is
    // the one a commit reads.
    controls.annotation_box = [this] { return open_box; };
    controls.hide_annotation_box = [this] { open_box.reset(); };

    page_texts["实物箭刃编辑框"] = "15";
    page_texts["实物箭柄编辑框"] = "3";
    arrow_page.set_text = [this](std::string_view stem, const std::string& t) { page_texts[std::string(stem)] = t; };
    annotation_page.box = [this] { return open_box; };
    // Opens a box with default fields; place_box keeps the typed text while moving and resizing
    // it, and does nothing when no box is open.
    annotation_page.show_empty_box = [this](int) { open_box = AnnotationBox{}; };
    annotation_page.place_box = [this](int l, int t, int w, int h) {
      if (open_box) *open_box = AnnotationBox{l, t, w, h, open_box->text};
    };
    annotation_page.caret_at_start = [] { return PointRecord{0, 0}; };
    // A fixed font size, margin and line height give committed annotations set sizes without a
    // window.
    annotation.font.size = 9;
    annotation.annotation_margin = 18;
    annotation.annotation_line_height = 15;

    // The small bar is 130 by 24 and the large 195 by 36, one and a half times as large; each
    // pixel holds its own x and y in red and green, with blue 7 or 9 by bar, so a pick yields a
    // colour that depends on the point and the bar.
    QImage s(130, 24, QImage::Format_RGB32), l(195, 36, QImage::Format_RGB32);
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 195; ++x) {
        if (x < 130 && y < 24) s.setPixel(x, y, qRgb(x, y, 7));
        l.setPixel(x, y, qRgb(x, y, 9));
      }
    small_bar = make_picture(s);
    large_bar = make_picture(l);
  }

  std::string random_text() {
    static const char* const pieces[] = {"电", "a", " ", "　", "\r\n", "■", "‖", "★", "●", "|", "┇", "⊙", "▲", "◎"};
    std::string text;
    // Zero to eight pieces, so the text may be empty or all spaces; it mixes ASCII, a full-width
    // space, CRLF and symbols, and check requires that committed text holds no lab annotation
    // separator and is not blank.
    for (int n = uniform(0, 8); n > 0; --n) text += pieces[uniform(0, std::size(pieces) - 1)];
    return text;
  }

  void event() {
    // Points run 20 px beyond the 700 by 560 canvas on every side.
    const int x = uniform(-20, 720), y = uniform(-20, 580);
    // Each event starts from the select tool; cases 4, 7 and 8 set another before acting.
    tools.current_tool = "";
    // Ten outcomes; case 9 does nothing, so the lab is also checked after idle steps.
    switch (uniform(0, 9)) {
      case 0: on_lab_canvas_double_click(state, controls, hooks, x, y); break;
      case 1:
        // Whatever the flag was at the press, the right release must leave it at 0.
        gesture.lab_right_press_consumed = uniform(0, 1);
        on_lab_right_release(state, controls, hooks, x, y);
        ASSERT_EQ(gesture.lab_right_press_consumed, 0);
        break;
      case 2:
        gesture.mouse_x = x;
        gesture.mouse_y = y;
        // Deltas are multiples of 40 from -120 to 120, a third of a 120 notch each, so the carried
        // remainder is exercised.
        scroll_lab_rheostat(state, hooks, wheel_remainder, uniform(-3, 3) * 40, 700, 560);
        break;
      case 3: {
        // A press on the topmost component, and a drag.
        int pressed = 0;
        // Scanned from the last index so the topmost component under the point takes the press.
        for (int i = lab.components.size(); i >= 1 && !pressed; --i)
          if (hooks.hit_component(i, x, y)) pressed = i;
        gesture.press_x = x;
        gesture.press_y = y;
        if (!pressed || !press_slider_or_clip(state, hooks, pressed, x, y)) break;
        // Only x drives sliders and clips; each move may land up to 600 px from the press,
        // reaching the clamps at both ends.
        for (int n = uniform(1, 5); n > 0; --n) move_slider_or_clip(state, controls, hooks, x + uniform(-600, 600));
        // The same reset as a release.
        gesture.slider_dragging = gesture.left_clip_dragging = gesture.right_clip_dragging = 0;
        break;
      }
      case 4: {
        static const char* const tools_[] = {"", "导线", "注释", "箭头", "删除元件及导线", "电源"};
        tools.current_tool = tools_[uniform(0, 5)];
        // Picks from -5 to 200 and -5 to 40 cover both bars and points off them.
        pick_lab_bar_colour(state, controls, colour_view, small_bar, large_bar, uniform(0, 1) == 1, uniform(-5, 200),
                            uniform(-5, 40));
        break;
      }
      case 5: colour_lab_press(state, controls, hooks, x, y); break;
      case 6: {
        const int step = uniform(0, 1) ? 1 : -1;
        switch (uniform(0, 2)) {
          case 0: step_arrow_style(arrow_settings, arrow_page, step); break;
          case 1:
            step_arrow_head_length(arrow_settings, arrow_page, step, page_texts["实物箭刃编辑框"],
                                   page_texts["实物箭柄编辑框"]);
            break;
          default: step_arrow_shaft_width(arrow_settings, arrow_page, step, page_texts["实物箭柄编辑框"]); break;
        }
        break;
      }
      case 7:
        // Any box left open by an earlier case is committed first, so at most one box is open at a
        // time.
        gesture.annotation_editing = 0;
        commit_lab_annotation(state, controls);
        tools.current_tool = annotation_tool;
        open_lab_annotation(state, controls, annotation_page, x, y);
        // Sets the text directly on the box open_lab_annotation opened, then measures it as typing
        // would.
        open_box->text = random_text();
        on_annotation_text_changed(annotation, canvas, annotation_page);
        // Half the time the box stays open, to be committed by the next case 7.
        if (uniform(0, 1)) {
          gesture.annotation_editing = 0;
          commit_lab_annotation(state, controls);
        }
        break;
      case 8: {
        tools.current_tool = arrow_tool;
        gesture.press_x = x;
        gesture.press_y = y;
        press_lab_arrow_tool(state, controls);
        int mx = x, my = y;
        // Up to six moves, each shifting the tip by up to 200 px on each axis, within the 700 by
        // 560 bounds passed in.
        for (int n = uniform(1, 6); n > 0; --n) {
          mx += uniform(-200, 200);
          my += uniform(-200, 200);
          move_lab_arrow_tool(state, controls, arrow_settings, mx, my, 700, 560);
        }
        // The select press flag is cleared before release, as the button going up would clear it.
        gesture.lab_select_pressed = 0;
        release_lab_arrow_tool(state, controls, arrow_settings, mx, my);
        break;
      }
      default: break;
    }
  }

  void check(int step) {
    SCOPED_TRACE("event " + std::to_string(step));
    // Expected is the normalised live lab; actual is the live lab written, parsed into back and
    // written again, so any field the reader loses or changes fails the comparison.
    const std::string text = normalised_text(lab);
    CircuitDocument back;
    parse_circuit_text(serialise_circuit_text(lab, lab_document), lab_document, back);
    ASSERT_EQ(serialise_circuit_text(back, lab_document), text);
    ASSERT_EQ(back.components.size(), lab.components.size());
    ASSERT_EQ(back.annotations.size(), lab.annotations.size());
    ASSERT_EQ(back.arrows.size(), lab.arrows.size());

    std::set<std::string> names;
    for (const ComponentRecord& c : lab.components) {
      // insert reports false in second when the name was already present, so each duplicate fails
      // with its name.
      ASSERT_TRUE(names.insert(c.name).second) << c.name;
      if (c.kind == "变阻器") {
        // The rheostat's slider position is a percentage from 0 to 100.
        ASSERT_TRUE(c.state >= 0 && c.state <= 100) << c.state;
      }
      if (c.kind == "电阻测试") {
        // Bench clips: left at least 13, right at most 525, at least 29 apart, with voltage_rating
        // kept equal to the length these give.
        ASSERT_GE(c.state, 13);
        ASSERT_LE(c.aux_state, 525);
        ASSERT_GE(c.aux_state - c.state, 29);
        ASSERT_NEAR(c.voltage_rating, test_bench_length(c.state, c.aux_state), 1e-9);
      }
    }
    for (const AnnotationRecord& a : lab.annotations) {
      // Removing the lab annotation separators must change nothing, so none reached the record.
      ASSERT_EQ(remove_separator_chars(a.text, TextRecord::lab_annotation), a.text);
      ASSERT_FALSE(is_blank_annotation(a.text));
    }
    ASSERT_TRUE(arrow_style == 0 || arrow_style == 1);
    ASSERT_TRUE(arrow_head >= 10 && arrow_head <= 30) << arrow_head;
    // The shaft may not exceed the limit for the current head, but a floor of 1 applies even when
    // that limit is lower.
    ASSERT_TRUE(arrow_shaft >= 1 && arrow_shaft <= std::max(1, arrow_shaft_limit(arrow_head))) << arrow_shaft;
  }
};

TEST(RandomEdits, TheLabStaysWholeAndReadsBack) {
  // The program's own random draws return the midpoint of their range, so only the seeded engine
  // varies the run; the source is cleared after the loop, which the break also reaches.
  set_random_source([](int lo, int hi) { return (lo + hi) / 2; });
  RandomWorld w;
  w.manual_zeroing = true;
  for (int step = 0; step < 1500; ++step) {
    w.event();
    w.check(step);
    // An ASSERT inside event or check only leaves that member, so the fatal failure is checked
    // here to stop at the first failing step.
    if (::testing::Test::HasFatalFailure()) break;
  }
  set_random_source(nullptr);
  // At least one annotation and one arrow survive the run.
  EXPECT_GT(w.lab.annotations.size(), 0);
  EXPECT_GT(w.lab.arrows.size(), 0);
  // The gestures acted: snapshots, analyses and meters changed form.
  EXPECT_GT(std::count(w.calls.begin(), w.calls.end(), "push"), 200);
  EXPECT_GT(std::count(w.calls.begin(), w.calls.end(), "analyse"), 50);
  int ideal_singles = 0;
  for (const ComponentRecord& c : w.lab.components) ideal_singles += c.kind == "流表单" || c.kind == "压表单";
  EXPECT_GT(ideal_singles + std::count_if(w.calls.begin(), w.calls.end(),
                                          [](const std::string& c) { return c.rfind("follow ", 0) == 0; }),
            0);
}

}  // namespace
}  // namespace ohm
