/*
 * Checks a drawn circuit diagram against its document by pixels. draw_for_readback replays the
 * window's layout steps onto a plain canvas through ReadbackSurface, which skips text and pictures
 * and notes symbol boxes, terminal points, marks, element ends and areas where a free end is
 * allowed. read_back treats each unmasked pixel that is neither exactly white nor exactly grey as
 * wire. It joins those pixels with a two-layer union-find, so plus-shaped crossings do not
 * connect, groups terminal labels into nets and reports loose ends and misplaced marks.
 * document_circuit builds the same partition from the document, limited to what the source
 * reaches, and compare_partitions reports each disagreement; check_pixels runs them in that order.
 */
#include "pixel_readback.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "base/number.h"
#include "base/text.h"
#include "build_frame.h"
#include "diagram/drawer/canvas_surface.h"

namespace ohm::test {

namespace {

// Union-find over integer ids: find halves the path as it climbs, and join hangs a's root under
// b's root, so two ids share a set exactly when find gives them the same root.
struct Joins {
  std::vector<int> parent;
  // Every id starts as its own root.
  explicit Joins(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void join(int a, int b) { parent[find(a)] = find(b); }
};

// Drops the last two bytes, the terminal's mark, leaving the element name; a label of two bytes or
// fewer gives an empty name.
std::string element_of(const std::string& terminal) {
  return terminal.size() > 2 ? terminal.substr(0, terminal.size() - 2) : std::string();
}

// Draws on the canvas like the window, but leaves out the pictures and the
// text (the read back masks them anyway) and notes where the components,
// the marks, every element's own terminals and the bundles of dangling
// members went.
struct ReadbackSurface : CanvasSurface {
  // Notes go straight into the drawing's DrawnDiagram; records are the pseudo components, looked
  // up by element name.
  DrawnDiagram& out;
  const List<PseudoComponentRecord>& records;
  ReadbackSurface(Canvas& c, const std::vector<Picture>& none, DrawnDiagram& o, const List<PseudoComponentRecord>& r)
      : CanvasSurface(c, none), out(o), records(r) {}
  void text(int, int, std::string_view) override {}
  void picture(int, int, int) override {}
  void element_begin(const ElementCall& call) override {
    // A lead drawn towards its end leaves that point out: the pixel before
    // it ends the lead then. Each point is truncated as the layouts do it,
    // after the sum: a width a rounding error short of a whole number gives
    // its middle and its edge a pixel further than its half or its own
    // truncation would.
    const int row = static_cast<int>(call.y + call.height / 2), column = static_cast<int>(call.x + call.width / 2);
    const int right = static_cast<int>(call.x + call.width), bottom = static_cast<int>(call.y + call.height);
    // Both edges and one pixel inward on each side count as ends, e.g. x 10.0 with width 40.0
    // gives 10, 11, 50 and 49 on the middle row.
    for (auto end : {std::pair{call.x, row},
                     {call.x + 1, row},
                     {right, row},
                     {right - 1, row},
                     {column, call.y},
                     {column, call.y + 1},
                     {column, bottom},
                     {column, bottom - 1}})
      out.element_ends.push_back(end);
    // An element named by a pseudo component of topology "&" may leave a lead hanging anywhere in
    // its box, one pixel wider and taller than the element.
    const std::string name = element_of(std::string(call.label));
    for (const PseudoComponentRecord& p : records)
      if (p.name == name && p.topology == "&")
        out.free_end_areas.push_back(
            {call.x, call.y, call.x + static_cast<int>(call.width) + 1, call.y + static_cast<int>(call.height) + 1});
  }
  // Each symbol masks a 34 by 24 box from cx-17 to cx+16 and cy-12 to cy+11; its terminals sit one
  // pixel outside it, at cx-18 and cx+17 on the middle row, so read_back finds them on the
  // unmasked leads.
  void component_drawn(std::string_view label, std::string_view side, int slider_lead_down, int cx, int cy) override {
    out.symbols.push_back({cx - 17, cy - 12, cx + 16, cy + 11});
    const std::string l(label);
    const std::string name = element_of(l), mark = l.substr(l.size() - 2);
    std::string left, right;
    // A half drawn with ∧ or ∨ puts that mark on its left terminal and the other mark on its right
    // one, and notes no slider terminal.
    if (mark == "∧" || mark == "∨") {
      left = name + mark;
      right = name + (mark == "∧" ? "∨" : "∧");
    } else {
      // A whole element has ● on the left only when side is "右"; its slider terminal is at cy+12,
      // just below the box, when slider_lead_down is 1, otherwise at cy-13, just above it.
      left = name + (side == "右" ? "●" : "○");
      right = name + (side == "右" ? "○" : "●");
      out.terminals.push_back({name + "◎", cx, slider_lead_down == 1 ? cy + 12 : cy - 13});
    }
    out.terminals.push_back({left, cx - 18, cy});
    out.terminals.push_back({right, cx + 17, cy});
  }
  void mark_drawn(int number, int x, int y) override { out.marks.push_back({number, x, y}); }
};

// Exact colour tests: any other shade counts as neither, and so as wire in read_back.
bool is_grey(QRgb c) { return qRed(c) == 192 && qGreen(c) == 192 && qBlue(c) == 192; }
bool is_white(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }

}  // namespace

// Canvas and notes for one drawing; the pen is reset and given width 0 before anything is drawn.
struct ReadbackDrawing::Parts {
  Canvas canvas;
  DrawnDiagram out;
  std::vector<Picture> no_pictures;
  Parts(int w, int h) : canvas(w, h) {
    canvas.pen = Pen{};
    canvas.pen.width = 0;
  }
};

// The destructor is defaulted here, where Parts is complete, as std::unique_ptr needs to delete
// it.
ReadbackDrawing::ReadbackDrawing(int width, int height) : parts_(std::make_unique<Parts>(width, height)) {}
ReadbackDrawing::~ReadbackDrawing() = default;

void ReadbackDrawing::element(const DrawerContext& context, List<NodeRecord>& attachments, std::string_view label,
                              int x, int y, double W, double H, int mark_layout, int lead, std::string_view side) {
  // Shared empty list for contexts without pseudo components, so the surface's reference always
  // binds to a live list.
  static const List<PseudoComponentRecord> none;
  ReadbackSurface surface(parts_->canvas, parts_->no_pictures, parts_->out,
                          context.pseudo_components ? *context.pseudo_components : none);
  // The surface lives only for this call; what it notes stays in parts_->out.
  draw_diagram_element(surface, context, attachments, label, x, y, W, H, mark_layout, lead, side);
}

void ReadbackDrawing::line(int x1, int y1, int x2, int y2) { parts_->canvas.line(x1, y1, x2, y2); }
void ReadbackDrawing::ellipse(int left, int top, int right, int bottom) {
  parts_->canvas.ellipse(left, top, right, bottom);
}
// The reference lets the caller add notes while drawing; finish moves these notes out.
DrawnDiagram& ReadbackDrawing::notes() { return parts_->out; }

DrawnDiagram ReadbackDrawing::finish() {
  // RGB32 lets read_back read each scan line as QRgb values.
  parts_->out.image = parts_->canvas.image().convertToFormat(QImage::Format_RGB32);
  return std::move(parts_->out);
}

// Replays the window's layout for b in the given direction and fills out; returns false, with out
// untouched, when the layout draws no diagram.
bool draw_for_readback(const DiagramBuild& b, int source, int direction, DrawnDiagram& out) {
  const DiagramLayout layout = window_layout(b, direction);
  if (!draws_diagram(layout)) return false;
  ReadbackDrawing drawing(layout.canvas_width, layout.canvas_height);
  DrawnDiagram& notes = drawing.notes();
  // Right and bottom lie one past the saturated far edge: x 10.0 with width 40.0 gives left 10 and
  // right 51.
  auto area = [](const DiagramStep& step) {
    return PixelBox{to_int_saturating(step.x), to_int_saturating(step.y), to_int_saturating(step.x + step.width) + 1,
                    to_int_saturating(step.y + step.height) + 1};
  };
  // The source drawn alone and open keeps one end hanging.
  if (layout.kind == DiagramCase::source_open)
    for (const DiagramStep& step : layout.steps)
      if (step.kind == DiagramStepKind::element) {
        notes.free_end_areas.push_back(area(step));
        break;
      }
  const DrawerContext context = drawer_context(b, source, direction);
  List<NodeRecord> attachments = b.floating_attachments;
  // Set once the caption text step is met; each later element and ellipse belongs to the floating
  // circuits under it, so the order of steps matters.
  bool under_caption = false;
  for (const DiagramStep& step : layout.steps) {
    switch (step.kind) {
      case DiagramStepKind::element:
        if (under_caption) {
          notes.floating_places.push_back(area(step));
          notes.free_end_areas.push_back(area(step));
        }
        // A negative attachment_mark_layout is passed as 0.
        drawing.element(context, attachments, step.label, to_int_saturating(step.x), to_int_saturating(step.y),
                        step.width, step.height, step.attachment_mark_layout < 0 ? 0 : step.attachment_mark_layout);
        break;
      case DiagramStepKind::line:
        drawing.line(step.x1, step.y1, step.x2, step.y2);
        break;
      case DiagramStepKind::ellipse:
        // The circle is stored as an inclusive box, one short of the ellipse's right and bottom,
        // like the boxes read_back scans.
        if (under_caption) notes.floating_circles.push_back({step.x1, step.y1, step.x2 - 1, step.y2 - 1});
        drawing.ellipse(step.x1, step.y1, step.x2, step.y2);
        break;
      case DiagramStepKind::text:
        // Only this exact caption text starts the floating part.
        if (step.label == "相关编号游离电路：") under_caption = true;
        break;
      case DiagramStepKind::pen_width:
      case DiagramStepKind::text_colour:
        break;  // the frame only ever sets them to what the read back draws with
    }
  }
  out = drawing.finish();
  return true;
}

// Pixel p = y*w+x; the union-find has 2n ids, p for the pixel's row layer and n+p for its column
// layer, and ids from 2n up stand for terminals on no wire.
ReadBack read_back(const DrawnDiagram& d, const NodeList& floating_attachments) {
  ReadBack out;
  const int w = d.image.width(), h = d.image.height();
  const int n = w * h;
  std::vector<unsigned char> wire(n, 0), masked(n, 0);
  // Symbol boxes are inclusive and clipped to the image before masking.
  for (const PixelBox& b : d.symbols)
    for (int y = std::max(b.top, 0); y <= std::min(b.bottom, h - 1); ++y)
      for (int x = std::max(b.left, 0); x <= std::min(b.right, w - 1); ++x) masked[y * w + x] = 1;
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(d.image.constScanLine(y));
    for (int x = 0; x < w; ++x) wire[y * w + x] = !masked[y * w + x] && !is_white(row[x]) && !is_grey(row[x]);
  }
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
  auto at = [&](int x, int y) { return inside(x, y) && wire[y * w + x]; };
  // A grey mark begins on the lead it marks: that pixel still carries the lead.
  for (const DrawnDiagram::Mark& m : d.marks)
    if (inside(m.x, m.y) && is_grey(d.image.pixel(m.x, m.y))) wire[m.y * w + m.x] = 1;

