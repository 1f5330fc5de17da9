// What lies under the mouse on the lab canvas: a component's body, an
// arrow, an annotation, a multimeter probe's body, a terminal; and which
// wires end on a terminal or a component. Lookups only; nothing changes.
#pragma once
#include <string>
#include <string_view>

#include "model/lab_state.h"
#include "model/records.h"

namespace ohm {

// The multimeter's probe tips as terminals.
inline constexpr const char* probe1_terminal = "多用表1∧";
inline constexpr const char* probe2_terminal = "多用表1∨";
inline constexpr const char* multimeter_name = "多用表1";

// 1 when (x, y) lies in the box of the component (bounds inclusive).
int hit_component(const ComponentRecord& c, int x, int y);
int hit_component(const List<ComponentRecord>& components, int i, int x, int y);

// 1-based index of the first arrow with a sample of its shaft within 10 px,
// 0 none. `offset_x`, `offset_y` are added to the stored starts (0 in the
// lab; the board passes its grid origin).
int hit_arrow(const List<ArrowRecord>& arrows, int x, int y, int offset_x = 0, int offset_y = 0);

// 1-based index of the uppermost annotation with the point strictly inside
// its box, 0 none; the offset as for hit_arrow.
int hit_annotation(const List<AnnotationRecord>& annotations, int x, int y, int offset_x = 0, int offset_y = 0);

// 1 on probe 1's body, else 2 on probe 2's, else 0.
int hit_multimeter_probe(const ComponentRecord& multimeter, int x, int y);

// A terminal of a component under a point.
struct TerminalHit {
  std::string id;  // the component's name followed by the terminal's mark
  int x = 0, y = 0;  // the anchor, canvas pixels
  int range = 0;     // dual-range meters: 1 small, 2 large, 0 the common terminal
};

// 1 and the hit when (x, y) lies on a terminal of the component, else 0 with
// `hit` unchanged.
int hit_component_terminal(const ComponentRecord& c, int x, int y, TerminalHit& hit);
int hit_component_terminal(const List<ComponentRecord>& components, int i, int x, int y, TerminalHit& hit);

// Every terminal the table gives the component for its state, in table
// order, with its anchor (for tools that lay wires out by program).
struct TerminalAnchor {
  std::string id;
  int x = 0, y = 0;
  int range = 0;
};
List<TerminalAnchor> component_terminal_anchors(const ComponentRecord& c);

// First and last point of a non-empty list.
struct WireEnds {
  int first_x = 0, first_y = 0, last_x = 0, last_y = 0;
};
WireEnds wire_end_points(const List<PointRecord>& points);

// No component, wire, arrow or annotation.
int lab_is_empty(const CircuitDocument& lab);

// A point-less wire ending on a probe tip is a probe contact.
bool is_probe_contact(const WireRecord& w);
bool is_probe_terminal(std::string_view id);

// The wires at a terminal (or of a component): attached at their far end
// and starting there; ending there; free at their far end (or both ends on
// the component). Probe contacts are left out.
void wires_at_terminal(const List<WireRecord>& wires, std::string_view terminal, List<AttachedWireRecord>& starting,
                       List<AttachedWireRecord>& ending, List<AttachedWireRecord>& loose);
void wires_of_component(const List<WireRecord>& wires, std::string_view name, List<AttachedWireRecord>& starting,
                        List<AttachedWireRecord>& ending, List<AttachedWireRecord>& loose);

// A double taken to an int by the floor after the integer-part rule (a
// fractional part beyond 0.999999999999 first rounds outwards), saturating.
int floor_int(double value);

}  // namespace ohm
