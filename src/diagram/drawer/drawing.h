// The simplified diagram's drawer: what it draws on, what it reads, and the
// small routines every layout shares. Headless: the window hands it a
// surface over its canvas, the tests a recorder.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/list.h"
#include "model/records.h"
#include "circuit/analysis_records.h"
#include "diagram/builder/diagram_records.h"

namespace ohm {


// One call of draw_diagram_element as the hooks see it.
struct ElementCall {
  std::string_view label;
  int x = 0;
  int y = 0;
  double width = 0;
  double height = 0;
  int attachment_mark_layout = 0;
  int slider_lead_down = 0;
  std::string_view side;
};

// Exactly the drawing the diagram needs. The hooks at the end do nothing on a
// canvas; the recorder keeps them so that tests can follow the drawing.
struct DiagramSurface {
  virtual ~DiagramSurface() = default;
  virtual void set_pen_width(int width) = 0;
  virtual void set_pen_colour(int colour) = 0;  // 0x00BBGGRR
  virtual void set_text_colour(int colour) = 0;
  virtual void set_font_face(std::string_view face) = 0;  // GBK
  virtual void set_font_size(int points) = 0;
  virtual void set_font_bold(bool bold) = 0;
  // A line with the current pen: its last point is not drawn.
  virtual void line(int x1, int y1, int x2, int y2) = 0;
  // In the box left..right-1, top..bottom-1, with the canvas's brush.
  virtual void ellipse(int left, int top, int right, int bottom) = 0;
  // Text with the top-left of its cell at (x, y), current font and colour.
  virtual void text(int x, int y, std::string_view gbk) = 0;
  // Symbol picture n (1..59) with its top-left at (x, y), white-keyed.
  virtual void picture(int n, int x, int y) = 0;
  // One black pixel where wires meet that none of their lines covers.
  virtual void join(int x, int y) = 0;

  virtual void element_begin(const ElementCall&) {}
  virtual void element_end(const ElementCall&) {}
  virtual void component_drawn(std::string_view /*label*/, std::string_view /*side*/, int /*slider_lead_down*/,
                               int /*cx*/, int /*cy*/) {}
  // Where the mark's stub or circle meets the lead.
  virtual void mark_drawn(int /*number*/, int /*x*/, int /*y*/) {}
};

struct DrawerLookup;

// Everything the drawer reads, filled by the window from the program-wide
// state or by a test directly.
struct DrawerContext {
  const List<ComponentRecord>* components = nullptr;
  const List<PseudoComponentRecord>* pseudo_components = nullptr;
  const List<ThreeTerminalUsageRecord>* three_terminal_usage = nullptr;
  int source_direction = 0;  // 0 source on the left, 1 on the right
  int diagram_source = 1;    // 1 the lab, 2 the schematic board
  // The lab multimeter's selector position; 0 when the lab holds none.
  int multimeter_position = 0;
  // The lists above indexed by name; optional. A drawing without one, or
  // with one made from other lists, indexes them itself once.
  const DrawerLookup* lookup = nullptr;
};

// A diagram names thousands of elements, each looked up in several lists:
// the first record of each name in the context's lists, and where each
// element's attachment labels stand, found once for a whole diagram rather
// than searched for every element. Holds on to the lists it was made from,
// which must outlive it unchanged, except that the drawer may empty an
// attachment's labels.
struct DrawerLookup {
  explicit DrawerLookup(const DrawerContext& context, const List<NodeRecord>* attachments = nullptr);

  // Whether it was made from these very lists.
  bool fits(const DrawerContext& context) const;
  bool fits(const DrawerContext& context, const List<NodeRecord>& attachments) const;

  // The first record of that name, or nullptr.
  const ComponentRecord* component(std::string_view name) const;
  const PseudoComponentRecord* pseudo_component(std::string_view name) const;
  const ThreeTerminalUsageRecord* usage(std::string_view name) const;
  // Where the attachment labels of an element stand, as (entry, label)
  // pairs in list order: those whose label is the name and a two-byte mark.
  const std::vector<std::pair<int, int>>* marks(std::string_view name) const;

 private:
  const List<ComponentRecord>* components_;
  const List<PseudoComponentRecord>* pseudo_components_;
  const List<ThreeTerminalUsageRecord>* three_terminal_usage_;
  const List<NodeRecord>* attachments_;
  // Keyed by the records' own names, which stay put while the lists do.
  std::unordered_map<std::string_view, int> component_at_, pseudo_at_, usage_at_;
  // The labels may be emptied during the drawing, so these keys are copies.
  std::unordered_map<std::string, std::vector<std::pair<int, int>>> marks_;
};

constexpr int grey_mark_colour = 0xC0C0C0;

// Lines under the pen the caller set; a dot is a zero-length line, a disc
// while the pen is 5 wide.
inline void diagram_hline(DiagramSurface& s, int x1, int x2, int y) { s.line(x1, y, x2, y); }
inline void diagram_vline(DiagramSurface& s, int x, int y1, int y2) { s.line(x, y1, x, y2); }
inline void diagram_dot(DiagramSurface& s, int x, int y) { s.line(x, y, x, y); }

// "左" and "右" swap; every other text gives the empty text.
std::string_view opposite_side(std::string_view side);

// Draws one terminal label into the rectangle (x, y, W, H): a plain
// component as symbol, leads and marks; a pseudo-component through its
// topology's layout. Marks empty their entry of `attachments`.
void draw_diagram_element(DiagramSurface& surface, const DrawerContext& context, List<NodeRecord>& attachments,
                          std::string_view label, int x, int y, double W, double H, int attachment_mark_layout = 0,
                          int slider_lead_down = 0, std::string_view side = {});

// The symbol picture and label of a plain component centred on (cx, cy).
void draw_component_symbol(DiagramSurface& surface, const DrawerContext& context, std::string_view element_label,
                           int cx, int cy, int slider_lead_down, std::string_view side);

// A label as its letters and a smaller number part from (x, y).
void draw_subscript_label(DiagramSurface& surface, std::string_view label, int label_is_ascii, int x, int y);

}  // namespace ohm
