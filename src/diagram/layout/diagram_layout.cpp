#include "diagram/layout/diagram_layout.h"

#include <cmath>
#include <string_view>

#include "base/number.h"
#include "circuit/nodes.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// Pixel margins of the frame: the left and right edges of the drawing, the
// gap between the main structure and the source, the floating circuits' rows.
constexpr int frame_margin = 30;
constexpr int bottom_margin_main = 80;
constexpr int bottom_margin_source_alone = 60;
constexpr int floating_row_gap = 15;
constexpr int minimum_canvas_width = 348;
constexpr int minimum_canvas_height = 200;
constexpr int window_extra_width = 15;
constexpr int window_extra_height = 77;

int truncated(double value) { return to_int_saturating(value); }

// 1 when a terminal of the pseudo-source is joined to nothing any more: the
// first node of exactly one label holds one of its two terminals.
int source_hangs_open(const NodeList& nodes) {
  for (const NodeRecord& node : nodes)
    if (node.terminals.size() == 1)
      return (node.terminals[1] == "拟电源1∧" || node.terminals[1] == "拟电源1∨") ? 1 : 0;
  return 0;
}

struct Steps {
  List<DiagramStep>& list;

  void element(const std::string& label, double x, double y, double width, double height, int mark_layout = -1) {
    DiagramStep s;
    s.kind = DiagramStepKind::element;
    s.label = label;
    s.x = x, s.y = y, s.width = width, s.height = height;
    s.attachment_mark_layout = mark_layout;
    list.push_back(std::move(s));
  }
  void setting(DiagramStepKind kind, int value) {
    DiagramStep s;
    s.kind = kind;
    s.value = value;
    list.push_back(std::move(s));
  }
  void shape(DiagramStepKind kind, double x1, double y1, double x2, double y2) {
    DiagramStep s;
    s.kind = kind;
    s.x1 = truncated(x1), s.y1 = truncated(y1), s.x2 = truncated(x2), s.y2 = truncated(y2);
    list.push_back(std::move(s));
  }
  void text(const std::string& text, double x, double y) {
    DiagramStep s;
    s.kind = DiagramStepKind::text;
    s.label = text;
    s.x1 = truncated(x), s.y1 = truncated(y);
    list.push_back(std::move(s));
  }
};

// The numbered floating circuits under the diagram: a caption at row yc, then
// each circuit with its number and a small circle at its attached end.
void floating_steps(Steps& steps, const DiagramLayoutInput& in, int yc, int y0) {
  const int cw = in.cell_width, ch = in.cell_height;
  steps.setting(DiagramStepKind::text_colour, 0);
  steps.text("相关编号游离电路：", frame_margin, yc);
  double y = y0;
  for (int k = 1; k <= in.numbered_floating_circuits.size(); ++k) {
    const FloatingCircuitRecord& f = in.numbered_floating_circuits[k];
    const double m = y + f.height * ch / 2;
    steps.text(int_text(k), frame_margin, m - 6);
    steps.setting(DiagramStepKind::pen_width, 0);
    steps.shape(DiagramStepKind::ellipse, 36, m - 2, 41, m + 3);
    steps.element(f.label, 40, y, f.width * cw, f.height * ch);
    y = truncated(y + f.height * ch + floating_row_gap);
  }
}

// Sizes from the computed Wp and Hp; false when the canvas would be too large.
bool set_sizes(DiagramLayout& out, double wp, double hp, int frame_height_extra) {
  const double canvas_height = std::max(hp + frame_height_extra, 1.0);
  if (wp * canvas_height > static_cast<double>(diagram_pixel_limit)) {
    out.kind = DiagramCase::too_large;
    out.steps.clear();
    return false;
  }
  out.resize = true;
  out.canvas_width = static_cast<int>(wp);
  out.canvas_height = static_cast<int>(canvas_height);
  out.window_width = out.canvas_width + window_extra_width;
  out.window_height = static_cast<int>(hp) + frame_height_extra + window_extra_height;
  return true;
}

}  // namespace

std::string diagram_source_label(int source_direction) {
  if (source_direction == 0) return "拟电源1∧";
  if (source_direction == 1) return "拟电源1∨";
  return {};
}