  // Pixel p joins its row neighbours as p and its column neighbours as n + p
  // when it is a crossing; otherwise both are p.
  auto crossing = [&](int x, int y) {
    // A crossing is a plus shape: wire on all four sides and on no diagonal, as where two
    // one-pixel lines cross; a T-junction or a thick blob fails the test.
    return at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1) && !at(x - 1, y - 1) && !at(x + 1, y - 1) &&
           !at(x - 1, y + 1) && !at(x + 1, y + 1);
  };
  Joins joins(2 * static_cast<size_t>(n));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int p = y * w + x;
      if (!wire[p]) continue;
      // Elsewhere the two layers are one node, so corners and T-junctions connect; at a crossing
      // they stay apart and the two wires pass without joining.
      if (!crossing(x, y)) joins.join(p, n + p);
      // Row neighbours link in the row layer, column neighbours in the column layer.
      if (at(x + 1, y)) joins.join(p, p + 1);
      if (at(x, y + 1)) joins.join(n + p, n + p + w);
    }
  // A ring is one mark: its pixels are joined whatever the raster made of it.
  auto join_box = [&](const PixelBox& b) {
    // Returns the row-layer id of the first wire pixel in the box, scanning rows top to bottom, or
    // -1 when the box holds no wire.
    int first = -1;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x)
        if (at(x, y)) {
          if (first < 0)
            first = y * w + x;
          else
            joins.join(first, y * w + x);
        }
    return first;
  };
  std::vector<PixelBox> rings;
  // A mark on a white pixel is read as a ring: the 5 by 5 box centred on it is joined into one
  // set.
  for (const DrawnDiagram::Mark& m : d.marks)
    if (inside(m.x, m.y) && is_white(d.image.pixel(m.x, m.y))) rings.push_back({m.x - 2, m.y - 2, m.x + 2, m.y + 2});
  for (const PixelBox& r : rings) join_box(r);

  std::map<std::string, int> net_of;  // a drawn terminal's pixel set
  int alone = 2 * n;
  // A terminal off the wire gets its own id from 2n up, forming a net of its own, and is reported;
  // a label noted twice keeps its last point.
  for (const DrawnTerminal& t : d.terminals) {
    if (at(t.x, t.y)) {
      // Later joins can make this root stale, which is why the nets are built with a fresh find.
      net_of[t.label] = joins.find(t.y * w + t.x);
    } else {
      net_of[t.label] = alone++;
      out.problems.push_back(gbk_to_utf8(t.label) + " ends on no wire at " + std::to_string(t.x) + "," +
                             std::to_string(t.y));
    }
  }
  for (size_t k = 0; k < d.floating_circles.size(); ++k) {
    const int circle = join_box(d.floating_circles[k]);
    const int number = static_cast<int>(k) + 1;
    // The circuit hangs from the first terminal drawn outside it that its
    // attachment lists: the one the drawer gives the number.
    int hung = -1;
    // Terminals are skipped once one is found, when number exceeds the attachment list, when no
    // floating place is noted for k, and when the terminal lies inside the circuit's own place.
    for (const DrawnTerminal& t : d.terminals) {
      if (hung >= 0 || number > floating_attachments.size() || k >= d.floating_places.size() ||
          d.floating_places[k].holds(t.x, t.y))
        continue;
      for (const std::string& a : floating_attachments[number].terminals)
        if (a == t.label && at(t.x, t.y)) hung = t.y * w + t.x;
    }
    // Without a wire pixel in the circle or a hanging terminal the circuit is reported and joined
    // to nothing.
    if (circle < 0 || hung < 0) {
      out.problems.push_back("floating circuit " + std::to_string(number) + " hangs from nothing drawn");
      continue;
    }
    // Each mark with this number must sit on wire in the hung terminal's set, unless it lies in a
    // ring box.
    for (const DrawnDiagram::Mark& m : d.marks)
      if (m.number == number && (!at(m.x, m.y) || joins.find(m.y * w + m.x) != joins.find(hung)) &&
          !std::any_of(rings.begin(), rings.end(), [&](const PixelBox& r) { return r.holds(m.x, m.y); }))
        out.problems.push_back("mark " + std::to_string(number) + " is not on the wire it names");
    // Joining the circle to the hung terminal puts the floating circuit's terminals into that net.
    joins.join(circle, hung);
  }
  std::map<int, std::vector<std::string>> nets;
  // Nets are keyed by current root; ids from 2n never enter joins and stand alone. Labels come in
  // map order within a net, nets in order of key.
  for (const auto& [label, net] : net_of) nets[net < 2 * n ? joins.find(net) : net].push_back(label);
  for (auto& [id, labels] : nets) out.nets.push_back(std::move(labels));

  // Wire ends: a pixel with at most one wire neighbour that touches no
  // symbol, mark or circle and is no element's open terminal.
  auto near_symbol = [&](int x, int y) {
    // Only the four direct neighbours count: an end touching a symbol box is where a lead enters
    // the symbol.
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (inside(x + dx, y + dy) && masked[(y + dy) * w + x + dx]) return true;
    return false;
  };
  auto in_any = [](const std::vector<PixelBox>& boxes, int x, int y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return b.holds(x, y); });
  };
  // A lead to nowhere shows a terminal that is wired to nothing else.
  std::map<int, int> terminals_on;
  // Counts drawn terminals per set; the lookups below add zero for sets with none.
  for (const DrawnTerminal& t : d.terminals)
    if (at(t.x, t.y)) ++terminals_on[joins.find(t.y * w + t.x)];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!wire[y * w + x]) continue;
      // Wire among the four neighbours: 0 for an isolated pixel, 1 at a line's end.
      const int arms = at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1);
      if (arms > 1 || near_symbol(x, y)) continue;
      // A dangling lead whose set holds exactly one terminal is that terminal's unwired lead, not
      // a loose end.
      if (terminals_on[joins.find(y * w + x)] == 1) continue;
      // Free end areas, ring boxes, floating circles, mark points and element end points all
      // excuse an end.
      if (in_any(d.free_end_areas, x, y) || in_any(rings, x, y) || in_any(d.floating_circles, x, y)) continue;
      bool on_mark = false;
      for (const DrawnDiagram::Mark& m : d.marks) on_mark = on_mark || (m.x == x && m.y == y);
      if (on_mark || std::find(d.element_ends.begin(), d.element_ends.end(), std::pair{x, y}) != d.element_ends.end())
        continue;
      out.loose_ends.push_back({x, y});
    }
  return out;
}

