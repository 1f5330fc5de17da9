/*
 * Answers what lies under a canvas point from two constant tables, box_rows for component bodies
 * and terminal_rows for terminals, both relative to the component's corner. rows_of indexes each
 * table by kind once, and the component and terminal tests walk that kind's rows in table order.
 * Each test takes the first row that applies. Arrows, annotations and probe bodies are tested by
 * plain geometry. The wire routines sort a wire list by how each wire ends on a terminal or
 * component. Lists are 1-based throughout, and nothing here writes to the document; only the
 * output arguments are filled.
 */
#include "labedit/hit_tests.h"

#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// A row field equal to any skips that check, so the row matches every component on it.
constexpr int any = INT_MIN;  // a condition that always holds
// A bound of far or −far leaves that side of an area open for any offset within 2^28 px of the
// component's corner.
constexpr int far = 1 << 28;  // an open side of an area

// ---- component boxes -----------------------------------------------------------

// Kinds separated by '|'; `state` any or one value; x and y ranges inclusive.
struct BoxRow {
  // One or more kind names joined by '|'; rows_of files the row under each of them.
  const char* kinds;
  int state;
  int x0, x1, y0, y1;
};

// hit_component decides on the first row whose state matches. So "电源" gets one rectangle per state
// 0–7, while the other kinds use one row for every state. A kind or state without a row is never
// hit.
constexpr BoxRow box_rows[] = {
    {"电源", 0, 0, 75, 0, 110},
    {"电源", 1, 0, 72, 0, 34},
    {"电源", 2, 0, 144, 0, 34},
    {"电源", 3, 0, 216, 0, 34},
    {"电源", 4, 0, 288, 0, 34},
    {"电源", 5, 0, 150, 30, 200},
    {"电源", 6, 0, 171, 20, 200},
    {"电源", 7, 0, 200, 0, 200},
    {"开关", any, 0, 153, 0, 80},
    {"双掷", any, 0, 206, 0, 80},
    {"电灯|温变电灯", any, 0, 153, 30, 113},
    {"电铃", any, 0, 154, 0, 121},
    {"电阻", any, 0, 150, 0, 45},
    {"电阻箱", any, 0, 175, 0, 112},
    {"变阻器", any, 0, 210, 0, 74},
    {"电动机", any, 0, 165, 0, 118},
    {"二极管", any, 0, 100, 0, 158},
    {"多用表", any, 0, 140, 0, 251},
    {"流计单|流表单|压表单|流表双|压表双", any, 0, 149, 0, 180},
    {"接线柱", any, 0, 99, 0, 44},
    {"电阻测试", any, 0, 578, 0, 48},
    {"电热烧瓶", any, 0, 120, 0, 416},
};


// The rows of a table that name a kind, in table order, found once per kind:
// the lookups run for every component on every press and move.
template <class Row, size_t N>
const std::vector<const Row*>& rows_of(const Row (&table)[N], const std::string& kind) {
  // One map per template instantiation, built from the table passed on the first call; later calls
  // use that map and ignore `table`.
  static const std::unordered_map<std::string, std::vector<const Row*>> by_kind = [&table] {
    std::unordered_map<std::string, std::vector<const Row*>> map;
    for (const Row& row : table) {
      std::string_view kinds = row.kinds;
      size_t start = 0;
      // Each '|'-separated piece becomes a key, so "电灯|温变电灯" files the same row under both names.
      while (start <= kinds.size()) {
        size_t bar = kinds.find('|', start);
        if (bar == std::string_view::npos) bar = kinds.size();
        map[std::string(kinds.substr(start, bar - start))].push_back(&row);
        start = bar + 1;
      }
    }
    return map;
  }();
  // Returned for a kind with no rows, so callers loop zero times.
  static const std::vector<const Row*> none;
  const auto found = by_kind.find(kind);
  return found == by_kind.end() ? none : found->second;
}

// ---- terminals -----------------------------------------------------------------