DiagramLayout layout_diagram(const DiagramLayoutInput& in) {
  DiagramLayout out;
  Steps steps{out.steps};
  const int cw = in.cell_width, ch = in.cell_height;
  const List<FloatingCircuitRecord>& floating = in.numbered_floating_circuits;
  const int fn = floating.size();
  double fw = 0, fh = 0;
  for (const FloatingCircuitRecord& f : floating) {
    fw = max_with_tolerance(fw, f.width);
    fh += f.height;
  }
  const std::string source = diagram_source_label(in.source_direction);
  const NodeList& nodes = in.final_nodes;

  if (source_hangs_open(nodes) == 0 && nodes.size() == 2) {
    out.kind = DiagramCase::main;
    if (nodes[1].terminals.size() != 2 || nodes[2].terminals.size() != 2) {
      out.kind = DiagramCase::blank;
      return out;
    }
    // The main label shares its node with the source's terminal.
    std::string main;
    if (!source.empty()) {
      const std::string_view order[4][2] = {{nodes[1].terminals[1], nodes[1].terminals[2]},
                                             {nodes[1].terminals[2], nodes[1].terminals[1]},
                                             {nodes[2].terminals[1], nodes[2].terminals[2]},
                                             {nodes[2].terminals[2], nodes[2].terminals[1]}};
      for (const auto& pair : order)
        if (pair[0] == source) {
          main = pair[1];
          break;
        }
    }
    const std::string name = main.empty() ? std::string() : strip_terminal_suffix(main);
    const double wu = pseudo_width(name, in.pseudo_components);
    const double hu = pseudo_height(name, in.pseudo_components);
    double wp = integer_part(max_with_tolerance(wu, fw) * cw + 2 * frame_margin);
    if (wp < minimum_canvas_width) wp = minimum_canvas_width;
    double hp = integer_part((hu + fh + 1) * ch + fn * floating_row_gap + bottom_margin_main);
    if (hp < minimum_canvas_height) hp = minimum_canvas_height;
    if (!set_sizes(out, wp, hp, in.frame_height_extra)) return out;

    const int h = truncated(hu * ch);
    steps.element(main, frame_margin, frame_margin, wp - 2 * frame_margin, h);
    steps.setting(DiagramStepKind::pen_width, 0);
    steps.shape(DiagramStepKind::line, frame_margin, h / 2.0 + 30, frame_margin, h + ch / 2.0 + 50);
    steps.shape(DiagramStepKind::line, wp - frame_margin, h / 2.0 + 30, wp - frame_margin, h + ch / 2.0 + 50);
    if (!source.empty()) steps.element(source, frame_margin, h + 50, wp - 2 * frame_margin, ch);
    if (fn >= 1) floating_steps(steps, in, h + 95, h + 115);
    return out;
  }

  // The source alone: nothing hangs between its terminals.
  double wp = integer_part(fw * cw + 2 * frame_margin);
  if (wp < minimum_canvas_width) wp = minimum_canvas_width;
  double hp = integer_part((fh + 1) * ch + fn * floating_row_gap + bottom_margin_source_alone);
  if (hp < minimum_canvas_height) hp = minimum_canvas_height;
  const bool closed = nodes.size() == 1 && nodes[1].terminals.size() == 2 &&
                      list_contains(nodes[1].terminals, "拟电源1∧") == 1 &&
                      list_contains(nodes[1].terminals, "拟电源1∨") == 1;
  out.kind = closed ? DiagramCase::source_closed : DiagramCase::source_open;
  if (!set_sizes(out, wp, hp, in.frame_height_extra)) return out;
  if (!source.empty()) steps.element(source, frame_margin, frame_margin, wp - 2 * frame_margin, ch, closed ? 0 : 1);
  if (closed) {
    steps.setting(DiagramStepKind::pen_width, 0);
    const double top = ch / 2.0 + 30, bottom = ch / 2.0 + 50;
    // A line leaves out its last point: the right post runs upwards, so that
    // the bottom line's last point, the corner, is its first.
    steps.shape(DiagramStepKind::line, frame_margin, top, frame_margin, bottom);
    steps.shape(DiagramStepKind::line, wp - frame_margin, bottom, wp - frame_margin, top);
    steps.shape(DiagramStepKind::line, frame_margin, bottom, wp - frame_margin, bottom);
  }
  if (fn >= 1) floating_steps(steps, in, 95, 115);
  return out;
}

}  // namespace ohm