// Builds the document's nets in drawn labels: it joins terminals through wires or junctions, keeps
// only nets the source reaches, and renames or drops three-terminal marks by usage.
std::vector<std::vector<std::string>> document_circuit(const CircuitDocument& doc, int source,
                                                       const List<ThreeTerminalUsageRecord>& usage) {
  // A rheostat's or double-throw switch's halves: both ends of the slider
  // bar are one terminal.
  auto marked = [](std::string t) {
    // The four-byte half suffix is replaced by one whole-element mark, so a stem ending in 左∨ and
    // one ending in 右∧ both become the stem plus ◎, one terminal.
    for (auto [from, to] : {std::pair{"左∧", "○"}, {"左∨", "◎"}, {"右∧", "◎"}, {"右∨", "●"}})
      if (t.ends_with(from)) return t.substr(0, t.size() - 4) + to;
    return t;
  };
  std::map<std::string, int> id;
  std::vector<std::string> label;
  auto terminal = [&](const std::string& t) {
    // Interns the rewritten label: first sight appends it to label with the next id, so label[id]
    // is its name.
    const auto [it, added] = id.try_emplace(marked(t), static_cast<int>(label.size()));
    if (added) label.push_back(it->first);
    return it->second;
  };
  std::vector<std::pair<int, int>> links;
  if (source == lab_document) {
    for (const WireRecord& wr : doc.wires)
      if (!wr.end_a.empty() && !wr.end_b.empty()) links.push_back({terminal(wr.end_a), terminal(wr.end_b)});
  } else {
    // A junction is one point with its terminals; a wire joins every
    // junction that lists it.
    std::map<int, int> wire_point;
    // Junctions are numbered from 1; each becomes a pseudo label starting with byte 1, which later
    // loops skip.
    for (int k = 1; k <= doc.junctions.size(); ++k) {
      const JunctionRecord& j = doc.junctions[k];
      const int point = terminal("\x01junction" + std::to_string(k));
      for (const std::string& t : j.terminals) links.push_back({point, terminal(t)});
      for (const List<int>* list : {&j.wires_a, &j.wires_b})
        for (int number : *list) {
          // The first junction listing a wire number is remembered and each later one is linked to
          // it, so every junction of one wire joins.
          const auto [it, added] = wire_point.try_emplace(number, point);
          if (!added) links.push_back({it->second, point});
        }
    }
  }
  Joins joins(label.size());
  for (auto [a, b] : links) joins.join(a, b);
  // What the source reaches, through wires and through elements.
  std::set<std::string> reached{"电源1"};
  std::set<int> kept;
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < label.size(); ++i) {
      const int net = joins.find(static_cast<int>(i));
      if (kept.count(net) || label[i][0] == '\x01' || !reached.count(element_of(label[i]))) continue;
      kept.insert(net);
      grew = true;
      for (size_t j = 0; j < label.size(); ++j)
        if (label[j][0] != '\x01' && joins.find(static_cast<int>(j)) == net) reached.insert(element_of(label[j]));
    }
  }
  // A three-terminal element wired as two terminals is drawn with "∧" and
  // "∨"; a terminal its wiring makes redundant is not drawn.
  auto drawn_label = [&](const std::string& t) -> std::string {
    const std::string name = element_of(t), mark = t.substr(t.size() - 2);
    // Only the first record with this name and non-zero usage applies; if no row matches it the
    // terminal is dropped.
    for (const ThreeTerminalUsageRecord& u : usage) {
      if (u.name != name || u.usage == 0) continue;
      struct Row {
        int usage, a, b;
        const char *l, *m, *r;
      };
      static const Row rows[] = {{1, -1, -1, "∧", "", ""},  {2, 1, -1, "∧", "", "∨"}, {2, 0, -1, "∨", "", "∧"},
                                 {3, -1, -1, "∧", "∨", ""}, {4, 1, -1, "∧", "", "∨"}, {4, 0, -1, "", "", "∧"},
                                 {5, -1, 1, "∨", "∧", ""},  {5, -1, 0, "", "∧", "∨"}, {6, -1, -1, "", "∧", ""}};
      for (const Row& row : rows)
        if (row.usage == u.usage && (row.a < 0 || row.a == u.usage_a) && (row.b < 0 || row.b == u.usage_b)) {
          // A mark other than ○, ◎ or ● maps to an empty string, dropping the terminal.
          const char* to = mark == "○" ? row.l : mark == "◎" ? row.m : mark == "●" ? row.r : "";
          return *to ? name + to : std::string();
        }
      return {};
    }
    return t;
  };
  std::map<int, std::vector<std::string>> nets;
  for (size_t i = 0; i < label.size(); ++i) {
    const int net = joins.find(static_cast<int>(i));
    // Only kept nets count; junction labels and labels containing the given text are left out.
    if (!kept.count(net) || label[i][0] == '\x01' || gbk_contains(label[i], "接线柱")) continue;
    const std::string t = drawn_label(label[i]);
    // A net whose labels are all dropped yields no set.
    if (!t.empty()) nets[net].push_back(t);
  }
  std::vector<std::vector<std::string>> out;
  for (auto& [net, labels] : nets) out.push_back(std::move(labels));
  return out;
}