// How a row's area is computed beyond its rectangle.
enum class Area {
  box,         // the rectangle
  cell_end,    // the far end of a row of s dry cells: X from 72s − 20 to 72s + 20, anchor (72s, 17)
  on_or_below, // and Y ≥ X − diag
  above,       // and Y < X − diag
  left_clip,   // the rectangle and anchor shifted right by `state`
  right_clip,  // shifted right by `aux_state`
};

// One terminal in testing order. `state_lo`..`state_hi` and `aux` select
// the row (`aux` any: the suffix is suffix0 for aux_state 0, else suffix1).
// A `strict_x` row's lower X bound is "above x0".
struct TerminalRow {
  const char* kinds;
  int state_lo, state_hi, aux;
  const char* suffix0;
  const char* suffix1;
  int x0, x1, y0, y1;
  int ax, ay;
  Area area = Area::box;
  int diag = 0;
  int range = -1;  // dual-range meters: 0, 1, 2; -1 other kinds
  bool strict_x = false;
  bool strict_y = false;
};

// Rows are tried in this order and the first that applies and contains the point wins. For rows
// with aux any, aux_state 0 takes suffix0 and any other value takes suffix1, so "电源" states 0–4
// swap their "∧" and "∨" marks when aux_state is not 0.
constexpr TerminalRow terminal_rows[] = {
    {"电源", 0, 0, any, "∧", "∨", 1, 37, -15, 25, 21, 5},
    {"电源", 0, 0, any, "∨", "∧", 38, 74, -15, 25, 54, 5},
    {"电源", 1, 4, any, "∧", "∨", -20, 20, -3, 37, 0, 17},
    {"电源", 1, 4, any, "∨", "∧", 0, 0, -3, 37, 0, 17, Area::cell_end},
    {"电源", 5, 5, 0, "∧", "∧", 95, 135, 40, 80, 115, 60},
    {"电源", 5, 5, 0, "∨", "∨", 18, 58, 28, 68, 38, 48},
    {"电源", 5, 5, 1, "∧", "∧", 19, 59, 31, 71, 39, 51},
    {"电源", 5, 5, 1, "∨", "∨", 96, 136, 43, 63, 116, 63},
    {"电源", 6, 6, 0, "∧", "∧", 96, far, -far, 80, 116, 60, Area::on_or_below, 80},
    {"电源", 6, 6, 0, "∨", "∨", -far, 158, 27, far, 138, 47, Area::above, 80},
    {"电源", 6, 6, 1, "∧", "∧", -far, 157, 29, far, 137, 49, Area::above, 77},
    {"电源", 6, 6, 1, "∨", "∨", 98, far, -far, 84, 116, 64, Area::on_or_below, 77},
    {"电源", 7, 7, 0, "∧", "∧", 95, 135, 40, 80, 115, 60},
    {"电源", 7, 7, 0, "∨", "∨", 64, 104, 1, 41, 84, 21},
    {"电源", 7, 7, 1, "∧", "∧", 65, 105, 3, 43, 85, 23},
    {"电源", 7, 7, 1, "∨", "∨", 95, 135, 43, 83, 115, 63},
    {"二极管", any, any, 0, "∧", "∧", 22, 50, 138, 178, 42, 158},
    {"二极管", any, any, 0, "∨", "∨", 51, 78, 123, 163, 58, 143},
    {"二极管", any, any, 1, "∨", "∨", 23, 51, 123, 163, 43, 143},
    {"二极管", any, any, 1, "∧", "∧", 52, 80, 138, 178, 60, 158},
    {"开关", any, any, any, "∧", "∧", 3, 43, 42, 82, 23, 62},
    {"开关", any, any, any, "∨", "∨", 109, 149, 42, 82, 129, 62},
    {"双掷", any, any, any, "左∧", "左∧", 3, 43, 42, 82, 23, 62},
    {"双掷", any, any, any, "左∨", "左∨", 74, 114, 47, 87, 94, 67},
    {"双掷", any, any, any, "右∨", "右∨", 162, 202, 42, 82, 182, 62},
    {"电灯|温变电灯", any, any, any, "∧", "∧", 2, 42, 76, 106, 22, 96},
    {"电灯|温变电灯", any, any, any, "∨", "∨", 108, 148, 76, 116, 128, 96},
    {"电铃", any, any, any, "∧", "∧", 42, 75, 85, 125, 62, 105},
    {"电铃", any, any, any, "∨", "∨", 76, 109, 85, 126, 89, 105},
    {"电阻", any, any, any, "∧", "∧", 6, 46, 2, 42, 26, 22},
    {"电阻", any, any, any, "∨", "∨", 103, 143, 2, 42, 123, 22},
    {"电阻箱", any, any, any, "∧", "∧", 0, 40, 28, 68, 20, 48},
    {"电阻箱", any, any, any, "∨", "∨", 134, 174, 28, 68, 154, 48},
    {"变阻器", any, any, any, "左∧", "左∧", 28, 68, 36, 76, 48, 56},
    {"变阻器", any, any, any, "左∨", "左∨", -11, 29, -8, 32, 9, 12},
    {"变阻器", any, any, any, "右∧", "右∧", 180, 220, -8, 32, 200, 12},
    {"变阻器", any, any, any, "右∨", "右∨", 140, 180, 36, 76, 160, 56, Area::box, 0, -1, false, true},
    {"电动机", any, any, any, "∨", "∨", 8, 48, 69, 109, 28, 89},
    {"电动机", any, any, any, "∧", "∧", 84, 124, 83, 123, 104, 103},
    {"流计单|流表单|压表单", any, any, any, "∨", "∨", 9, 49, 119, 159, 29, 139},
    {"流计单|流表单|压表单", any, any, any, "∧", "∧", 101, 141, 119, 159, 121, 139},
    {"流表双|压表双", any, any, any, "∨", "∨", 9, 49, 119, 159, 29, 139, Area::box, 0, 0},
    {"流表双|压表双", any, any, any, "∧", "∧", 54, 94, 119, 159, 74, 139, Area::box, 0, 1},
    {"流表双|压表双", any, any, any, "∧", "∧", 101, 141, 119, 159, 121, 139, Area::box, 0, 2, true},
    {"接线柱", any, any, any, "∧", "∧", 29, 69, 3, 43, 49, 23},
    {"电阻测试", any, any, any, "∧", "∧", -3, 37, -3, 37, 17, 17, Area::left_clip},
    {"电阻测试", any, any, any, "∨", "∨", 6, 46, -3, 37, 26, 17, Area::right_clip},
    {"电热烧瓶", any, any, any, "∧", "∧", 20, 60, 205, 245, 40, 225},
    {"电热烧瓶", any, any, any, "∨", "∨", 60, 100, 205, 245, 80, 225},
};

