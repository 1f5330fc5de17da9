// Random gestures through the main window's own binding: tool choices, box
// paging, presses, moves with and without the button, releases, double
// clicks, right clicks, the wheel, colour-bar picks, arrow-page spinner
// steps, annotation typing with separator characters, arrows drawn to the
// edges, moves over the controls that cancel, undo steps;
// starting from the empty lab, every example and random labs. After every
// event the lab must hold together: every index names a record, every wire
// end a terminal, the one-of-a-kind kinds match their counters, the document
// text reads back to itself, every reading is finite and a snapshot just
// pushed is the lab's text.
#include <QApplication>
#include <QMouseEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <random>

#include "../circuit/random_circuits.h"
#include "model/document_text.h"
#include "examples/examples.h"
#include "labedit/hit_tests.h"
#include "labedit/lab_editing.h"
#include "model/terminal_ids.h"
#include "labview/wire_curve.h"
#include "params/window/param_dialog.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

// Builds the event at a widget-local point, with the global position mapped from it and no
// modifiers, and delivers it through sendEvent so every handler has run before the call returns;
// button is the one that changes, held is what stays down after it, so a release passes NoButton.
void send_mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The current lab as document text: the reference for both the read-back check and the snapshot
// check in broken.
std::string lab_text() { return serialise_circuit_text(program().lab, lab_document); }

// The anchors of every terminal of the lab, by id (a range terminal by its
// meter's range, or the large one).
std::vector<std::pair<std::string, PointRecord>> lab_anchors(const CircuitDocument& lab) {
  // A terminal with range 0 is always kept; a ranged one only when it matches the component's
  // state, which picks range 1 for state 1 and range 2 for any other state, so a component in
  // state 3 keeps its range-2 anchors and drops its range-1 ones.
  std::vector<std::pair<std::string, PointRecord>> out;
  for (const ComponentRecord& c : lab.components)
    for (const TerminalAnchor& a : component_terminal_anchors(c)) {
      if (a.range != 0 && a.range != (c.state == 1 ? 1 : 2)) continue;
      out.push_back({a.id, {a.x, a.y}});
    }
  return out;
}

// A random lab of the analysis tests' circuits, laid out on a jittered grid
// over the canvas with smoothed wires between the anchors, read through the
// document text so that the counters are rebuilt.
std::string random_lab_text(unsigned seed, int width, int height) {
  // The circuit has between 3 and 14 parts (3 plus 0..11), with all extras.
  testing::Generator gen(seed);
  testing::LabMaker maker(gen);
  testing::GeneratedLab made = maker.make(gen.any_circuit(3 + gen.below(12)), testing::Extras::all);
  CircuitDocument& lab = made.lab;
  while (lab.components.size() > 40) lab.components.remove(lab.components.size());
  const int count = lab.components.size();
  // Columns chosen so the grid comes near 16:9: 12 components give ceil(sqrt(21.3)) = 5 columns
  // and (12 + 4) / 5 = 3 rows.
  const int columns = static_cast<int>(std::ceil(std::sqrt(count * 16.0 / 9)));
  const int rows = (count + columns - 1) / columns;
  // Cells are kept at least 1 px wide and high even when the canvas is narrower than the column
  // count.
  const int cell_w = std::max(width / columns, 1), cell_h = std::max(height / rows, 1);
  // A second generator from the same seed drives positions and wire bends, so each seed always
  // yields the same lab.
  std::mt19937 random(seed);
  for (int i = 1; i <= count; ++i) {
    ComponentRecord& c = lab.components[i];
    // Column origin plus a jitter of up to a third of the cell, shifted 20 px left; a 100 px cell
    // puts x between -20 and 13 inside its column.
    c.x = (i - 1) % columns * cell_w + static_cast<int>(random() % (cell_w / 3 + 1)) - 20;
    c.y = (i - 1) / columns * cell_h + static_cast<int>(random() % (cell_h / 3 + 1)) - 20;
  }
  const auto anchors = lab_anchors(lab);
  // Linear lookup returning the first anchor with the id, or nothing when no placed component has
  // it.
  const auto find = [&](const std::string& id) -> std::optional<PointRecord> {
    for (const auto& [a, p] : anchors)
      if (a == id) return p;
    return std::nullopt;
  };
  List<WireRecord> kept;
  for (WireRecord& w : lab.wires) {
    const auto a = find(w.end_a), b = find(w.end_b);
    if (!a || !b) continue;  // a terminal of a component cut off above
    List<PointRecord> vertices;
    vertices.push_back(*a);
    // The middle vertex sits at the midpoint, moved -30..30 px sideways and 25 px down, so the
    // smoothed wire bends.
    vertices.push_back({(a->x + b->x) / 2 + static_cast<int>(random() % 61) - 30, (a->y + b->y) / 2 + 25});
    vertices.push_back(*b);
    smooth_wire_points(vertices, 5.0, w.points);
    kept.push_back(w);
  }
  // Only wires whose both ends found an anchor survive.
  lab.wires = std::move(kept);
  return serialise_circuit_text(lab, lab_document);
}

