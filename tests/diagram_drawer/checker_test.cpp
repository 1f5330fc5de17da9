// The checker of the layout tables: every row of every table parses, places
// each member exactly once in each branch and variant, and keeps everything
// it draws inside its rectangle for members of random sizes. And the mirror
// a row derives equals the same mirror written out by hand.
#include <gtest/gtest.h>

#include <random>

#include "diagram/drawer/layout_table.h"
#include "diagram/drawer/layouts/layout_table_files.h"
#include "drawer_fixtures.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// Returns whether member k, counted from 1, is listed in the row's three_terminal numbers; the
// scan is linear and an empty list gives false.
bool is_three_terminal(const LayoutRow& row, int k) {
  for (int t : row.three_terminal)
    if (t == k) return true;
  return false;
}

// Members of the given sizes, drawn as nothing (an unknown topology), so that
// the recording holds the row's own drawing and its placements only.
void stand_in_members(DrawerWorld& w, const LayoutRow& row, const std::vector<std::pair<double, double>>& sizes,
                      PseudoComponentRecord& record) {
  // Each member is a "?" group, which draws nothing, of the given size; three-terminal members get
  // the "○" mark and the others "∧", so the row sees the member kinds it declares.
  for (int k = 1; k <= row.member_count; ++k) {
    const std::string name = w.group("?", {}, sizes[k - 1].first, sizes[k - 1].second);
    record.members.push_back(name + (is_three_terminal(row, k) ? "○" : "∧"));
  }
}

// One way to draw a row: mark is appended to the pseudo-component's name, lead goes in as the
// slider lead and side as the call's side.
struct Orientation {
  std::string mark;
  int lead;
  std::string side;
};

// A row with variants is tried with "○" for each variant and each of "左" and "右", skipping a side
// the variant excludes. A plain row is tried with each of ∧ and ∨ it supports, and with ∧ alone
// when it claims neither.
std::vector<Orientation> orientations(const LayoutRow& row) {
  if (!row.variants.empty()) {
    std::vector<Orientation> out;
    for (const LayoutVariant& v : row.variants)
      for (std::string side : {"左", "右"})
        if (v.side.empty() || v.side == side) out.push_back({"○", v.slider_lead_down, side});
    return out;
  }
  std::vector<Orientation> out;
  if (row.has_up) out.push_back({"∧", 0, ""});
  if (row.has_down) out.push_back({"∨", 0, ""});
  if (!row.has_up && !row.has_down) out.push_back({"∧", 0, ""});
  return out;
}

// Every built-in table must load without errors. Each row must name a known topology, have
// non-negative fits and at least one member, and be the row that find_layout_row returns for its
// symbol.
TEST(LayoutChecker, EveryRowParsesAndNamesAKnownTopology) {
  int rows = 0;
  for (const LayoutTable* t : built_in_layout_tables()) {
    // Reader errors are reported one by one rather than stopping at the first, so one run shows
    // every unreadable line.
    for (const std::string& e : t->errors) ADD_FAILURE() << e;
    for (const LayoutRow& r : t->rows) {
      ++rows;
      bool known = false;
      for (const std::string& s : topology_symbols()) known = known || s == r.symbol;
      EXPECT_TRUE(known) << gbk_to_utf8(r.symbol);
      EXPECT_GE(r.fit_width, 0) << gbk_to_utf8(r.symbol);
      EXPECT_GE(r.fit_height, 0) << gbk_to_utf8(r.symbol);
      EXPECT_GE(r.member_count, 1);
      // Returning a different row for this symbol means an earlier row has the same symbol, so the
      // check catches duplicates.
      EXPECT_EQ(find_layout_row(r.symbol), &r) << "one row per topology";
    }
  }
  // These counts pin the size of the tables and of the symbol list, so adding a row or a topology
  // means updating them.
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(topology_symbols().size(), 181u);
}