// state_lo any skips the state test and ignores state_hi; otherwise state must lie in
// state_lo..state_hi inclusive. aux any skips the aux test.
bool row_applies(const TerminalRow& row, const ComponentRecord& c) {
  if (row.state_lo != any && (c.state < row.state_lo || c.state > row.state_hi)) return false;
  if (row.aux != any && c.aux_state != row.aux) return false;
  return true;
}

// The row's area and anchor for this component, relative to its corner.
struct Placed {
  long long x0, x1, y0, y1;
  long long ax, ay;
};

// Only the x bounds and ax move; y0, y1 and ay stay as the row gives them. With right_clip and
// aux_state 40, the range 6..46 becomes 46..86, and the anchor x 26 becomes 66.
Placed place_row(const TerminalRow& row, const ComponentRecord& c) {
  Placed p{row.x0, row.x1, row.y0, row.y1, row.ax, row.ay};
  long long shift = 0;
  if (row.area == Area::cell_end) {
    // For state 3, end is 216: X runs from 196 to 236 and the anchor is (216, 17). long long keeps
    // 72 × state from overflowing.
    const long long end = 72LL * c.state;
    p.x0 = end - 20;
    p.x1 = end + 20;
    p.ax = end;
  } else if (row.area == Area::left_clip) {
    shift = c.state;
  } else if (row.area == Area::right_clip) {
    shift = c.aux_state;
  }
  p.x0 += shift;
  p.x1 += shift;
  p.ax += shift;
  return p;
}

