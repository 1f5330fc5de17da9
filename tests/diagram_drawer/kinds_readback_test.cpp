// Every layout kind, in each of its drawings, read back from its pixels: the
// kind between probe components on its own ends (and on its slider lead
// when it has one) reads back as the same circuit in every drawing, the
// circuit the drawn lines describe, with no wire end left loose.
#include <gtest/gtest.h>

#include <set>

#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"
#include "kind_drawings.h"
#include "netlist_check.h"
#include "pixel_readback.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// One kind: how to fill a world with its record, its size in units, and its
// drawings (label mark, slider_lead_down, side, source direction).
struct Kind {
  std::string symbol;
  // Fills a fresh world with every component the kind needs, plus the kind's record, and answers
  // the record's name; each drawing appends its label mark to that name.
  std::function<std::string(DrawerWorld&)> record;
  // Size in layout units; the test turns these into pixels at 96 per unit across and 56 per unit
  // down.
  double width = 0, height = 0;
  std::vector<std::tuple<std::string, int, std::string, int>> drawings;
};

// The coded kinds as the reference sheet draws them; every table row with
// rheostats where it wants three terminals and resistors elsewhere, at the
// size its row fits.
std::vector<Kind> every_kind() {
  std::vector<Kind> out;
  std::set<std::string> coded;
  // The coded kinds come first, and their symbols are remembered so the table loop below skips
  // them instead of adding them twice.
  for (const test::KindDrawing& k : test::coded_kind_drawings()) {
    coded.insert(k.symbol);
    out.push_back(
        {k.symbol, [k](DrawerWorld& w) { return test::coded_kind_world(w, k); }, k.width, k.height, k.drawings});
  }
  // The other symbols are built from their layout rows. A symbol with no row gets no Kind, and the
  // size check in the test then reports it.
  for (const std::string& symbol : topology_symbols()) {
    if (coded.count(symbol)) continue;
    const LayoutRow* row = find_layout_row(symbol);
    if (row == nullptr) continue;
    std::vector<std::string> members;
    // Members are numbered from 1. Positions listed in three_terminal become rheostats marked ○
    // and the others become resistors marked ∧; for example, three_terminal {2} with three members
    // gives 电阻1∧, 变阻器2○, 电阻3∧.
    for (int k = 1; k <= row->member_count; ++k) {
      const bool three =
          std::find(row->three_terminal.begin(), row->three_terminal.end(), k) != row->three_terminal.end();
      members.push_back(three ? "变阻器" + std::to_string(k) + "○" : "电阻" + std::to_string(k) + "∧");
    }
    // A throwaway world and a call that carries only the members and both sides are enough for the
    // row's fit formulas to yield the kind's width and height.
    DrawerWorld probe_world;
    List<std::string> member_list, side_list;
    for (auto& m : members) member_list.push_back(m);
    for (const char* s : {"左", "右"}) side_list.push_back(s);
    LayoutCall probe{probe_world.recorder,
                     probe_world.context,
                     probe_world.attachments,
                     "",
                     "",
                     0,
                     0,
                     0,
                     0,
                     0,
                     0,
                     "",
                     {},
                     member_list,
                     side_list};
    Kind k;
    k.symbol = symbol;
    k.width = layout_row_value(probe, *row, row->fit_width);
    k.height = layout_row_value(probe, *row, row->fit_height);
    k.record = [symbol, members, row, width = k.width, height = k.height](DrawerWorld& w) {
      // Registers both a rheostat and a resistor for each number, so whichever of the two the
      // member list names exists.
      for (int n = 1; n <= row->member_count; ++n) {
        const std::string number = std::to_string(n);
        const std::string rheostat = std::string("变阻器").append(number);
        w.component(rheostat, std::string("P").append(number));
        w.uses(rheostat, 0);
        w.component(std::string("电阻").append(number), std::string("R").append(number));
      }
      return w.group(symbol, members, width, height, {"左", "右"});
    };
    // Rows with variants are drawn as a three-terminal group, with the slider lead up and then
    // down, each with either side. Rows without variants are drawn as a two-terminal ∧ and ∨.
    if (row->variants.empty())
      k.drawings = {{"∧", 0, "", 0}, {"∨", 0, "", 0}};
    else
      k.drawings = {{"○", 0, "左", 0}, {"○", 0, "右", 0}, {"○", 1, "左", 0}, {"○", 1, "右", 0}};
    out.push_back(std::move(k));
  }
  return out;
}

using Partition = std::set<std::vector<std::string>>;

// Renames probe terminals to the end of the kind they touch, sorts each net and drops nets of one
// terminal. The pixel read-back and the line description then compare equal whatever order they
// list nets and terminals in. nets is taken by value, so the renaming stays local.
Partition partition_of(std::vector<std::vector<std::string>> nets, const std::map<std::string, std::string>& names) {
  Partition out;
  for (auto& net : nets) {
    for (auto& t : net)
      if (names.count(t)) t = names.at(t);
    std::sort(net.begin(), net.end());
    if (net.size() > 1) out.insert(net);
  }
  return out;
}

std::string text_of(const Partition& p) {
  std::string out;
  for (const auto& net : p) {
    out += "\n ";
    for (const auto& t : net) {
      out += ' ';
      out += gbk_to_utf8(t);
    }
  }
  return out;
}

