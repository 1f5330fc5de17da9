// A small diagram world for the drawer's tests: components, pseudo-components
// and usage records built directly, drawn onto the recorder.
#pragma once
#include <string>
#include <vector>

#include "base/text.h"
#include "diagram/drawer/drawing.h"
#include "diagram/drawer/recorder.h"

namespace ohm::test {

// Holds the record lists and a DrawerContext that points at them; the tests index these lists from
// 1.
struct DrawerWorld {
  List<ComponentRecord> components;
  List<PseudoComponentRecord> pseudo;
  List<ThreeTerminalUsageRecord> usage;
  List<NodeRecord> attachments;
  DrawerContext context;
  DrawingRecorder recorder;

  // context keeps pointers to this object's own lists, which is why copying is deleted: a copy's
  // context would still point at the original's lists.
  DrawerWorld() { context_refresh(); }
  void context_refresh() {
    context.components = &components;
    context.pseudo_components = &pseudo;
    context.three_terminal_usage = &usage;
  }
  DrawerWorld(const DrawerWorld&) = delete;

  // label_is_ascii is derived from the label. The returned reference can be invalidated by the
  // next push_back.
  ComponentRecord& component(const std::string& name, const std::string& label, int state = 0) {
    ComponentRecord c;
    c.name = name;
    c.label = label;
    c.label_is_ascii = is_ascii_text(label) ? 1 : 0;
    c.state = state;
    components.push_back(c);
    return components.back();
  }
  // Pseudo-component N is named "拟组件N".
  std::string group(const std::string& topology, std::vector<std::string> members, double width, double height,
                    std::vector<std::string> sides = {}) {
    PseudoComponentRecord p;
    p.name = "拟组件" + std::to_string(pseudo.size() + 1);
    p.topology = topology;
    for (auto& m : members) p.members.push_back(m);
    for (auto& s : sides) p.sides.push_back(s);
    p.width = width;
    p.height = height;
    pseudo.push_back(p);
    return p.name;
  }
  void uses(const std::string& name, int usage, int a = 0, int b = 0) { this->usage.push_back({name, usage, a, b}); }
  void attach(std::vector<std::string> labels) {
    NodeRecord n;
    for (auto& l : labels) n.terminals.push_back(l);
    attachments.push_back(n);
  }
  // aml and sld are passed through unchanged as the last two numbers of draw_diagram_element, and
  // side as its side.
  void draw(const std::string& label, int x, int y, double W, double H, int aml = 0, int sld = 0,
            const std::string& side = {}) {
    draw_diagram_element(recorder, context, attachments, label, x, y, W, H, aml, sld, side);
  }

  std::vector<RecordedCall> of(RecordedCall::Kind kind) const {
    std::vector<RecordedCall> out;
    for (const auto& c : recorder.calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // Needs an exact match of both endpoints in order, so a reversed line does not count.
  bool has_line(int x1, int y1, int x2, int y2) const {
    for (const auto& c : recorder.calls)
      if (c.kind == RecordedCall::line && c.a == x1 && c.b == y1 && c.c == x2 && c.d == y2) return true;
    return false;
  }
  // The rectangles members were placed in, in drawing order, below the top call.
  struct Placed {
    std::string label;
    int x, y;
    double w, h;
    std::string side;
    int lead;
  };
  // Walks begin/end nesting and keeps a begin_element found at nesting level depth. Depth 1 gives
  // the members of a top-level draw. Depth 0 gives the top-level elements themselves, which is
  // what a row run directly places.
  std::vector<Placed> placed(int depth = 1) const {
    std::vector<Placed> out;
    int level = 0;
    for (const auto& c : recorder.calls) {
      if (c.kind == RecordedCall::begin_element) {
        if (level == depth) out.push_back({c.text, c.a, c.b, c.width, c.height, c.side, c.slider_lead_down});
        ++level;
      } else if (c.kind == RecordedCall::end_element) {
        --level;
      }
    }
    return out;
  }
  // The lines drawn by the top call itself, not by its members.
  std::vector<RecordedCall> own(RecordedCall::Kind kind) const {
    std::vector<RecordedCall> out;
    int level = 0;
    for (const auto& c : recorder.calls) {
      if (c.kind == RecordedCall::begin_element)
        ++level;
      else if (c.kind == RecordedCall::end_element)
        --level;
      else if (level == 1 && c.kind == kind)
        out.push_back(c);
    }
    return out;
  }
};

}  // namespace ohm::test