// The bounds are inclusive unless strict_x or strict_y excludes the lower one; the diagonal kinds
// then split the rectangle at Y = X − diag. For "电源" state 6, aux 0 and diag 80, the point X 150,
// Y 70 gives 70 ≥ 70, so the on_or_below row matches.
bool row_contains(const TerminalRow& row, const Placed& p, long long X, long long Y) {
  if (row.strict_x ? X <= p.x0 : X < p.x0) return false;
  if (X > p.x1) return false;
  if (row.strict_y ? Y <= p.y0 : Y < p.y0) return false;
  if (Y > p.y1) return false;
  if (row.area == Area::on_or_below) return Y >= X - row.diag;
  if (row.area == Area::above) return Y < X - row.diag;
  return true;
}

const char* row_suffix(const TerminalRow& row, const ComponentRecord& c) {
  return c.aux_state == 0 ? row.suffix0 : row.suffix1;
}

// The rows cover "电源" states 0–7, and states 5–7 only with aux_state 0 or 1. This settles every
// other state before the lookup, with the same outcome the rows would give: no hit and no anchors.
bool is_power_source_without_terminal(const ComponentRecord& c) {
  return c.kind == "电源" && (c.state < 0 || c.state > 7 || (c.state >= 5 && c.aux_state != 0 && c.aux_state != 1));
}

// Pairs the wire's 1-based index with its points and both end ids.
AttachedWireRecord attached(const WireRecord& w, int index) { return {index, w.points, w.end_a, w.end_b}; }

}  // namespace

// A fraction beyond 0.999999999999 rounds outward first: 2.9999999999995 gives 3, and
// −1.9999999999995 gives −2. Otherwise it is the plain floor, so 2.5 gives 2 and −2.5 gives −3.
int floor_int(double value) {
  double v = value;
  const double whole = std::trunc(v);
  const double fraction = v - whole;
  if (std::fabs(fraction) > 0.999999999999) v = whole + (fraction > 0 ? 1 : -1);
  return to_int_saturating(std::floor(v));
}

int hit_component(const ComponentRecord& c, int x, int y) {
  // The subtraction is done in long long so extreme point and corner values cannot overflow int.
  const long long X = static_cast<long long>(x) - c.x;
  const long long Y = static_cast<long long>(y) - c.y;
  for (const BoxRow* r : rows_of(box_rows, c.kind)) {
    const BoxRow& row = *r;
    if (row.state != any && row.state != c.state) continue;
    // The first state match decides: a miss there returns 0 without trying later rows.
    return X >= row.x0 && X <= row.x1 && Y >= row.y0 && Y <= row.y1 ? 1 : 0;
  }
  return 0;
}

int hit_component(const List<ComponentRecord>& components, int i, int x, int y) {
  // An index that valid() rejects counts as a miss.
  return components.valid(i) ? hit_component(components[i], x, y) : 0;
}