TEST(KindsReadBack, EveryDrawingOfEveryKindIsItsCircuit) {
  const std::vector<Kind> kinds = every_kind();
  // This holds only if every coded symbol is also a topology symbol and every other topology
  // symbol has a layout row.
  EXPECT_EQ(kinds.size(), topology_symbols().size());
  int drawings = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(gbk_to_utf8(kind.symbol));
    const double W = 96 * kind.width, H = 56 * kind.height;
    // x leaves 96 pixels for the left probe, and y leaves room above for a riser and for probe 2,
    // drawn 58 pixels higher.
    const int x = 130, y = 100;
    // For example, the "@" kind at 1.25 by 1.125 units is 120 by 63 pixels, which gives cy = 131,
    // sx = 190 and bottom = 163.
    const int cy = y + static_cast<int>(H / 2), sx = x + static_cast<int>(W / 2), bottom = y + static_cast<int>(H);
    std::optional<Partition> first;
    for (const auto& [mark, lead, side, direction] : kind.drawings) {
      SCOPED_TRACE(gbk_to_utf8(mark) + " lead " + std::to_string(lead) + " " + gbk_to_utf8(side));
      const bool three = mark == "○";
      // The probes: 探1 on the left end, 探3 on the right, 探2 on the slider
      // lead through a riser; each named by the end of the kind it touches.
      const std::array<int, 4> riser =
          lead == 0 ? std::array<int, 4>{sx, y, sx, y - 31} : std::array<int, 4>{sx, bottom, sx, bottom + 31};
      // In a three-terminal drawing the side decides which end carries ○: 左 puts ○ on the left and
      // ● on the right, and 右 does the reverse. A two-terminal drawing has its own mark on the
      // left and the opposite mark on the right.
      const std::string left_end = three ? (side == "左" ? "○" : "●") : mark;
      const std::string right_end = three ? (side == "左" ? "●" : "○") : (mark == "∧" ? "∨" : "∧");
      const std::map<std::string, std::string> names = {
          {"探1∨", "end" + left_end}, {"探3∧", "end" + right_end}, {"探2∧", "end◎"}};
      // One sequence of placements drives both the pixel canvas and the recording world, so both
      // descriptions come from the same drawing. The line callback is needed because the riser
      // belongs to no element.
      auto draw = [&](DrawerWorld& w, auto&& element, auto&& line) {
        const std::string name = kind.record(w);
        w.component("探1", "T1");
        w.component("探2", "T2");
        w.component("探3", "T3");
        w.context.source_direction = direction;
        element(w, name + mark, x, y, W, H, lead, side);
        element(w, "探1∧", x - 96, cy - 28, 96, 56, 0, "");
        element(w, "探3∧", x + static_cast<int>(W), cy - 28, 96, 56, 0, "");
        if (three) {
          line(riser);
          element(w, "探2∧", sx, lead == 0 ? y - 58 : bottom + 2, 96, 56, 0, "");
        }
      };
      // The canvas reaches 260 pixels past the kind's right edge and 160 below its bottom. That
      // leaves room for probe 3, and for the riser and probe 2 in a lead-down drawing.
      test::ReadbackDrawing canvas(x + static_cast<int>(W) + 260, bottom + 160);
      DrawerWorld pixels_world;
      draw(
          pixels_world,
          [&](DrawerWorld& w, const std::string& label, int ex, int ey, double ew, double eh, int l,
              const std::string& s) { canvas.element(w.context, w.attachments, label, ex, ey, ew, eh, 0, l, s); },
          [&](const std::array<int, 4>& r) { canvas.line(r[0], r[1], r[2], r[3]); });
      const test::DrawnDiagram drawn = canvas.finish();
      const test::ReadBack back = test::read_back(drawn, {});
      DrawerWorld lines_world;
      draw(
          lines_world,
          [](DrawerWorld& w, const std::string& label, int ex, int ey, double ew, double eh, int l,
             const std::string& s) { w.draw(label, ex, ey, ew, eh, 0, l, s); },
          [](const std::array<int, 4>&) {});
      // The riser is drawn on the canvas but is not recorded by the world, so it is passed to the
      // extractor as a frame line whenever there is a slider probe.
      const test::DrawnNetlist described = test::extract_netlist(
          lines_world.recorder.calls, {}, three ? std::vector{riser} : std::vector<std::array<int, 4>>{});

      const Partition read = partition_of(back.nets, names);
      EXPECT_EQ(read, partition_of(described.nodes, names)) << "pixels:" << text_of(read);
      EXPECT_TRUE(back.problems.empty()) << back.problems.front();
      for (auto [lx, ly] : back.loose_ends) ADD_FAILURE() << "loose end at " << lx << "," << ly;
      // The first drawing's partition becomes the one that every later drawing of the same kind
      // must match.
      if (!first)
        first = read;
      else
        EXPECT_EQ(read, *first) << "pixels:" << text_of(read) << "\nfirst drawing:" << text_of(*first);
      ++drawings;
      // HasFailure covers the whole test, so the first failing drawing saves its picture and ends
      // the test; the saved file therefore shows that drawing's pixels.
      if (::testing::Test::HasFailure()) {
        test::save_readback_picture(drawn, std::string(OHM_REFERENCE_DIAGRAMS) + "/readback_failure.png");
        return;
      }
    }
  }
  std::printf("layout kinds read back: %zu kinds, %d drawings\n", kinds.size(), drawings);
}

}  // namespace
}  // namespace ohm
