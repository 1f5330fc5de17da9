// The frame of a diagram as the headless layout answers it: the case, the
// sizes and the drawing steps for a set of small reduced circuits, step
// for step.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "diagram/layout/diagram_layout.h"

namespace ohm {

std::ostream& operator<<(std::ostream& out, const DiagramStep& s) {
  switch (s.kind) {
    case DiagramStepKind::element:
      return out << "element " << s.label.size() << "B (" << s.x << ", " << s.y << ", " << s.width << ", " << s.height
                 << ") mark " << s.attachment_mark_layout;
    case DiagramStepKind::pen_width: return out << "pen width " << s.value;
    case DiagramStepKind::text_colour: return out << "text colour " << s.value;
    case DiagramStepKind::line: return out << "line " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    case DiagramStepKind::ellipse: return out << "ellipse " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    case DiagramStepKind::text: return out << "text " << s.label.size() << "B at " << s.x1 << "," << s.y1;
  }
  return out;
}

namespace {

NodeRecord node(std::initializer_list<const char*> labels) {
  NodeRecord n;
  for (const char* l : labels) n.terminals.push_back(l);
  return n;
}

// Record 1 is the pseudo-source; the others get their sizes.
List<PseudoComponentRecord> records(std::initializer_list<std::pair<double, double>> sizes) {
  List<PseudoComponentRecord> list;
  list.push_back({"拟电源1", "*", {}, {}, 0, 1, 1});
  int k = 1;
  for (auto [w, h] : sizes) list.push_back({"拟组件" + std::to_string(++k), "-", {}, {}, 0, w, h});
  return list;
}

List<FloatingCircuitRecord> floating(std::initializer_list<FloatingCircuitRecord> circuits) {
  List<FloatingCircuitRecord> list;
  for (const FloatingCircuitRecord& f : circuits) list.push_back(f);
  return list;
}

DiagramStep element(const std::string& label, double x, double y, double w, double h, int mark = -1) {
  DiagramStep s;
  s.label = label;
  s.x = x, s.y = y, s.width = w, s.height = h;
  s.attachment_mark_layout = mark;
  return s;
}
DiagramStep setting(DiagramStepKind kind, int value) {
  DiagramStep s;
  s.kind = kind;
  s.value = value;
  return s;
}
DiagramStep shape(DiagramStepKind kind, int x1, int y1, int x2, int y2) {
  DiagramStep s;
  s.kind = kind;
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  return s;
}
DiagramStep line(int x1, int y1, int x2, int y2) { return shape(DiagramStepKind::line, x1, y1, x2, y2); }
DiagramStep text(const std::string& t, int x, int y) {
  DiagramStep s;
  s.kind = DiagramStepKind::text;
  s.label = t;
  s.x1 = x, s.y1 = y;
  return s;
}
const DiagramStep pen0 = setting(DiagramStepKind::pen_width, 0);
const DiagramStep black_text = setting(DiagramStepKind::text_colour, 0);

struct Layout {
  NodeList nodes;
  List<PseudoComponentRecord> pseudo = records({});
  List<FloatingCircuitRecord> numbered;
  int direction = 0;
  int extra = 7;  // frame_height_extra
  DiagramLayout run() const { return layout_diagram({nodes, pseudo, numbered, direction, 96, 56, extra}); }
};

NodeList main_loop(const char* a, const char* b) {
  NodeList nodes;
  nodes.push_back(node({"拟电源1∧", a}));
  nodes.push_back(node({b, "拟电源1∨"}));
  return nodes;
}

void expect_steps(const DiagramLayout& got, std::initializer_list<DiagramStep> expected) {
  ASSERT_EQ(got.steps.size(), static_cast<int>(expected.size()));
  int k = 1;
  for (const DiagramStep& s : expected) {
    EXPECT_EQ(got.steps[k], s) << "step " << k << ": got " << got.steps[k] << ", expected " << s;
    ++k;
  }
}

TEST(DiagramLayout, SmallestDiagram) {
  Layout in;
  in.nodes = main_loop("电阻1∧", "电阻1∨");
  const DiagramLayout out = in.run();
  EXPECT_EQ(out.kind, DiagramCase::main);
  EXPECT_TRUE(out.resize);
  EXPECT_EQ(out.canvas_width, 348);
  EXPECT_EQ(out.canvas_height, 200 + 7);
  EXPECT_EQ(out.window_width, 363);
  EXPECT_EQ(out.window_height, 277 + 7);
  expect_steps(out, {element("电阻1∧", 30, 30, 288, 56), pen0, line(30, 58, 30, 134), line(318, 58, 318, 134),
                     element("拟电源1∧", 30, 106, 288, 56)});
}

TEST(DiagramLayout, MainStructureWithTwoFloatingCircuits) {
  Layout in;
  in.nodes = main_loop("拟组件2∧", "拟组件2∨");
  in.pseudo = records({{3, 2}});
  in.numbered = floating({{"电灯1∧", 1, 1}, {"拟组件3∨", 2, 1}});
  in.extra = 0;
  const DiagramLayout out = in.run();
  EXPECT_EQ(out.canvas_width, 348);
  EXPECT_EQ(out.canvas_height, 390);
  expect_steps(out, {element("拟组件2∧", 30, 30, 288, 112), pen0, line(30, 86, 30, 190), line(318, 86, 318, 190),
                     element("拟电源1∧", 30, 162, 288, 56), black_text, text("相关编号游离电路：", 30, 207),
                     text("1", 30, 249), pen0, shape(DiagramStepKind::ellipse, 36, 253, 41, 258),
                     element("电灯1∧", 40, 227, 96, 56), text("2", 30, 320), pen0,
                     shape(DiagramStepKind::ellipse, 36, 324, 41, 329), element("拟组件3∨", 40, 298, 192, 56)});
}

// The widest of the main structure and the floating circuits sets the width;
// a floating width within 1e-7 of the main one leaves the main one in force.
TEST(DiagramLayout, WidthFromTheWidestWithTolerance) {
  const struct {
    double main_width, floating_width;
    int canvas_width;
  } cases[] = {
      {2, 4, 444},
      {4 - 1e-9, 4 + 5e-8, 443},  // within the tolerance: 443.9999999 stays 443
      {4 - 1e-9, 4 + 2e-7, 444},  // beyond it
      {5, 1, 540},
  };
  for (const auto& c : cases) {
    Layout in;
    in.nodes = main_loop("拟组件2∧", "拟组件2∨");
    in.pseudo = records({{c.main_width, 1}});
    in.numbered = floating({{"电灯1∧", c.floating_width, 1}});
    EXPECT_EQ(in.run().canvas_width, c.canvas_width) << c.main_width << " " << c.floating_width;
  }
}

// Two nodes of which one does not hold exactly two labels: nothing drawn and
// nothing resized.
TEST(DiagramLayout, BlankWhenANodeIsNotAPair) {
  for (int which = 1; which <= 2; ++which) {
    Layout in;
    in.nodes = main_loop("电阻1∧", "电阻1∨");
    in.nodes[which].terminals.push_back("电灯1∧");
    const DiagramLayout out = in.run();
    EXPECT_EQ(out.kind, DiagramCase::blank);
    EXPECT_FALSE(out.resize);
    EXPECT_TRUE(out.steps.empty());
  }
}

TEST(DiagramLayout, SourceAlone) {
  Layout closed;
  closed.nodes.push_back(node({"拟电源1∧", "拟电源1∨"}));
  DiagramLayout out = closed.run();
  EXPECT_EQ(out.kind, DiagramCase::source_closed);
  EXPECT_EQ(out.canvas_width, 348);
  EXPECT_EQ(out.canvas_height, 207);
  expect_steps(out, {element("拟电源1∧", 30, 30, 288, 56, 0), pen0, line(30, 58, 30, 78), line(318, 78, 318, 58),
                     line(30, 78, 318, 78)});

  Layout open;
  open.nodes.push_back(node({"拟电源1∧", "拟电源1∨", "电阻1∧"}));
  out = open.run();
  EXPECT_EQ(out.kind, DiagramCase::source_open);
  expect_steps(out, {element("拟电源1∧", 30, 30, 288, 56, 1)});

  // A source without wires leaves no node at all.
  out = Layout{}.run();
  EXPECT_EQ(out.kind, DiagramCase::source_open);
  EXPECT_EQ(out.canvas_width, 348);
  EXPECT_EQ(out.canvas_height, 207);
  expect_steps(out, {element("拟电源1∧", 30, 30, 288, 56, 1)});

  // A terminal of the source alone in its node (an empty node before it is
  // passed over): drawn alone even with two nodes.
  Layout hanging;
  hanging.nodes.push_back(NodeRecord{});
  hanging.nodes.push_back(node({"拟电源1∨"}));
  EXPECT_EQ(hanging.run().kind, DiagramCase::source_open);
}

// The source alone with floating circuits: the caption at 95, the first at
// 115, and a bottom margin of 60.
TEST(DiagramLayout, SourceAloneWithFloatingCircuits) {
  Layout in;
  in.numbered = floating({{"拟组件2∧", 3, 2}, {"电灯1∨", 1, 1}});
  in.extra = 0;
  const DiagramLayout out = in.run();
  EXPECT_EQ(out.canvas_width, 348);              // 3 x 96 + 60
  EXPECT_EQ(out.canvas_height, 4 * 56 + 30 + 60);  // (3 + 1) x 56 + 2 x 15 + 60
  expect_steps(out, {element("拟电源1∧", 30, 30, 288, 56, 1), black_text, text("相关编号游离电路：", 30, 95),
                     text("1", 30, 165), pen0, shape(DiagramStepKind::ellipse, 36, 169, 41, 174),
                     element("拟组件2∧", 40, 115, 288, 112), text("2", 30, 264), pen0,
                     shape(DiagramStepKind::ellipse, 36, 268, 41, 273), element("电灯1∨", 40, 242, 96, 56)});
}

// "右侧" lays the structure out beneath its label at "拟电源1∨", the source
// also as "拟电源1∨", sizes unchanged; any other direction draws no source.
TEST(DiagramLayout, SourceDirection) {
  Layout in;
  in.nodes = main_loop("拟组件2∧", "拟组件2∨");
  in.pseudo = records({{3, 2}});
  const DiagramLayout left = in.run();
  in.direction = 1;
  const DiagramLayout right = in.run();
  EXPECT_EQ(right.canvas_width, left.canvas_width);
  EXPECT_EQ(right.canvas_height, left.canvas_height);
  expect_steps(right, {element("拟组件2∨", 30, 30, 288, 112), pen0, line(30, 86, 30, 190), line(318, 86, 318, 190),
                       element("拟电源1∨", 30, 162, 288, 56)});
  in.direction = 2;
  expect_steps(in.run(), {element("", 30, 30, 288, 56), pen0, line(30, 58, 30, 134), line(318, 58, 318, 134)});
}

// The canvas's pixels are bounded: a chain of 400 units fits, a ladder that
// reduces to 299.5 x 200 units and a record of 1,000 x 1,000 do not.
TEST(DiagramLayout, CanvasBeyondTheBoundIsRefused) {
  const struct {
    double width, height;
    bool fits;
    int canvas_width, canvas_height;
  } cases[] = {
      {400, 1, true, 38460, 200},
      {299.5, 200, false, 28812, 11336},
      {1000, 1000, false, 0, 0},
      {1e300, 1e300, false, 0, 0},
  };
  for (const auto& c : cases) {
    Layout in;
    in.nodes = main_loop("拟组件2∧", "拟组件2∨");
    in.pseudo = records({{c.width, c.height}});
    in.extra = 0;
    const DiagramLayout out = in.run();
    SCOPED_TRACE(c.width);
    if (c.fits) {
      EXPECT_EQ(out.kind, DiagramCase::main);
      EXPECT_EQ(out.canvas_width, c.canvas_width);
      EXPECT_EQ(out.canvas_height, c.canvas_height);
    } else {
      EXPECT_EQ(out.kind, DiagramCase::too_large);
      EXPECT_FALSE(out.resize);
      EXPECT_TRUE(out.steps.empty());
    }
  }
  // Floating circuits count too.
  Layout in;
  in.numbered = floating({{"拟组件2∧", 2000, 1}, {"拟组件3∧", 1, 2000}});
  EXPECT_EQ(in.run().kind, DiagramCase::too_large);
}

// The build refuses at the first record that too_large_to_draw calls too
// large, so no such record may fit a canvas, whether drawn as the main
// element or as a floating circuit beside the source alone: sizes on
// either side of the bound, wide, square and tall.
TEST(DiagramLayout, NoRecordTooLargeToDrawFitsACanvas) {
  int refused = 0, drawn = 0;
  for (const double height : {1.0, 2.25, 150.0, 1500.0, 20000.0})
    for (double width = 1; width < 1e6; width *= 1.01) {
      if (!too_large_to_draw(width, height)) continue;
      Layout main;
      main.nodes = main_loop("拟组件2∧", "拟组件2∨");
      main.pseudo = records({{width, height}});
      Layout hanging;
      hanging.numbered = floating({{"拟组件2∧", width, height}});
      for (Layout* in : {&main, &hanging})
        for (const int extra : {-40, 0, 60}) {
          in->extra = extra;
          EXPECT_EQ(in->run().kind, DiagramCase::too_large) << width << " by " << height << ", frame " << extra;
        }
      ++refused;
      // The bound is close: a tall record a twentieth narrower than the
      // first one past it is drawn.
      if (height >= 150 && height < 20000 && !too_large_to_draw(width / 1.01, height)) {
        main.pseudo = records({{width * 0.95, height}});
        main.extra = 0;
        drawn += main.run().kind == DiagramCase::main ? 1 : 0;
      }
    }
  EXPECT_GT(refused, 100);
  EXPECT_EQ(drawn, 2);
}

}  // namespace
}  // namespace ohm
