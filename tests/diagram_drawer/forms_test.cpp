// The branch forms the layout rows are written in, each on a small row:
// conditions, named steps, "then steps A–B as in ∧", "mirror, except" with
// replaced steps, the choice of a three-terminal row's variant.
#include <gtest/gtest.h>

#include <array>

#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"

namespace ohm {
namespace {

using test::DrawerWorld;
using Line = std::array<int, 4>;

// Draws the first row of `text` for a pseudo-component of two stand-in
// members (sizes w1 × h1 and 1 × 1) and returns the row's own lines.
std::vector<Line> lines_of(const std::string& text, const std::string& mark, double w1 = 1, double h1 = 1, int lead = 0,
                           const std::string& side = "左", std::vector<std::string>* placed = nullptr) {
  // Errors are only expected, not asserted, so an unreadable row gives no lines instead of
  // stopping the test.
  const LayoutTable t = read_layout_table(text, "forms");
  EXPECT_TRUE(t.errors.empty()) << (t.errors.empty() ? "" : t.errors.front());
  if (t.rows.empty()) return {};
  DrawerWorld w;
  const std::string a = w.group("?", {}, w1, h1);
  const std::string b = w.group("?", {}, 1, 1);
  // The group is 3 × 2 units, so the frame is 288 × 112 at (0, 0), with uW 96 and uH 56. Member 1
  // is w1 × h1 and member 2 is 1 × 1.
  const std::string g = w.group("?", {a + "○", b + "∧"}, 3, 2, {side});
  LayoutCall call{w.recorder,
                  w.context,
                  w.attachments,
                  g + mark,
                  mark,
                  0,
                  0,
                  288,
                  112,
                  0,
                  lead,
                  side,
                  "?",
                  w.pseudo.back().members,
                  w.pseudo.back().sides,
                  3,
                  2};
  compute_frame(call);
  run_layout_row(call, t.rows[0]);
  std::vector<Line> out;
  for (const auto& c : w.recorder.calls)
    if (c.kind == RecordedCall::line) out.push_back({c.a, c.b, c.c, c.d});
  // Formats each top-level placement as label@x/side. For example, "拟组件1○@24/左" is m1 at uW/4 with
  // side "左".
  if (placed)
    for (const auto& p : w.placed(0))
      placed->push_back(p.label + std::string("@") + std::to_string(p.x) + "/" + p.side);
  return out;
}

// Q is the larger member width in pixels. The bracketed note after the sizes must be ignored by
// the reader.
const std::string head =
    "**\xCE\xB1** — a test row\n"
    "Members: m1 three-terminal; m2 two-terminal. Sizes: W1, Q = max(W1, W2) (a note)\n";

TEST(LayoutForms, ConditionWithOtherwise) {
  const std::string row = head +
                          "\xE2\x88\xA7:\n"
                          "1. If Q > uW: H(x \xE2\x86\x92 x+Q, y); otherwise V(x, y \xE2\x86\x92 y+Q).\n"
                          "2. If W1 \xE2\x89\xA5 uW: H(x \xE2\x86\x92 x+1, y+1).\n";
  // With w1 2, Q is 192 > 96, so a horizontal line is drawn. With w1 1, Q is 96, not greater, so a
  // vertical line of 96 is drawn. Step 2 runs in both cases because W1 ≥ uW holds at 96.
  EXPECT_EQ(lines_of(row, "∧", 2), (std::vector<Line>{{0, 0, 192, 0}, {0, 1, 1, 1}}));
  EXPECT_EQ(lines_of(row, "∧", 1), (std::vector<Line>{{0, 0, 0, 96}, {0, 1, 1, 1}}));
  // Within the tolerance a value is not greater.
  EXPECT_EQ(lines_of(row, "∧", 1 + 1e-10), (std::vector<Line>{{0, 0, 0, 96}, {0, 1, 1, 1}}));
}

TEST(LayoutForms, NamedStepsAndThenStepsAsInUp) {
  const std::string row = head +
                          "S1. H(x \xE2\x86\x92 x+10, y); V(x, y \xE2\x86\x92 y+10);\n"
                          "S1\xE2\x80\xB2. H(x+W \xE2\x86\x92 x+W\xE2\x88\x92"
                          "10, y);\n"
                          "\xE2\x88\xA7:\n"
                          "1. S1.\n"
                          "2. H(x \xE2\x86\x92 x+2, y+H).\n"
                          "3. H(x \xE2\x86\x92 x+3, y+H).\n"
                          "\xE2\x88\xA8: S1\xE2\x80\xB2, then steps 2\xE2\x80\x93"
                          "3 as in \xE2\x88\xA7.\n";
  // ∨ starts with S1′ in place of S1 and then repeats steps 2 and 3 of ∧. y+H is 112.
  EXPECT_EQ(lines_of(row, "∧"), (std::vector<Line>{{0, 0, 10, 0}, {0, 0, 0, 10}, {0, 112, 2, 112}, {0, 112, 3, 112}}));
  EXPECT_EQ(lines_of(row, "∨"), (std::vector<Line>{{288, 0, 278, 0}, {0, 112, 2, 112}, {0, 112, 3, 112}}));
}

TEST(LayoutForms, MirrorExceptReplacesNamedSteps) {
  const std::string row = head +
                          "\xE2\x88\xA7:\n"
                          "1. H(x \xE2\x86\x92 x+10, y).\n"
                          "2. m1 \xE2\x87\x92 (x+uW/4, y, W1, uH), side s1.\n"
                          "3. m2 \xE2\x87\x92 (x+uW/4+W1, y, W2, uH).\n"
                          "\xE2\x88\xA8: mirror, except the first wire:\n"
                          "- in place of the mirrored step 1: H(x+W \xE2\x86\x92 x+W\xE2\x88\x92"
                          "5, y+1);\n";
  std::vector<std::string> up, down;
  lines_of(row, "∧", 1, 1, 0, "左", &up);
  // Only the replacement line is drawn in ∨. The mirrored members are placed at 288 − 24 − 96 − 96
  // = 72 for flip(m2) and 288 − 24 − 96 = 168 for m1.
  EXPECT_EQ(lines_of(row, "∨", 1, 1, 0, "左", &down), (std::vector<Line>{{288, 1, 283, 1}}));
  ASSERT_EQ(down.size(), 2u);
  // The mirrored members, drawn from the left: flip(m2) first, then m1 with the opposite side.
  EXPECT_EQ(down[0], "拟组件2∨@72/");
  EXPECT_EQ(down[1], "拟组件1○@168/右");
  EXPECT_EQ(up[0], "拟组件1○@24/左");
}

TEST(LayoutForms, MirrorWithAStatedOrderAndCoordinate) {
  const std::string row = head +
                          "\xE2\x88\xA7:\n"
                          "1. H(x \xE2\x86\x92 x+10, y).\n"
                          "2. m1 \xE2\x87\x92 (x+uW/4, y, W1, uH), side s1.\n"
                          "3. m2 \xE2\x87\x92 (x+uW/4+W1, y, W2, uH).\n"
                          "\xE2\x88\xA8: mirror (m1 is drawn first; the wire ends at x+W).\n"
                          "- drawn in the order: m1, flip(m2).\n"
                          "- in place of the mirrored step 1: H(x+W\xE2\x88\x92"
                          "10 \xE2\x86\x92 x+W, y).\n";
  std::vector<std::string> down;
  EXPECT_EQ(lines_of(row, "∨", 1, 1, 0, "左", &down), (std::vector<Line>{{278, 0, 288, 0}}));
  ASSERT_EQ(down.size(), 2u);
  // The stated order puts m1 first at its mirrored x 168, and the replaced step draws toward x+W.
  EXPECT_EQ(down[0], "拟组件1○@168/右");
  EXPECT_EQ(down[1], "拟组件2∨@72/");
  // An order list that leaves out a member is a reader error.
  EXPECT_FALSE(read_layout_table(head + "\xE2\x88\xA7:\n1. m1 \xE2\x87\x92 (x, y, W1, uH).\n"
                                        "2. m2 \xE2\x87\x92 (x+W1, y, W2, uH).\n"
                                        "\xE2\x88\xA8: mirror.\n- drawn in the order: m1.\n",
                                 "forms")
                   .errors.empty());
}

TEST(LayoutForms, ThreeTerminalVariantsBySliderAndSide) {
  const std::string row = head +
                          "Slider up, side \"\xE5\xB7\xA6\":\n"
                          "1. H(x \xE2\x86\x92 x+1, y).\n"
                          "Slider up, side \"\xE5\x8F\xB3\":\n"
                          "1. H(x \xE2\x86\x92 x+2, y).\n"
                          "Slider down:\n"
                          "1. H(x \xE2\x86\x92 x+3, y).\n";
  // The variant is chosen by lead and side. Mark ◎ also selects a variant. Lead 1 takes "Slider
  // down" whatever the side, and lead 2 matches no variant.
  EXPECT_EQ(lines_of(row, "○", 1, 1, 0, "左"), (std::vector<Line>{{0, 0, 1, 0}}));
  EXPECT_EQ(lines_of(row, "◎", 1, 1, 0, "右"), (std::vector<Line>{{0, 0, 2, 0}}));
  EXPECT_EQ(lines_of(row, "○", 1, 1, 1, "右"), (std::vector<Line>{{0, 0, 3, 0}}));
  EXPECT_TRUE(lines_of(row, "○", 1, 1, 0, "").empty());  // no variant for no side
  EXPECT_TRUE(lines_of(row, "○", 1, 1, 1, "").empty());  // not even one written for either side
  EXPECT_TRUE(lines_of(row, "○", 1, 1, 2, "左").empty());
}

TEST(LayoutForms, WrittenOutDotRunsWithAConditionalDot) {
  const std::string row = head +
                          "\xE2\x88\xA7:\n"
                          "1. dots: if Q > uW, (x+1, y), otherwise (x+2, y); then (x+3, y) and (x+4, y).\n";
  for (auto [w1, first] : {std::pair{2.0, 1}, {1.0, 2}}) {
    const LayoutTable t = read_layout_table(row, "forms");
    ASSERT_TRUE(t.errors.empty()) << t.errors.front();
    DrawerWorld w;
    const std::string a = w.group("?", {}, w1, 1);
    const std::string b = w.group("?", {}, 1, 1);
    // Members are pushed straight onto the call with no group record. The sides list stays empty.
    LayoutCall call{w.recorder, w.context, w.attachments, "x∧", "∧", 0, 0, 288, 112, 0, 0, "", "?", {}, {}, 3, 2};
    call.members.push_back(a + "○");
    call.members.push_back(b + "∧");
    compute_frame(call);
    run_layout_row(call, t.rows[0]);
    std::vector<int> xs;
    for (const auto& c : w.recorder.calls) {
      // Every recorded call, not only lines, is checked for pen width 5, so a dot run draws
      // nothing else.
      EXPECT_EQ(c.pen_width, 5);
      xs.push_back(c.a);
    }
    EXPECT_EQ(xs, (std::vector<int>{first, 3, 4}));
    // One run means one change to width 5 and one back to 0.
    EXPECT_EQ(w.recorder.pen_width_changes, 2);  // one run
    EXPECT_EQ(w.recorder.pen_width, 0);
  }
}

TEST(LayoutForms, TheCallsOwnSideAndListedStepsWithANote) {
  const std::string row =
      "**\xCE\xB1** — a test row\n"
      "Members: m1 three-terminal; m2 two-terminal. Sizes: W1, Q = max(W1, W2), the wider of "
      "the two. The pen width is not set.\n"
      "\xE2\x88\xA7:\n"
      "1. m1 \xE2\x87\x92 (x, y, W1, uH), lead\xE2\x86\x93, side s.\n"
      "\xE2\x88\xA8 (not a mirror: m1 keeps its place):\n"
      "1. m1 \xE2\x87\x92 (x, y, W1, uH), side opp(s).\n";
  std::vector<std::string> up, down;
  lines_of(row, "∧", 1, 1, 0, "右", &up);
  lines_of(row, "∨", 1, 1, 0, "右", &down);
  ASSERT_EQ(up.size(), 1u);
  ASSERT_EQ(down.size(), 1u);
  // Side s is the call's own side, "右", and opp(s) turns it to "左" in ∨. m1 stays at x 0 in both
  // because ∨ here is not a mirror.
  EXPECT_EQ(up[0], "拟组件1○@0/右");
  EXPECT_EQ(down[0], "拟组件1○@0/左");
}

TEST(LayoutForms, DotsOfOneStepAreOneRun) {
  const std::string row = head +
                          "\xE2\x88\xA7:\n"
                          "1. dot(x, y); dot(x+1, y).\n"
                          "2. dot(x+2, y), dot(x+3, y).\n";
  const LayoutTable t = read_layout_table(row, "forms");
  ASSERT_TRUE(t.errors.empty());
  DrawerWorld w;
  w.group("?", {}, 1, 1);
  w.group("?", {}, 1, 1);
  LayoutCall call{w.recorder, w.context, w.attachments, "x∧", "∧", 0, 0, 288, 112, 0, 0, "", "?", {}, {}, 3, 2};
  call.members.push_back("拟组件1○");
  call.members.push_back("拟组件2∧");
  call.sides.push_back("左");
  compute_frame(call);
  run_layout_row(call, t.rows[0]);
  // Each step's two dots form one run, so two steps give two switches to 5 and two back to 0, four
  // changes in all.
  EXPECT_EQ(w.recorder.pen_width_changes, 4);
  EXPECT_EQ(w.recorder.pen_width, 0);
}

}  // namespace
}  // namespace ohm