class RandomEdit : public ShellTest {
 protected:
  // Reseeded at the start of each run, so every run replays from its own seed.
  std::mt19937 random{1};
  // Events after which the undo stack grew, and events after which the wire count grew; the test
  // checks both totals at the end.
  int pushes = 0, wires_made = 0;
  // Undo changes the snapshot stack itself, so broken skips its snapshot check after an undo.
  bool last_was_undo = false;
  // A value in 0..n-1; n must be positive.
  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  // Parses into a fresh document before moving it in, analyses so readings exist, then clears undo
  // and pushes one snapshot so the stack starts from the loaded text.
  void load(const std::string& text) {
    new_experiment();
    CircuitDocument fresh;
    parse_circuit_text(text, lab_document, fresh);
    program().lab = std::move(fresh);
    analyse_lab();
    program().lab_undo.clear();
    push_lab_undo();
  }

  // A point mostly where things are.
  QPoint somewhere() {
    const CircuitDocument& lab = program().lab;
    const int w = m().display->width(), h = m().display->height();
    const int jitter_x = below(21) - 10, jitter_y = below(21) - 10;
    // Eight equal cases: terminals take two, then a component's area, a wire vertex, a meter
    // probe, and off-canvas points; a case that cannot apply breaks out to the uniform point at
    // the end.
    switch (below(8)) {
      case 0:
      case 1: {
        const auto anchors = lab_anchors(lab);
        if (anchors.empty()) break;
        const PointRecord p = anchors[below(static_cast<int>(anchors.size()))].second;
        // A third of the jitter keeps the point within 3 px of the terminal.
        return {p.x + jitter_x / 3, p.y + jitter_y / 3};
      }
      case 2:
        if (lab.components.empty()) break;
        {
          const ComponentRecord& c = lab.components[1 + below(lab.components.size())];
          return {c.x + below(160), c.y + below(120)};
        }
      case 3:
        if (lab.wires.empty()) break;
        {
          const WireRecord& wire = lab.wires[1 + below(lab.wires.size())];
          if (wire.points.empty()) break;
          // Half the time any vertex, otherwise the first or last one, so wire ends are hit often.
          const PointRecord p = below(2) ? wire.points[1 + below(wire.points.size())]
                                         : (below(2) ? wire.points[1] : wire.points.back());
          return {p.x + jitter_x, p.y + jitter_y};
        }
      case 4:
        if (!lab.components.valid(lab.multimeter_index)) break;
        {
          const ComponentRecord& mm = lab.components[lab.multimeter_index];
          const int probe = below(2);
          const int tx = probe ? mm.probe1_x : mm.probe2_x, ty = probe ? mm.probe1_y : mm.probe2_y;
          if (below(2)) return {tx + jitter_x, ty + jitter_y};
          // A point 30 px above the probe and 30 px to its right for probe 1, left for probe 2.
          return {tx + (probe ? 30 : -30) + jitter_x / 2, ty - 30 + jitter_y / 2};
        }
      case 5:
        // One time in three of this case, a point up to 200 px outside any edge.
        if (below(3) == 0) return {below(w + 400) - 200, below(h + 400) - 200};  // off the canvas too
        break;
      default: break;
    }
    return {below(w), below(h)};
  }