std::vector<std::string> compare_partitions(const std::vector<std::vector<std::string>>& drawn,
                                            const std::vector<std::vector<std::string>>& circuit) {
  std::vector<std::string> out;
  // A label listed in more than one set maps to the last one.
  std::map<std::string, int> in_drawing, in_circuit;
  for (size_t i = 0; i < drawn.size(); ++i)
    for (const std::string& t : drawn[i]) in_drawing[t] = static_cast<int>(i);
  for (size_t i = 0; i < circuit.size(); ++i)
    for (const std::string& t : circuit[i]) in_circuit[t] = static_cast<int>(i);
  // Each set of one side must fall within one set of the other.
  auto within = [&](const std::vector<std::vector<std::string>>& sets, const std::map<std::string, int>& other,
                    const char* what) {
    // Labels missing on the other side are skipped; each other label is checked against the set of
    // the first shared one, so drawn {A, B} against circuit {A}, {B} reports A and B joined only
    // in the drawing.
    for (const auto& set : sets) {
      const std::string* first = nullptr;
      for (const std::string& t : set) {
        auto it = other.find(t);
        if (it == other.end()) continue;
        if (first == nullptr)
          first = &t;
        else if (other.at(*first) != it->second)
          out.push_back(gbk_to_utf8(*first) + " and " + gbk_to_utf8(t) + " are joined only in " + what);
      }
    }
  };
  within(drawn, in_circuit, "the drawing");
  within(circuit, in_drawing, "the circuit");
  // Only circuit sets of two or more labels must be drawn; a lone terminal missing from the
  // drawing is not reported.
  for (const auto& set : circuit)
    if (set.size() > 1)
      for (const std::string& t : set)
        if (!in_drawing.count(t)) out.push_back(gbk_to_utf8(t) + " is not drawn");
  return out;
}

