// The shared step helpers of every layout.
#include "diagram/drawer/layout_steps.h"

#include "circuit/nodes.h"

namespace ohm {

// X and Y are truncated by pixel before drawing, while w and h pass on unchanged; the surface,
// context, attachment list and mark layout always come from the call.
void place_member(LayoutCall& call, std::string_view member, double X, double Y, double w, double h,
                  int slider_lead_down, std::string_view side) {
  draw_diagram_element(call.surface, call.context, call.attachments, member, pixel(X), pixel(Y), w, h,
                       call.attachment_mark_layout, slider_lead_down, side);
}

void hline(LayoutCall& call, double x1, double x2, double y) {
  diagram_hline(call.surface, pixel(x1), pixel(x2), pixel(y));
}

void vline(LayoutCall& call, double x, double y1, double y2) {
  diagram_vline(call.surface, pixel(x), pixel(y1), pixel(y2));
}

void dots(LayoutCall& call, std::initializer_list<std::pair<double, double>> points) {
  // The pen ends at width 0, not at its earlier width, whatever was set before the run.
  call.surface.set_pen_width(5);
  for (const auto& [px, py] : points) diagram_dot(call.surface, pixel(px), pixel(py));
  call.surface.set_pen_width(0);
}

double member_width(const LayoutCall& call, int k) {
  // Without a pseudo-component list in the context, sizes are looked up in this static empty list,
  // so the reference below never dangles.
  static const List<PseudoComponentRecord> none;
  const auto& list = call.context.pseudo_components ? *call.context.pseudo_components : none;
  // For example, uW 40 and a member two units wide give 80.
  return call.uW * pseudo_width(call.members[k], list);
}

double member_height(const LayoutCall& call, int k) {
  static const List<PseudoComponentRecord> none;
  const auto& list = call.context.pseudo_components ? *call.context.pseudo_components : none;
  return call.uH * pseudo_height(call.members[k], list);
}

bool is_up(const LayoutCall& call) { return call.orientation == "∧"; }
bool is_down(const LayoutCall& call) { return call.orientation == "∨"; }

}  // namespace ohm