  // The wheel, a colour bar, a spinner, typing into an open annotation, or
  // an arrow drawn to an edge.
  void part_two_gesture(QPoint at) {
    QWidget* canvas = m().display;
    switch (below(5)) {
      case 0: {
        // The move comes first so the canvas has seen the pointer where the wheel turns.
        send_mouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
        // ±120 or ±240, halved one time in three: -120 × 2 / 2 gives -120, +120 × 1 / 2 gives 60.
        const int angle = (below(2) ? 120 : -120) * (1 + below(2)) / (below(3) == 0 ? 2 : 1);
        QWheelEvent wheel(QPointF(at), canvas->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        break;
      }
      case 1: {
        QWidget* bar = m().colour_bars[below(2)][below(3)];
        // The press may land up to 20 px right of or 5 px below the bar, outside its area.
        send_mouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
                   {below(bar->width() + 20), below(bar->height() + 5)});
        break;
      }
      case 2: {
        const char* spinners[] = {"实物箭类调节器", "实物箭刃调节器", "实物箭粗调节器"};
        // A control missing by that name gives null and nothing is clicked; only a spinner with
        // exactly two tool buttons gets one of them clicked.
        QWidget* spinner = main_control(std::string(spinners[below(3)]) + (below(2) ? "小" : "大"));
        const QList<QToolButton*> buttons = spinner ? spinner->findChildren<QToolButton*>() : QList<QToolButton*>();
        if (buttons.size() == 2) buttons[below(2)]->click();
        break;
      }
      case 3: {
        QTextEdit* box = m().annotation_box;
        const char* pieces[] = {"Ohm", "■", "‖", "★", "\n", "　", " ", "电流", "|"};
        // Typing happens only while the box is shown; the pieces include a newline, a full-width
        // space and separator-like symbols.
        if (!box->isHidden()) box->insertPlainText(to_qstring(pieces[below(9)]));
        break;
      }
      default: {
        // From the press point to within 15 px of an edge.
        const int w = canvas->width(), h = canvas->height();
        send_mouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        // Either a left or right band 0..15 px from the edge with any height, or a top or bottom
        // band with any width.
        const QPoint edge = below(2) ? QPoint(below(2) ? below(16) : w - below(16), below(h))
                                     : QPoint(below(w), below(2) ? below(16) : h - below(16));
        // Three moves with the button held, at one, two and three thirds of the way to the edge.
        for (int k = 1; k <= 3; ++k)
          send_mouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at + (edge - at) * k / 3);
        send_mouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, edge);
        break;
      }
    }
  }

  void event() {
    QWidget* canvas = m().display;
    // Of 100: 22 presses, 22 moves, 16 releases, 4 double clicks, 5 right-button events, 16 tool
    // clicks, 3 further gestures, 8 moves over controls, 4 undos.
    const int roll = below(100);
    const QPoint at = somewhere();
    // Cleared before each event and set again only by the undo branch.
    last_was_undo = false;
    if (roll < 22) {
      send_mouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    } else if (roll < 44) {
      // Half the moves hold the left button, so drags happen without a matching press too.
      send_mouse(canvas, QEvent::MouseMove, Qt::NoButton, below(2) ? Qt::LeftButton : Qt::NoButton, at);
    } else if (roll < 60) {
      send_mouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    } else if (roll < 64) {
      send_mouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
      send_mouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
      // The order Qt delivers a real double click in: press, release, double click, release.
      send_mouse(canvas, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
      send_mouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    } else if (roll < 69) {
      send_mouse(canvas, below(2) ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::RightButton,
                 Qt::NoButton, at);
    } else if (roll < 85) {
      // A tool: a radio, the wire strip, a box button, the paging label.
      const int which = below(8);
      // Values 0..4 pick a fixed control, 5..7 a random box button, so box buttons get three
      // chances in eight.
      QWidget* target = which == 0   ? m().select_radio
                        : which == 1 ? m().delete_radio
                        : which == 2 ? static_cast<QWidget*>(m().wire_radio)
                        : which == 3 ? static_cast<QWidget*>(m().wire_strip)
                        : which == 4 ? static_cast<QWidget*>(m().box_page_label)
                                     : m().box_buttons[below(static_cast<int>(m().box_buttons.size()))];
      // (3, 3) lies inside each target's own area.
      send_mouse(target, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 3});
      send_mouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {3, 3});
    } else if (roll < 88) {
      part_two_gesture(at);
    } else if (roll < 96) {
      const char* over[] = {"实物_导线", "元件设置分组框小", "实物注释分组框大", "实物提示超级编辑框", "说明标签大"};
      send_mouse(main_control(over[below(5)]), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {3, 3});
    } else {
      undo_lab();
      last_was_undo = true;
    }
  }

  // The invariants; an empty text when they hold.
  std::string broken(int snapshots_before, const std::string& top_before) {
    const Program& pr = program();
    const CircuitDocument& lab = pr.lab;
    const LabGestureState& g = pr.gesture;
    // Zero means none; anything else must lie in 1..size.
    const auto index_ok = [](int i, int size) { return i == 0 || (i >= 1 && i <= size); };
    if (!index_ok(pr.tools.selected_component, lab.components.size())) return "selected_component";
    if (!index_ok(lab.multimeter_index, lab.components.size())) return "multimeter_index";
    if (lab.multimeter_index && lab.components[lab.multimeter_index].kind != "多用表") return "multimeter kind";
    if (!index_ok(g.selected_wire, lab.wires.size())) return "selected_wire";
    // Zero, 1 or 2, and a nonzero probe needs a meter.
    if (g.dragged_probe < 0 || g.dragged_probe > 2 || (g.dragged_probe && !lab.multimeter_index)) return "dragged_probe";
    if (!index_ok(g.dragged_arrow, lab.arrows.size())) return "dragged_arrow";
    if (!index_ok(g.dragged_annotation, lab.annotations.size())) return "dragged_annotation";
    for (const auto* list : {&g.drag_wires_a, &g.drag_wires_b, &g.drag_probe_wires})
      for (const AttachedWireRecord& a : *list)
        if (!index_ok(a.wire_index, lab.wires.size()) || a.wire_index == 0) return "drag list index";
    const auto anchors = lab_anchors(lab);
    for (const WireRecord& w : lab.wires)
      for (const std::string* end : {&w.end_a, &w.end_b}) {
        // An empty end is unattached; a probe end needs only a meter to exist.
        if (end->empty()) continue;
        if (is_probe_terminal(*end)) {
          if (!lab.multimeter_index) return "probe end without a multimeter: " + *end;
          continue;
        }
        bool found = false;
        for (const ComponentRecord& c : lab.components)
          for (const TerminalAnchor& a : component_terminal_anchors(c)) found = found || a.id == *end;
        if (!found) {
          std::string names;
          for (const ComponentRecord& c : lab.components)
            names += " " + c.name + "/" + c.kind + "/" + std::to_string(c.state) + "/" + std::to_string(c.aux_state);
          // Every component's name, kind, state and aux_state go into the message for diagnosis.
          return "wire end is no terminal: " + *end + " among" + names;
        }
      }
    for (const char* kind : {"电源", "多用表", "温变电灯", "二极管"}) {
      int n = 0;
      for (const ComponentRecord& c : lab.components) n += c.kind == kind;
      const int counter = lab.kind_counters[kind_counter_slot(kind)];
      // One power source with a zero counter fails, as does none with a nonzero counter, as do two
      // of a kind.
      if (n > 1 || (n == 1) != (counter != 0)) return std::string("one of a kind: ") + kind;
    }
    const std::string text = lab_text();
    CircuitDocument again;
    parse_circuit_text(text, lab_document, again);
    // Serialise, parse and serialise again must give the same text.
    if (serialise_circuit_text(again, lab_document) != text) return "text does not read back";
    for (const ComponentRecord& c : lab.components)
      for (double v : {c.current, c.voltage, c.measured_resistance, c.value})
        if (!std::isfinite(v)) return "not finite in " + c.name;
    const LabUndoHistory& undo = pr.lab_undo;
    // Skipped after an undo or on an empty stack; when the size or top changed during the event,
    // the new top must be the current text, while an unchanged stack is not checked.
    if (!last_was_undo && !undo.empty() &&
        (undo.size() != snapshots_before || undo.top_text != top_before) &&
        undo.top_text != text)
      return "snapshot differs from the lab";
    return {};
  }

  void run(unsigned seed, const std::string& start_text, int events) {
    random.seed(seed);
    load(start_text);
    for (int e = 1; e <= events; ++e) {
      // Size, top text and wire count before the event, for the counters and for broken.
      const int before = program().lab_undo.size();
      const std::string top = before ? program().lab_undo.top_text : std::string();
      const int wires = program().lab.wires.size();
      event();
      if (program().lab_undo.size() > before) ++pushes;
      if (program().lab.wires.size() > wires) ++wires_made;
      const std::string fault = broken(before, top);
      // Stops the run at the first broken event, naming seed and event.
      ASSERT_EQ(fault, "") << "seed " << seed << " event " << e;
    }
  }
};