int hit_arrow(const List<ArrowRecord>& arrows, int x, int y, int offset_x, int offset_y) {
  // The lowest index wins among arrows that overlap the point.
  for (int i = 1; i <= arrows.size(); ++i) {
    const ArrowRecord& a = arrows[i];
    const double x0 = static_cast<double>(a.x0) + offset_x;
    const double y0 = static_cast<double>(a.y0) + offset_y;
    const double dx = a.dx, dy = a.dy;
    const auto near = [&](double sx, double sy) {
      const double ex = x - sx, ey = y - sy;
      return ex * ex + ey * ey <= 100;
    };
    // A zero-length arrow has n = 0 and leaves at the next check, before t divides by squared, so
    // only this end test can hit it.
    if (near(x0, y0) || near(x0 + dx, y0 + dy)) return i;
    const double squared = dx * dx + dy * dy;
    const double length = integer_part(std::sqrt(squared));
    // For a 50 px shaft, n = floor(50 / 7) − 1 = 6 samples about 8.3 px apart. Shafts under 14 px
    // have n ≤ 0 and are hit only at their two ends.
    const double n = std::max(std::floor(length / 7) - 1, 0.0);
    if (n < 1) continue;
    // Samples lie about length / n ≥ 7 px apart along the shaft: only those
    // whose place along it is within 11 px of the press can be within 10.
    const double t = ((x - x0) * dx + (y - y0) * dy) / squared;
    const double reach = 11 / std::sqrt(squared);
    const double first = std::max(1.0, std::floor((t - reach) * n) - 1);
    const double last = std::min(n, std::ceil((t + reach) * n) + 1);
    for (double j = first; j <= last; ++j)
      if (near(std::trunc(x0 + dx / n * j), std::trunc(y0 + dy / n * j))) return i;
  }
  return 0;
}

int hit_annotation(const List<AnnotationRecord>& annotations, int x, int y, int offset_x, int offset_y) {
  // Walks from the last index down, so the annotation stored last wins where boxes overlap. The
  // bounds are strict, so a press on a border misses.
  for (int i = annotations.size(); i >= 1; --i) {
    const AnnotationRecord& a = annotations[i];
    const long long left = static_cast<long long>(a.left) + offset_x;
    const long long top = static_cast<long long>(a.top) + offset_y;
    if (left < x && x < left + a.width && top < y && y < top + a.height) return i;
  }
  return 0;
}

// Each body is where two wedges with slope-1 sides meet: one opening toward larger y from a top
// apex, one toward smaller y from a bottom apex. That gives a rectangle turned 45°. Side 1 puts it
// at larger x and smaller y than probe 1's tip, and side −1 mirrors it for probe 2; probe 1 is
// tested first and wins where both overlap.
int hit_multimeter_probe(const ComponentRecord& m, int x, int y) {
  const double c = 5 * std::cos(0.785398163375);
  const auto on_body = [&](double tx, double ty, int side) {
    const double top_x = std::floor(tx + side * 80 - side * c), top_y = std::floor(ty - 80 - c);
    const double bottom_x = std::floor(tx + side * 12 + side * c), bottom_y = std::floor(ty - 12 + c);
    return y - top_y >= std::fabs(x - top_x) && bottom_y - y >= std::fabs(x - bottom_x);
  };
  if (on_body(m.probe1_x, m.probe1_y, 1)) return 1;
  if (on_body(m.probe2_x, m.probe2_y, -1)) return 2;
  return 0;
}

int hit_component_terminal(const ComponentRecord& c, int x, int y, TerminalHit& hit) {
  if (is_power_source_without_terminal(c)) return 0;
  const long long X = static_cast<long long>(x) - c.x;
  const long long Y = static_cast<long long>(y) - c.y;
  for (const TerminalRow* r : rows_of(terminal_rows, c.kind)) {
    const TerminalRow& row = *r;
    if (!row_applies(row, c)) continue;
    const Placed p = place_row(row, c);
    if (!row_contains(row, p, X, Y)) continue;
    // hit is written only after a row contains the point, so a miss leaves the caller's values.
    hit.id = c.name + row_suffix(row, c);
    hit.x = to_int_saturating(static_cast<double>(c.x) + p.ax);
    hit.y = to_int_saturating(static_cast<double>(c.y) + p.ay);
    // Only the dual-range rows carry a range, so other terminals leave hit.range as the caller set
    // it.
    if (row.range >= 0) hit.range = row.range;
    return 1;
  }
  return 0;
}