TEST(LayoutChecker, MembersOnceAndEverythingInsideTheRectangle) {
  // The seed is fixed so that a failing size combination repeats on every run.
  std::mt19937 random(2026);
  // Each member side is 8 to 32 eighths, so from 1.0 to 4.0 units in steps of 0.125.
  std::uniform_int_distribution<int> eighths(8, 32);
  for (const LayoutTable* t : built_in_layout_tables()) {
    for (const LayoutRow& row : t->rows) {
      for (int trial = 0; trial < 200; ++trial) {
        for (const Orientation& o : orientations(row)) {
          DrawerWorld w;
          std::vector<std::pair<double, double>> sizes;
          for (int k = 1; k <= row.member_count; ++k) sizes.push_back({eighths(random) / 8.0, eighths(random) / 8.0});
          PseudoComponentRecord record;
          stand_in_members(w, row, sizes, record);
          record.topology = row.symbol;
          // At least one side is always given; side 1 is "左" and any further side is "右".
          for (int s = 1; s <= std::max(row.sides_needed, 1); ++s) record.sides.push_back(s == 1 ? "左" : "右");
          // The record's size from the row's own formula, at uW 96 and uH 56.
          LayoutCall probe{w.recorder, w.context, w.attachments,  "",          "", 0, 0, 0, 0, 0, 0,
                           "",         {},        record.members, record.sides};
          probe.uW = 96;
          probe.uH = 56;
          record.width = layout_row_value(probe, row, row.fit_width);
          record.height = layout_row_value(probe, row, row.fit_height);
          // The name has to match what group would give the next record, so that drawing
          // record.name finds this record.
          record.name = std::string("拟组件") + std::to_string(w.pseudo.size() + 1);
          w.pseudo.push_back(record);
          // The origin moves with the trial: trial 12 draws at (35, 32), so off-by-one errors
          // against the origin show.
          const int x = 30 + trial % 7, y = 30 + trial % 5;
          // For example, a fit of 3 units wide and 2 high gives a 288 × 112 rectangle.
          const double W = 96 * record.width, H = 56 * record.height;
          w.draw(record.name + o.mark, x, y, W, H, 0, o.lead, o.side);
          SCOPED_TRACE(gbk_to_utf8(row.symbol) + gbk_to_utf8(o.mark) + std::string(" lead ") + std::to_string(o.lead) +
                       std::string(" trial ") + std::to_string(trial));

          const auto placed = w.placed();
          // placed() lists only depth-1 elements, the row's direct members, so this count excludes
          // anything the members draw inside themselves.
          ASSERT_EQ(placed.size(), static_cast<size_t>(row.member_count));
          std::vector<int> seen(row.member_count + 1, 0);
          for (const auto& p : placed) {
            for (int k = 1; k <= row.member_count; ++k) {
              // The base is the member name without its trailing mark. A placement counts as
              // member k when its label starts with that base and has the member string's length,
              // so a member drawn in the other orientation still counts once.
              const std::string base = record.members[k].substr(0, record.members[k].size() - 2);
              if (p.label.compare(0, base.size(), base) == 0 && p.label.size() == base.size() + 2) ++seen[k];
            }
            // Each member's rectangle must lie inside the row's own, with 1e-6 slack on the far
            // edges for fractional sizes.
            EXPECT_GE(p.x, x);
            EXPECT_GE(p.y, y);
            EXPECT_LE(p.x + p.w, x + W + 1e-6);
            EXPECT_LE(p.y + p.h, y + H + 1e-6);
          }
          for (int k = 1; k <= row.member_count; ++k) EXPECT_EQ(seen[k], 1) << "member " << k;

          // These are only the lines the row draws itself, not lines drawn inside its members.
          for (const auto& l : w.own(RecordedCall::line)) {
            // A dot is drawn as a pen-width-5 line, and only its first point is checked. A
            // zero-length line with a thin pen covers no pixel and is skipped.
            const bool dot = l.pen_width == 5;
            // A one-pixel line covers its first point, not its last.
            const int steps = std::max(std::abs(l.c - l.a), std::abs(l.d - l.b));
            if (dot || steps == 0) {
              if (dot) {
                EXPECT_GE(l.a, x);
                EXPECT_LE(l.a, x + W);
                EXPECT_GE(l.b, y);
                EXPECT_LE(l.b, y + H);
              }
              continue;
            }
            // Wires must be horizontal or vertical, so stepping one coordinate per pixel visits
            // every covered pixel. For example, (30,58) → (159,58) checks x 30 to 158.
            EXPECT_TRUE(l.a == l.c || l.b == l.d);
            for (int i = 0; i < steps; ++i) {
              const int px = l.a + (l.c > l.a ? i : l.c < l.a ? -i : 0);
              const int py = l.b + (l.d > l.b ? i : l.d < l.b ? -i : 0);
              EXPECT_TRUE(px >= x && px <= x + W && py >= y && py <= y + H)
                  << "pixel (" << px << ", " << py << ") of line " << l.a << "," << l.b << " → " << l.c << "," << l.d;
            }
          }
          // The test returns at the first failing row and orientation, so later rows are not tried
          // once one fails.
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// A row whose ∨ is derived, and the same row with its mirror written out.
constexpr std::string_view derived_row =
    "**ε** — test row\n"
    "Members: m1 three-terminal; m2 two-terminal.\n"
    "Fits: wU = w1 + w2 + 0.5, hU = h1 + h2.\n"
    "Both orientations first: pen width 0; H(x \xE2\x86\x92 x+uW/4, y+H/2); H(x+W\xE2\x88\x92uW/4 \xE2\x86\x92 x+W, "
    "y+H/2).\n"
    "\xE2\x88\xA7:\n"
    "1. V(x+uW/4, y+H/2 \xE2\x86\x92 y+H2+H1/2).\n"
    "2. m1 \xE2\x87\x92 (x+uW/4, y+H2, W1, H1), side s1.\n"
    "3. V(\xE2\x8C\x8Ax+uW/4\xE2\x8C\x8B+W1/2, y+H2/2 \xE2\x86\x92 y+H2).\n"
    "4. H(x+uW/4+W1/2 \xE2\x86\x92 x+uW/4+W1, y+H2/2).\n"
    "5. m2 \xE2\x87\x92 (x+uW/4+W1, y, W2, H2).\n"
    "6. V(x+uW/4+W1+W2, y+H2/2 \xE2\x86\x92 y+H2+H1/2).\n"
    "7. H(x+uW/4+W1 \xE2\x86\x92 x+uW/4+W1+W2, y+H2+H1/2).\n"
    "8. dot(x+W\xE2\x88\x92uW/4, y+H/2).\n"
    "\xE2\x88\xA8: mirror.\n";

// The same row with its ∨ steps written out by hand. It has no fits line because draw_row passes
// the size in directly.
constexpr std::string_view written_row =
    "**ε** — test row\n"
    "Members: m1 three-terminal; m2 two-terminal.\n"
    "Both orientations first: pen width 0; H(x \xE2\x86\x92 x+uW/4, y+H/2); H(x+W\xE2\x88\x92uW/4 \xE2\x86\x92 x+W, "
    "y+H/2).\n"
    "\xE2\x88\xA8:\n"
    "1. V(x+W\xE2\x88\x92uW/4, y+H/2 \xE2\x86\x92 y+H2+H1/2).\n"
    "2. flip(m2) \xE2\x87\x92 (x+W\xE2\x88\x92uW/4\xE2\x88\x92W1\xE2\x88\x92W2, y, W2, H2).\n"
    "3. V(\xE2\x8C\x8Ax+W\xE2\x88\x92uW/4\xE2\x88\x92W1\xE2\x8C\x8B+W1/2, y+H2/2 \xE2\x86\x92 y+H2).\n"
    "4. H(x+W\xE2\x88\x92uW/4\xE2\x88\x92W1/2 \xE2\x86\x92 x+W\xE2\x88\x92uW/4\xE2\x88\x92W1, y+H2/2).\n"
    "5. m1 \xE2\x87\x92 (x+W\xE2\x88\x92uW/4\xE2\x88\x92W1, y+H2, W1, H1), side opp(s1).\n"
    "6. V(x+W\xE2\x88\x92uW/4\xE2\x88\x92W1\xE2\x88\x92W2, y+H2/2 \xE2\x86\x92 y+H2+H1/2).\n"
    "7. H(x+W\xE2\x88\x92uW/4\xE2\x88\x92W1 \xE2\x86\x92 x+W\xE2\x88\x92uW/4\xE2\x88\x92W1\xE2\x88\x92W2, y+H2+H1/2).\n"
    "8. dot(x+uW/4, y+H/2).\n";

std::vector<RecordedCall> draw_row(const LayoutRow& row, double w1, double w2, double h1, double h2) {
  DrawerWorld w;
  const std::string a = w.group("?", {}, w1, h1);
  const std::string b = w.group("?", {}, w2, h2);
  const std::string group = w.group("ε", {a + "○", b + "∧"}, w1 + w2 + 0.5, h1 + h2, {"左"});
  LayoutCall call{w.recorder,
                  w.context,
                  w.attachments,
                  group + "∨",
                  "∨",
                  30,
                  30,
                  96 * (w1 + w2 + 0.5),
                  56 * (h1 + h2),
                  0,
                  0,
                  "",
                  "ε",
                  w.pseudo.back().members,
                  w.pseudo.back().sides,
                  w1 + w2 + 0.5,
                  h1 + h2};
  compute_frame(call);
  run_layout_row(call, row);
  return w.recorder.calls;
}

TEST(LayoutChecker, DerivedMirrorEqualsTheWrittenOne) {
  const LayoutTable derived = read_layout_table(derived_row, "derived");
  const LayoutTable written = read_layout_table(written_row, "written");
  ASSERT_TRUE(derived.errors.empty()) << derived.errors.front();
  ASSERT_TRUE(written.errors.empty()) << written.errors.front();
  // The fractional sizes make the derived and written coordinates go through the same truncation,
  // so rounding differences between the two would show.
  for (auto [w1, w2, h1, h2] : {std::array<double, 4>{1, 1, 1, 1}, {1.375, 2.125, 1, 1.5}, {3, 1.125, 2.5, 1}}) {
    const auto a = draw_row(derived.rows[0], w1, w2, h1, h2);
    const auto b = draw_row(written.rows[0], w1, w2, h1, h2);
    // Equal lengths are asserted first because the loop indexes both vectors by i.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].kind, b[i].kind) << i;
      EXPECT_EQ(std::vector<int>({a[i].a, a[i].b, a[i].c, a[i].d}), std::vector<int>({b[i].a, b[i].b, b[i].c, b[i].d}))
          << "call " << i;
      EXPECT_EQ(a[i].text, b[i].text) << i;
      EXPECT_EQ(a[i].side, b[i].side) << i;
      EXPECT_EQ(a[i].pen_width, b[i].pen_width) << i;
    }
  }
}

// Each text must give at least one error, and the first error must begin with the file name and a
// colon.
TEST(LayoutChecker, ReaderRejectsWhatIsNotNotation) {
  const std::vector<std::string> bad = {
      "**#** — x\nMembers: m1, two-terminal.\n1. H(x \xE2\x86\x92 x+Q, y).\n",      // an undefined size
      "**#** — x\nMembers: m1, two-terminal.\n1. m3 \xE2\x87\x92 (x, y, W, H).\n",  // no member m3
      "**#** — x\nMembers: m1, two-terminal.\n1. Draw a circle.\n",                 // prose
      "**#** — x\nMembers: m1, two-terminal.\n1. H(x - 1 \xE2\x86\x92 x, y).\n",    // ASCII minus
      "**#** — x\nMembers: m1, two-terminal.\n\xE2\x88\xA8: sideways.\n",           // no such ∨ form
      "1. H(x \xE2\x86\x92 x, y).\n",                                               // no heading
  };
  for (const std::string& text : bad) {
    const LayoutTable t = read_layout_table(text, "bad.table");
    ASSERT_FALSE(t.errors.empty()) << text;
    // rfind from position 0 returning 0 tests that the string starts with the prefix.
    EXPECT_EQ(t.errors[0].rfind("bad.table:", 0), 0u) << t.errors[0];
  }
}

}  // namespace
}  // namespace ohm

namespace ohm {
namespace {

// Damaged tables: the reader reports what it cannot read and never fails
// otherwise, and whatever rows it still makes draw without reading past a list.
TEST(LayoutChecker, DamagedTablesNeverCrash) {
  // For each built-in file, 300 copies are damaged with 1 to 4 random edits and read back. Each
  // row that survives is then run in all three marks. The test passes if nothing crashes.
  std::mt19937 random(7);
  for (const LayoutTableFile& f : layout_table_files()) {
    for (int trial = 0; trial < 300; ++trial) {
      std::string text(f.text);
      const int cuts = 1 + static_cast<int>(random() % 4);
      // Stopping when the text is empty keeps random() % text.size() from dividing by zero.
      for (int c = 0; c < cuts && !text.empty(); ++c) {
        const size_t at = random() % text.size();
        switch (random() % 3) {
          case 0:
            text.erase(at, 1 + random() % 6);
            break;
          case 1:
            // Inserts one byte indexed from the literal, so it can be part of a multi-byte
            // character.
            text.insert(at, 1, "()⌊⌋,;:.m1+−"[random() % 12]);
            break;
          default:
            // Overwrites one byte with any value from 0 to 255.
            text[at] = static_cast<char>(random() % 256);
            break;
        }
      }
      const LayoutTable t = read_layout_table(text, f.name);
      for (const LayoutRow& row : t.rows) {
        test::DrawerWorld w;
        const std::string a = w.group("?", {}, 1, 1);
        const std::string b = w.group("?", {}, 1.5, 1);
        for (std::string mark : {"∧", "∨", "○"}) {
          // The call always has two members and a 300 × 200 frame, whatever member count the
          // damaged row declares. This is what tests that rows do not read past their lists.
          LayoutCall call{w.recorder, w.context, w.attachments, "g" + mark, mark, 0,  0, 300, 200,
                          0,          0,         "左",          "?",        {},   {}, 3, 3};
          call.members.push_back(a + "○");
          call.members.push_back(b + "∧");
          compute_frame(call);
          run_layout_row(call, row);
        }
      }
    }
  }
}

}  // namespace
}  // namespace ohm