TEST_F(RandomEdit, ThousandsOfGesturesKeepTheLabWhole) {
  start();
  // The flask's double click opens the parameter dialog: it is cancelled.
  set_param_dialog_driver([](QDialog&) {});
  // Client area of 1100 x 760; the random labs below are laid out over the canvas this gives.
  resize_client(1100, 760);
  const int w = m().display->width(), h = m().display->height();
  // Empty lab first, then every example, then three random labs from seeds 100 to 102.
  std::vector<std::string> starts{lab_text()};
  for (const examples::Example& e : examples::all_examples())
    starts.push_back(serialise_circuit_text(e.lab, lab_document));
  for (unsigned k = 0; k < 3; ++k) starts.push_back(random_lab_text(100 + k, w, h));
  int runs = 0;
  for (unsigned seed : {11u, 22u}) {
    for (const std::string& text : starts) {
      // runs keeps counting across both rounds, so seeds run 11000, 11001, … then 22000 plus the
      // count so far, each one different.
      run(seed * 1000 + runs++, text, 350);
      // An ASSERT inside run returns only from run, so the test stops here.
      if (HasFatalFailure()) return;
    }
  }
  // The gestures reached the lab: things were placed, wired and recorded.
  EXPECT_GT(pushes, 250);
  EXPECT_GT(wires_made, 20);
  std::printf("%d runs, %d pushes, %d wires made\n", runs, pushes, wires_made);
  // The driver is reset so it does not outlive this test.
  set_param_dialog_driver(nullptr);
}

}  // namespace
}  // namespace ohm::test