int hit_component_terminal(const List<ComponentRecord>& components, int i, int x, int y, TerminalHit& hit) {
  return components.valid(i) ? hit_component_terminal(components[i], x, y, hit) : 0;
}

// Unlike the hit test, every applying row is listed, not just the first. Rows without a range
// report 0.
List<TerminalAnchor> component_terminal_anchors(const ComponentRecord& c) {
  List<TerminalAnchor> out;
  if (is_power_source_without_terminal(c)) return out;
  for (const TerminalRow* r : rows_of(terminal_rows, c.kind)) {
    const TerminalRow& row = *r;
    if (!row_applies(row, c)) continue;
    const Placed p = place_row(row, c);
    out.push_back({c.name + row_suffix(row, c), to_int_saturating(static_cast<double>(c.x) + p.ax),
                   to_int_saturating(static_cast<double>(c.y) + p.ay), std::max(row.range, 0)});
  }
  return out;
}

WireEnds wire_end_points(const List<PointRecord>& points) {
  // An empty list gives all zeros; points are 1-based, so points[1] is the first.
  if (points.empty()) return {};
  return {points[1].x, points[1].y, points.back().x, points.back().y};
}

int lab_is_empty(const CircuitDocument& lab) {
  return lab.components.empty() && lab.wires.empty() && lab.arrows.empty() && lab.annotations.empty() ? 1 : 0;
}

bool is_probe_terminal(std::string_view id) { return id == probe1_terminal || id == probe2_terminal; }

bool is_probe_contact(const WireRecord& w) {
  // Only a wire without points counts; a probe wire with points is sorted like any other.
  return w.points.empty() && (is_probe_terminal(w.end_a) || is_probe_terminal(w.end_b));
}

// Clears the three outputs first. Each wire lands in at most one list: starting when end_a is the
// terminal and end_b is set, ending when end_b is the terminal and end_a is set, and loose when
// the terminal is at one end and the other end is empty. A wire with both ends on the terminal
// counts as starting.
void wires_at_terminal(const List<WireRecord>& wires, std::string_view terminal, List<AttachedWireRecord>& starting,
                       List<AttachedWireRecord>& ending, List<AttachedWireRecord>& loose) {
  starting.clear();
  ending.clear();
  loose.clear();
  for (int i = 1; i <= wires.size(); ++i) {
    const WireRecord& w = wires[i];
    if (is_probe_contact(w)) continue;
    if (w.end_a == terminal && !w.end_b.empty())
      starting.push_back(attached(w, i));
    else if (w.end_b == terminal && !w.end_a.empty())
      ending.push_back(attached(w, i));
    else if ((w.end_a == terminal && w.end_b.empty()) || (w.end_b == terminal && w.end_a.empty()))
      loose.push_back(attached(w, i));
  }
}

// Ends are compared by component_base_name, so any terminal of the component matches. A wire with
// both ends on the component is tested first and counts as loose even though both ends are set;
// the rest sort as in wires_at_terminal.
void wires_of_component(const List<WireRecord>& wires, std::string_view name, List<AttachedWireRecord>& starting,
                        List<AttachedWireRecord>& ending, List<AttachedWireRecord>& loose) {
  starting.clear();
  ending.clear();
  loose.clear();
  for (int i = 1; i <= wires.size(); ++i) {
    const WireRecord& w = wires[i];
    if (is_probe_contact(w)) continue;
    const std::string a = component_base_name(w.end_a);
    const std::string b = component_base_name(w.end_b);
    if (a == name && a == b)
      loose.push_back(attached(w, i));
    else if (a == name && !w.end_b.empty())
      starting.push_back(attached(w, i));
    else if (b == name && !w.end_a.empty())
      ending.push_back(attached(w, i));
    else if ((a == name && w.end_b.empty()) || (b == name && w.end_a.empty()))
      loose.push_back(attached(w, i));
  }
}

}  // namespace ohm