PixelVerdict check_pixels(const CircuitDocument& doc, int source, const DiagramBuild& build, int direction,
                          const std::function<void(DrawnDiagram&)>& tamper) {
  PixelVerdict v;
  DrawnDiagram d;
  // An unbuilt or undrawn diagram returns the verdict before drawn is set.
  if (build.result != diagram_drawn || !draw_for_readback(build, source, direction, d)) return v;
  v.drawn = true;
  // tamper can change the notes or image before reading back, so a test can see that the read back
  // catches the change.
  if (tamper) tamper(d);
  ReadBack r = read_back(d, build.floating_attachments);
  v.differences = compare_partitions(r.nets, document_circuit(doc, source, build.three_terminal_usage));
  // Partition differences come first, then the read back's own problems.
  v.differences.insert(v.differences.end(), r.problems.begin(), r.problems.end());
  v.loose_ends = std::move(r.loose_ends);
  return v;
}

// Prints the square of side 2*reach+1 around cx, cy, each row led by its y and a tab: space off
// the image, = masked, . white, + grey, # wire; masking wins over colour, as in read_back.
std::string pixels_around(const DrawnDiagram& d, int cx, int cy, int reach) {
  std::string out;
  for (int y = cy - reach; y <= cy + reach; ++y) {
    out += std::to_string(y) + "\t";
    for (int x = cx - reach; x <= cx + reach; ++x) {
      if (!d.image.valid(x, y)) {
        out += ' ';
        continue;
      }
      const QRgb c = d.image.pixel(x, y);
      const bool masked =
          std::any_of(d.symbols.begin(), d.symbols.end(), [&](const PixelBox& b) { return b.holds(x, y); });
      out += masked ? '=' : is_white(c) ? '.' : is_grey(c) ? '+' : '#';
    }
    out += '\n';
  }
  return out;
}

// Saves a copy with each inclusive symbol box tinted, hence the +1 sizes; the painter is ended
// before the image is saved.
void save_readback_picture(const DrawnDiagram& d, const std::string& path) {
  QImage image = d.image.copy();
  QPainter p(&image);
  for (const PixelBox& b : d.symbols)
    p.fillRect(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1, QColor(255, 230, 200, 160));
  p.end();
  image.save(QString::fromStdString(path));
}

}  // namespace ohm::test
