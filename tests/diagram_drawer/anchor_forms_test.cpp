// The forms of the three-terminal rows: a drawing derived as the mirror of
// the other side's, the slider-down reflection, a drawing written out as a
// worked instance, and a row drawn as another row's steps with the sides
// exchanged; and what the reader rejects among them.
#include <gtest/gtest.h>

#include "diagram/drawer/layout_table.h"

namespace ohm {
namespace {

// The table text is UTF-8; these literals would otherwise become GBK.
#define ARROW "\xE2\x86\x92"
#define MINUS "\xE2\x88\x92"
#define PLACES "\xE2\x87\x92"
#define LEAD_UP "lead\xE2\x86\x91"
#define LEFT "\"\xE5\xB7\xA6\""
#define RIGHT "\"\xE5\x8F\xB3\""
#define ROW_A "\xE2\x94\xBE"
#define ROW_B "\xE2\x95\x86"

const std::string base_row = "**" ROW_A
                             "** \xE2\x80\x94 a test anchor with an element.\n"
                             "Members: m1 three-terminal; m2 two-terminal.\n"
                             "Fits: wU = w1 + w2 + 0.5, hU = 0.375 + h2 + h1.\n"
                             "Always first: pen width 0; H(x " ARROW " x+uW/4, y+H/2); H(x+W " ARROW " x+W" MINUS
                             "uW/4, y+H/2).\n"
                             "Slider up, side " LEFT
                             ":\n"
                             "1. m2 " PLACES
                             " (x+uW/4, y+3uH/8, W2, H2).\n"
                             "2. m1 " PLACES " (x+uW/4+W2, y+3uH/8+H2, W1, H1), " LEAD_UP
                             ", side s.\n"
                             "3. V(x+W/2, y " ARROW
                             " y+uH/4).\n"
                             "4. dots (x+uW/4, y+H/2).\n"
                             "Slider up, side " RIGHT
                             ": mirror (m1 at the left).\n"
                             "Slider down: the reflection (same side).\n";

const LayoutVariant& variant(const LayoutRow& row, int lead, const std::string& side) {
  for (const LayoutVariant& v : row.variants)
    if (v.slider_lead_down == lead && v.side == side) return v;
  throw std::runtime_error("no such drawing");
}

std::vector<const LayoutStep*> places(const LayoutVariant& v) {
  std::vector<const LayoutStep*> out;
  for (const LayoutStep& s : v.steps)
    if (s.kind == LayoutStep::place) out.push_back(&s);
  return out;
}

TEST(AnchorForms, MirrorAndReflectionAreDerivedForEachSide) {
  const LayoutTable t = read_layout_table(base_row, "forms");
  ASSERT_TRUE(t.errors.empty()) << t.errors.front();
  ASSERT_EQ(t.rows.size(), 1u);
  const LayoutRow& row = t.rows[0];
  ASSERT_EQ(row.variants.size(), 4u);
  // The mirror flips the element and passes the anchor the side it was given.
  const auto right = places(variant(row, 0, "右"));
  ASSERT_EQ(right.size(), 2u);
  EXPECT_TRUE(right[0]->flip);
  EXPECT_FALSE(right[1]->flip);
  EXPECT_EQ(right[1]->side.kind, LayoutSide::given);
  EXPECT_FALSE(right[1]->side.opposite);
  // The reflection passes the anchor lead↓ and keeps everything else.
  for (std::string side : {"左", "右"}) {
    const auto down = places(variant(row, 1, side));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[1]->lead, 1);
    EXPECT_EQ(down[0]->lead, 0);
    EXPECT_TRUE(down[0]->reflected && down[1]->reflected);
    EXPECT_EQ(down[0]->flip, side == "右");
  }
}

TEST(AnchorForms, RowDrawnAsAnotherRowsStepsWithTheSidesExchanged) {
  const std::string text = base_row + "**" ROW_B "** \xE2\x80\x94 the element at the other end: " ROW_B
                                      " draws the steps of " ROW_A " for the other side.\n"
                                      "Members: m1 three-terminal; m2 two-terminal. Sizes: as " ROW_A
                                      ".\n"
                                      "Fits: wU = w1 + w2 + 0.5, hU = 0.375 + h2 + h1.\n";
  const LayoutTable t = read_layout_table(text, "forms");
  ASSERT_TRUE(t.errors.empty()) << t.errors.front();
  ASSERT_EQ(t.rows.size(), 2u);
  const LayoutRow& a = t.rows[0];
  const LayoutRow& b = t.rows[1];
  ASSERT_EQ(b.variants.size(), 4u);
  for (int lead : {0, 1})
    for (auto [side, other] : {std::pair<std::string, std::string>{"左", "右"}, {"右", "左"}}) {
      const auto from = places(variant(a, lead, other));
      const auto to = places(variant(b, lead, side));
      ASSERT_EQ(from.size(), to.size());
      for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(to[i]->member, from[i]->member);
        EXPECT_EQ(to[i]->flip, from[i]->member == 1 ? from[i]->flip : !from[i]->flip);
        EXPECT_EQ(to[i]->side.kind, from[i]->side.kind);
        EXPECT_EQ(to[i]->side.opposite, from[i]->side.opposite);
      }
    }
}

TEST(AnchorForms, WrittenOutReflectionIsKeptApartAndNotDrawn) {
  const std::string text = "**" ROW_A
                           "** \xE2\x80\x94 x\n"
                           "Members: m1 three-terminal.\n"
                           "Slider up, side " LEFT
                           ":\n"
                           "1. m1 " PLACES " (x, y+uH/4, W1, H1), " LEAD_UP
                           ", side s.\n"
                           "Slider down, side " LEFT
                           " (the reflection, written out):\n"
                           "1. m1 " PLACES " (x, y, W1, H1), lead\xE2\x86\x93, side s.\n";
  const LayoutTable t = read_layout_table(text, "forms");
  ASSERT_TRUE(t.errors.empty()) << t.errors.front();
  const LayoutRow& row = t.rows[0];
  EXPECT_EQ(row.examples.size(), 1u);
  ASSERT_EQ(row.variants.size(), 2u);
  EXPECT_TRUE(places(variant(row, 1, "左"))[0]->reflected);
}

TEST(AnchorForms, ReaderRejectsDerivationsItCannotMake) {
  const std::vector<std::string> bad = {
      // A drawing named after its heading in no known way.
      "**" ROW_A "** \xE2\x80\x94 x\nMembers: m1 three-terminal.\nSlider up, side " RIGHT ": sideways.\n",
      // A mirror of a drawing the row does not have.
      "**" ROW_A "** \xE2\x80\x94 x\nMembers: m1 three-terminal.\nSlider up, side " RIGHT ": mirror.\n",
      // The steps of a row not read before.
      "**" ROW_B "** \xE2\x80\x94 x: " ROW_B " draws the steps of " ROW_A
      " for the other side.\nMembers: m1 three-terminal.\n",
      // Sizes of a row this one does not draw.
      "**" ROW_B "** \xE2\x80\x94 x\nMembers: m1 three-terminal. Sizes: as " ROW_A ".\n",
  };
  for (const std::string& text : bad) {
    const LayoutTable t = read_layout_table(text, "bad.table");
    EXPECT_FALSE(t.errors.empty()) << text;
    if (!t.errors.empty()) {
      EXPECT_EQ(t.errors[0].rfind("bad.table:", 0), 0u) << t.errors[0];
    }
  }
}

}  // namespace
}  // namespace ohm
