// Every diagram read back from its pixels is the circuit of its document:
// the examples, the school circuits, random labs whose rheostats and
// double-throw switches are chained to each other, random boards, and the
// small circuits that once drew a gap or a short; in both source directions.
#include "pixel_readback.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <chrono>
#include <filesystem>
#include <optional>

#include "model/circuit_files.h"
#include "base/text.h"
#include "diagram_fixtures.h"
#include "huge_labs.h"
#include "random_circuits.h"
#include "random_diagrams.h"
#include "school_labs.h"

namespace ohm {
namespace {

struct Tally {
  int drawings = 0;
  int different = 0;
  int with_loose_ends = 0;
  std::vector<std::string> first;  // the first few faults, for the failure message
};

void check(const CircuitDocument& doc, int source, const std::string& name, Tally& t) {
  const DiagramBuild b = build_diagram(doc, source);
  for (int direction : {0, 1}) {
    const test::PixelVerdict v = test::check_pixels(doc, source, b, direction);
    if (!v.drawn) continue;
    ++t.drawings;
    t.different += !v.differences.empty();
    t.with_loose_ends += !v.loose_ends.empty();
    if (t.first.size() < 8 && (!v.differences.empty() || !v.loose_ends.empty())) {
      std::string f = name + (direction ? " (source on the right):" : " (source on the left):");
      for (const std::string& d : v.differences) f += " " + d + ";";
      for (auto [x, y] : v.loose_ends) f += " loose end " + std::to_string(x) + "," + std::to_string(y) + ";";
      t.first.push_back(f);
    }
  }
}

void expect_clean(const char* what, const Tally& t) {
  std::printf("%s: %d drawings, %d differ, %d with loose ends\n", what, t.drawings, t.different, t.with_loose_ends);
  std::string faults;
  for (const std::string& f : t.first) faults += "\n  " + f;
  EXPECT_EQ(t.different, 0) << faults;
  EXPECT_EQ(t.with_loose_ends, 0) << faults;
}

TEST(PixelReadBack, Examples) {
  Tally t;
  for (const auto& entry : std::filesystem::directory_iterator(OHM_EXAMPLES_DIR)) {
    const std::string ext = entry.path().extension().string();
    const int source = ext == ".aie" ? lab_document : ext == ".aip" ? board_document : 0;
    if (source == 0) continue;
    CircuitDocument doc;
    ASSERT_EQ(load_circuit_file(entry.path(), doc, source).result, FileResult::done) << entry.path();
    check(doc, source, entry.path().filename().string(), t);
  }
  EXPECT_GE(t.drawings, 10);
  expect_clean("examples", t);
}

TEST(PixelReadBack, SchoolCircuits) {
  Tally t;
  for (const testing::SchoolLab& s : testing::school_labs())
    check(testing::school_lab(s.parts, s.wires), lab_document, s.file, t);
  EXPECT_EQ(t.drawings, 2 * static_cast<int>(testing::school_labs().size()));
  expect_clean("school circuits", t);
}

TEST(PixelReadBack, RandomLabsAndBoards) {
  Tally labs, boards;
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    testing::Generator gen(seed);
    testing::DiagramMaker maker(gen);
    check(maker.make(false), lab_document, "lab seed " + std::to_string(seed), labs);
  }
  // Beyond the sweep: a lab whose main series ended a rounding error short
  // of the frame's right wire, and one whose dead-end member's lead ends on
  // its own right edge.
  for (unsigned seed : {3478u, 6364u}) {
    testing::Generator gen(seed);
    testing::DiagramMaker maker(gen);
    check(maker.make(false), lab_document, "lab seed " + std::to_string(seed), labs);
  }
  // A composed lab with a group whose sliders are free, drawn into a
  // rectangle a rounding error narrower than a whole number of pixels: its
  // open slider lead stands where the sum x + W/2 truncates, a pixel right of
  // where x plus the truncated half would put it.
  check(testing::huge::composed_lab(60, 225, true), lab_document, "composed 60 seed 225", labs);
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    testing::Generator gen(seed + 100000);
    testing::DiagramMaker maker(gen);
    check(maker.make(true), board_document, "board seed " + std::to_string(seed), boards);
  }
  expect_clean("random labs", labs);
  expect_clean("random boards", boards);
}

// Boards around one or two rheostats or double-throw switches, which reach
// most of the single-anchor and paired layouts.
TEST(PixelReadBack, FewAnchorBoards) {
  Tally boards;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    testing::Generator gen(seed);
    check(testing::few_anchor_board(gen), board_document, "few-anchor board seed " + std::to_string(seed), boards);
  }
  // Beyond the sweep: a stretched anchor-with-element column in a dead-end
  // group drawn under "∨", whose wire and slider lead were floored apart;
  // two anchors with a member between them inside a loop, whose leads fell
  // two rows above the loop's own.
  for (unsigned seed : {3035u, 13432u}) {
    testing::Generator gen(seed);
    check(testing::few_anchor_board(gen), board_document, "few-anchor board seed " + std::to_string(seed), boards);
  }
  expect_clean("few-anchor boards", boards);
}

// Small circuits that once drew a different circuit or none, each in both
// source directions: a gap where a mirrored wire stopped a pixel short of a
// slider lead, a gap between two nested dividers whose leads both left out
// the pixel where they meet, a gap between a wire floored one way and a
// member placed the other, the short of the four-member column whose slider
// wire met two leads a pixel apart (each with the layout it exercises), a
// gap between a stretched loop's member and the loop's return wire, and one
// between a stretched parallel's member and its right bus; and
// circuits with an end that leads nowhere, whose hanging part is floating
// circuit 1, joined by its number, its far end free.
TEST(PixelReadBack, CircuitsThatOnceDrewWrong) {
  using testing::part;
  struct Case {
    const char* name;
    int source;
    const char* layout;  // a layout the build must use, or ""
    int floating;        // floating circuits
    std::vector<ComponentRecord> parts;
    std::vector<std::pair<const char*, const char*>> wires;  // lab
    std::vector<std::vector<const char*>> junctions;         // board
  };
  const std::vector<Case> cases = {
      {"two rheostats",
       lab_document,
       "ㄊ",
       0,
       {part("变阻器", "变阻器1"), part("变阻器", "变阻器2")},
       {{"电源1∧", "变阻器1左∧"},
        {"变阻器2右∨", "电源1∨"},
        {"变阻器1左∨", "变阻器2右∨"},
        {"变阻器2右∧", "电源1∧"},
        {"变阻器1右∨", "变阻器2左∧"}},
       {}},
      {"cascaded dividers",
       lab_document,
       "ε",
       0,
       {part("开关", "开关1", 0, 1), part("变阻器", "变阻器1"), part("变阻器", "变阻器2"), part("电灯", "电灯1")},
       {{"电源1∧", "开关1∧"},
        {"开关1∨", "变阻器1左∧"},
        {"变阻器1右∨", "电源1∨"},
        {"变阻器1右∧", "变阻器2左∧"},
        {"变阻器2右∨", "电源1∨"},
        {"变阻器2右∧", "电灯1∧"},
        {"电灯1∨", "电源1∨"}},
       {}},
      {"rheostat and two lamps",
       lab_document,
       "ζ",
       0,
       {part("变阻器", "变阻器1"), part("电灯", "电灯1"), part("电灯", "电灯2")},
       {{"变阻器1右∧", "电灯2∨"},
        {"变阻器1右∨", "电灯1∨"},
        {"电源1∧", "变阻器1左∧"},
        {"电源1∨", "电灯2∧"},
        {"电源1∨", "电灯1∧"}},
       {}},
      {"column of three rheostats and two voltmeters",
       lab_document,
       "〓",
       0,
       {part("电阻", "电阻1"), part("变阻器", "变阻器1"), part("变阻器", "变阻器2"), part("变阻器", "变阻器3"),
        part("电压表", "电压表1"), part("电压表", "电压表2"), part("接线柱", "接线柱1")},
       {{"电源1∨", "电压表1∨"},
        {"电源1∨", "电压表2∧"},
        {"电源1∨", "变阻器1左∨"},
        {"电源1∨", "变阻器3右∨"},
        {"电源1∨", "变阻器2右∧"},
        {"变阻器3左∧", "接线柱1∧"},
        {"电压表1∧", "接线柱1∧"},
        {"变阻器1右∨", "接线柱1∧"},
        {"电阻1∧", "电源1∧"},
        {"变阻器1左∧", "变阻器3左∨"},
        {"电压表2∨", "接线柱1∧"},
        {"变阻器3左∨", "电阻1∨"},
        {"电源1∨", "变阻器2右∨"},
        {"变阻器2左∧", "接线柱1∧"}},
       {}},
      // A resistor with one end on a wire to nowhere, on the board.
      {"board resistor",
       board_document,
       "",
       1,
       {part("电阻", "电阻1"), part("电阻", "电阻2")},
       {},
       {{"电源1∧", "电阻1∧", "电阻2∧"}, {"电阻1∨", "电源1∨"}, {"电阻2∨"}}},
      // A rheostat hanging from the source's "+" by its right end, a
      // resistor across its other half.
      {"hanging rheostat",
       lab_document,
       "",
       1,
       {part("电阻", "电阻1"), part("变阻器", "变阻器1"), part("电阻", "电阻2")},
       {{"电源1∧", "电阻1∧"},
        {"电阻1∨", "电源1∨"},
        {"电源1∧", "变阻器1右∨"},
        {"变阻器1左∧", "电阻2∧"},
        {"变阻器1左∨", "电阻2∨"}},
       {}},
      // A lamp whose other end goes to a terminal post and no further.
      {"lamp to a post",
       lab_document,
       "",
       1,
       {part("电阻", "电阻1"), part("电灯", "电灯1"), part("接线柱", "接线柱1")},
       {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电源1∧", "电灯1∧"}, {"电灯1∨", "接线柱1∧"}},
       {}},
      // Two loops hanging from the source's "+": a ring of seven resistors,
      // and two pairs of double-throw switches with a resistor between them,
      // each pair grouped as one three-terminal element. The narrower loop is
      // stretched to the ring's width, and the pair drawn at its right edge
      // ended a pixel short of the loop's return wire.
      {"stretched loop of two switch pairs",
       lab_document,
       "μ",
       1,
       {part("电阻", "电阻9"), part("电阻", "电阻1"), part("双掷", "双掷开关1"), part("双掷", "双掷开关2"),
        part("双掷", "双掷开关3"), part("双掷", "双掷开关4"), part("电阻", "电阻2"), part("电阻", "电阻3"),
        part("电阻", "电阻4"), part("电阻", "电阻5"), part("电阻", "电阻6"), part("电阻", "电阻7"),
        part("电阻", "电阻8")},
       {{"电源1∧", "电阻9∧"},
        {"电阻9∨", "电源1∨"},
        {"双掷开关1左∧", "电源1∧"},
        {"双掷开关2左∧", "电源1∧"},
        {"双掷开关1左∨", "双掷开关3左∨"},
        {"双掷开关2左∨", "双掷开关3左∨"},
        {"双掷开关4左∨", "双掷开关3左∨"},
        {"双掷开关1右∨", "电阻1∧"},
        {"双掷开关2右∨", "电阻1∧"},
        {"双掷开关3左∧", "电阻1∨"},
        {"双掷开关4左∧", "电阻1∨"},
        {"双掷开关3右∨", "电源1∧"},
        {"双掷开关4右∨", "电源1∧"},
        {"电源1∧", "电阻2∧"},
        {"电阻2∨", "电阻3∧"},
        {"电阻3∨", "电阻4∧"},
        {"电阻4∨", "电阻5∧"},
        {"电阻5∨", "电阻6∧"},
        {"电阻6∨", "电阻7∧"},
        {"电阻7∨", "电阻8∧"},
        {"电阻8∨", "电源1∧"}},
       {}},
      // The same pairs in series with a resistor, under a wider ring: here the
      // series' last member is what fell short of the return wire.
      {"stretched loop of a resistor and two switch pairs",
       lab_document,
       "μ",
       1,
       {part("电阻", "电阻11"), part("电阻", "电阻0"), part("电阻", "电阻1"), part("双掷", "双掷开关1"),
        part("双掷", "双掷开关2"), part("双掷", "双掷开关3"), part("双掷", "双掷开关4"), part("电阻", "电阻2"),
        part("电阻", "电阻3"), part("电阻", "电阻4"), part("电阻", "电阻5"), part("电阻", "电阻6"),
        part("电阻", "电阻7"), part("电阻", "电阻8"), part("电阻", "电阻9"), part("电阻", "电阻10")},
       {{"电源1∧", "电阻11∧"},
        {"电阻11∨", "电源1∨"},
        {"电源1∧", "电阻0∧"},
        {"电阻0∨", "双掷开关1左∧"},
        {"双掷开关2左∧", "双掷开关1左∧"},
        {"双掷开关1左∨", "双掷开关3左∨"},
        {"双掷开关2左∨", "双掷开关3左∨"},
        {"双掷开关4左∨", "双掷开关3左∨"},
        {"双掷开关1右∨", "电阻1∧"},
        {"双掷开关2右∨", "电阻1∧"},
        {"双掷开关3左∧", "电阻1∨"},
        {"双掷开关4左∧", "电阻1∨"},
        {"双掷开关3右∨", "电源1∧"},
        {"双掷开关4右∨", "电源1∧"},
        {"电源1∧", "电阻2∧"},
        {"电阻2∨", "电阻3∧"},
        {"电阻3∨", "电阻4∧"},
        {"电阻4∨", "电阻5∧"},
        {"电阻5∨", "电阻6∧"},
        {"电阻6∨", "电阻7∧"},
        {"电阻7∨", "电阻8∧"},
        {"电阻8∨", "电阻9∧"},
        {"电阻9∨", "电阻10∧"},
        {"电阻10∨", "电源1∧"}},
       {}},
      // A pair of double-throw switches grouped as one three-terminal element
      // with a resistor across two of its nodes, in parallel with a second
      // resistor; that parallel beside a wider branch through a bridge, so it
      // is stretched. Mirrored, the switch pair stood at the group's right
      // end and stopped a pixel short of the group's right edge, while the
      // stretched parallel's right bus stood a pixel beyond that edge. Wired
      // one way round it broke with the source on the right, the other way
      // round with the source on the left.
      {"stretched parallel, switch pair at its right bus",
       lab_document,
       "γ",
       0,
       {part("双掷", "双掷开关1"), part("双掷", "双掷开关2"), part("电阻", "电阻1"), part("电阻", "电阻2"),
        part("电阻", "电阻3"), part("电阻", "电阻5"), part("电阻", "电阻6"), part("电阻", "电阻7"),
        part("电阻", "电阻8"), part("电阻", "电阻9"), part("电阻", "电阻4")},
       {{"电源1∧", "双掷开关1左∧"},
        {"电源1∧", "双掷开关2左∧"},
        {"电源1∨", "双掷开关1左∨"},
        {"电源1∨", "双掷开关2左∨"},
        {"电阻1∨", "双掷开关1右∨"},
        {"电阻1∨", "双掷开关2右∨"},
        {"电阻1∧", "电源1∨"},
        {"电源1∧", "电阻2∧"},
        {"电阻2∨", "电源1∨"},
        {"电源1∧", "电阻3∧"},
        {"电阻3∨", "电阻5∧"},
        {"电阻3∨", "电阻6∧"},
        {"电阻5∨", "电阻7∧"},
        {"电阻6∨", "电阻8∧"},
        {"电阻5∨", "电阻9∧"},
        {"电阻9∨", "电阻6∨"},
        {"电阻8∨", "电阻7∨"},
        {"电阻7∨", "电阻4∧"},
        {"电阻4∨", "电源1∨"}},
       {}},
      {"stretched parallel, switch pair wired the other way round",
       lab_document,
       "γ",
       0,
       {part("双掷", "双掷开关1"), part("双掷", "双掷开关2"), part("电阻", "电阻1"), part("电阻", "电阻2"),
        part("电阻", "电阻3"), part("电阻", "电阻5"), part("电阻", "电阻6"), part("电阻", "电阻7"),
        part("电阻", "电阻8"), part("电阻", "电阻9"), part("电阻", "电阻4")},
       {{"电源1∨", "双掷开关1左∧"},
        {"电源1∨", "双掷开关2左∧"},
        {"电源1∧", "双掷开关1左∨"},
        {"电源1∧", "双掷开关2左∨"},
        {"电阻1∨", "双掷开关1右∨"},
        {"电阻1∨", "双掷开关2右∨"},
        {"电阻1∧", "电源1∧"},
        {"电源1∧", "电阻2∧"},
        {"电阻2∨", "电源1∨"},
        {"电源1∧", "电阻3∧"},
        {"电阻3∨", "电阻5∧"},
        {"电阻3∨", "电阻6∧"},
        {"电阻5∨", "电阻7∧"},
        {"电阻6∨", "电阻8∧"},
        {"电阻5∨", "电阻9∧"},
        {"电阻9∨", "电阻6∨"},
        {"电阻8∨", "电阻7∨"},
        {"电阻7∨", "电阻4∧"},
        {"电阻4∨", "电源1∨"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CircuitDocument doc;
    doc.components.push_back(part("电源", "电源1"));
    for (const ComponentRecord& p : c.parts) doc.components.push_back(p);
    for (const auto& [a, b] : c.wires) doc.wires.push_back(testing::wire(a, b));
    for (const auto& terminals : c.junctions) {
      JunctionRecord j;
      for (const char* t : terminals) j.terminals.push_back(t);
      doc.junctions.push_back(j);
    }
    const DiagramBuild b = build_diagram(doc, c.source);
    ASSERT_EQ(b.result, diagram_drawn);
    EXPECT_EQ(b.numbered_floating_circuits.size(), c.floating);
    bool uses_layout = *c.layout == 0;
    for (const PseudoComponentRecord& p : b.pseudo_components) uses_layout = uses_layout || p.topology == c.layout;
    EXPECT_TRUE(uses_layout) << gbk_to_utf8(c.layout);
    for (int direction : {0, 1}) {
      const test::PixelVerdict v = test::check_pixels(doc, c.source, b, direction);
      EXPECT_TRUE(v.drawn);
      for (const std::string& d : v.differences) ADD_FAILURE() << "direction " << direction << ": " << d;
      EXPECT_TRUE(v.loose_ends.empty()) << "direction " << direction;
    }
  }
}

// Circuits hanging from the source's "+" alone and ending in a rheostat,
// and circuits with a three-terminal element's spare end on a wire that
// goes nowhere, each as a lab and as a board in both source directions. The
// first once left the canvas blank; the second were refused. Each now
// draws its circuit, the hanging part as floating circuit 1 of an open
// source where the "−" pole is left unwired.
TEST(PixelReadBack, HangingRheostatsAndSpareEnds) {
  using Wires = std::vector<std::pair<const char*, const char*>>;
  struct Case {
    const char* name;
    int floating;
    Wires wires;
  };
  const char* e = "电源1∧";
  const char* slider = "变阻器1左∨";
  const std::vector<Case> cases = {
      {"variable resistor", 1, {{e, "变阻器1左∧"}, {slider, "变阻器1右∨"}}},
      {"variable resistor, resistor across", 1, {{e, "变阻器1左∧"}, {slider, "变阻器1右∨"}, {slider, "电阻1∧"},
                                                 {"电阻1∨", "变阻器1右∨"}}},
      {"lamp and variable resistor", 1, {{e, "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}, {slider, "变阻器1右∨"}}},
      {"lamp, variable resistor, resistor across", 1, {{e, "电灯1∧"}, {"电灯1∨", "变阻器1左∧"},
                                                       {slider, "变阻器1右∨"}, {slider, "电阻1∧"},
                                                       {"电阻1∨", "变阻器1右∨"}}},
      {"source, switch, lamp, rheostat, spare end to a post", 0,
       {{e, "开关1∧"}, {"开关1∨", "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}, {slider, "电源1∨"},
        {"变阻器1右∨", "接线柱1∧"}}},
      {"double-throw switch, spare throw to a post", 0,
       {{e, "双掷开关1左∨"}, {"双掷开关1左∧", "电灯1∧"}, {"电灯1∨", "电源1∨"}, {"双掷开关1右∨", "接线柱1∧"}}},
  };
  for (const Case& c : cases)
    for (int source : {lab_document, board_document}) {
      SCOPED_TRACE(std::string(c.name) + (source == lab_document ? " (lab)" : " (board)"));
      CircuitDocument doc;
      doc.components.push_back(testing::part("电源", "电源1"));
      std::vector<std::string> ids;
      for (const auto& [a, b] : c.wires) {
        ids.insert(ids.end(), {a, b});
        if (source == lab_document) {
          doc.wires.push_back(testing::wire(a, b));
          continue;
        }
        // On the board a post is a wire that goes nowhere: its junction
        // holds the other end alone.
        JunctionRecord j;
        j.terminals.push_back(a);
        if (!gbk_contains(b, "接线柱")) j.terminals.push_back(b);
        doc.junctions.push_back(j);
      }
      testing::declare_named_parts(doc, ids, true);
      const DiagramBuild b = build_diagram(doc, source);
      ASSERT_EQ(b.result, diagram_drawn);
      EXPECT_EQ(b.numbered_floating_circuits.size(), c.floating);
      for (int direction : {0, 1}) {
        const test::PixelVerdict v = test::check_pixels(doc, source, b, direction);
        EXPECT_TRUE(v.drawn) << "direction " << direction;
        for (const std::string& d : v.differences) ADD_FAILURE() << "direction " << direction << ": " << d;
        EXPECT_TRUE(v.loose_ends.empty()) << "direction " << direction;
      }
    }
}

// The check itself: a fault planted in a correct picture is found.
bool is_wire(const QImage& image, int x, int y) {
  return image.valid(x, y) && image.pixel(x, y) != qRgb(255, 255, 255) && image.pixel(x, y) != qRgb(192, 192, 192);
}

// A dot where four wires meet: the disc's centre with wire three pixels out
// in every direction.
std::optional<std::pair<int, int>> four_way_dot(const test::DrawnDiagram& d) {
  for (int y = 3; y + 3 < d.image.height(); ++y)
    for (int x = 3; x + 3 < d.image.width(); ++x) {
      bool disc = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) disc = disc && is_wire(d.image, x + dx, y + dy);
      if (disc && is_wire(d.image, x - 3, y) && is_wire(d.image, x + 3, y) && is_wire(d.image, x, y - 3) &&
          is_wire(d.image, x, y + 3) && !is_wire(d.image, x - 2, y - 2))
        return std::pair{x, y};
    }
  return std::nullopt;
}

TEST(PixelReadBack, FindsPlantedFaults) {
  const testing::SchoolLab& lab = testing::school_labs()[1];  // two lamps in parallel
  const CircuitDocument doc = testing::school_lab(lab.parts, lab.wires);
  const DiagramBuild b = build_diagram(doc, lab_document);
  ASSERT_TRUE(test::check_pixels(doc, lab_document, b, 0).differences.empty());
  // A gap: the lead pixel beside a terminal goes white.
  const test::PixelVerdict gap = test::check_pixels(doc, lab_document, b, 0, [](test::DrawnDiagram& d) {
    const test::DrawnTerminal& t = d.terminals.front();
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}})
      if (!std::any_of(d.symbols.begin(), d.symbols.end(),
                       [&](const test::PixelBox& box) { return box.holds(t.x + dx, t.y + dy); }))
        d.image.setPixel(t.x + dx, t.y + dy, qRgb(255, 255, 255));
  });
  EXPECT_FALSE(gap.differences.empty());
  // A short: a wire around a lamp's symbol from one of its leads to the other.
  const test::PixelVerdict short_circuit = test::check_pixels(doc, lab_document, b, 0, [](test::DrawnDiagram& d) {
    const test::DrawnTerminal& left = d.terminals.front();
    QPainter p(&d.image);
    p.setPen(Qt::black);
    p.drawLine(left.x, left.y, left.x, left.y - 14);
    p.drawLine(left.x, left.y - 14, left.x + 35, left.y - 14);
    p.drawLine(left.x + 35, left.y - 14, left.x + 35, left.y);
  });
  EXPECT_FALSE(short_circuit.differences.empty());
  // A missing dot: the first four-way junction of the random circuits loses
  // its disc and becomes a crossing.
  bool planted = false;
  for (unsigned seed = 1; seed <= 100 && !planted; ++seed) {
    testing::Generator gen(seed);
    testing::DiagramMaker maker(gen);
    const int source = seed % 2 ? board_document : lab_document;
    const CircuitDocument random_doc = maker.make(source == board_document);
    const DiagramBuild built = build_diagram(random_doc, source);
    test::DrawnDiagram d;
    if (built.result != diagram_drawn || !test::draw_for_readback(built, source, 0, d) || !four_way_dot(d)) continue;
    const test::PixelVerdict missing = test::check_pixels(random_doc, source, built, 0, [](test::DrawnDiagram& d) {
      const auto [x, y] = *four_way_dot(d);
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (dx != 0 && dy != 0) d.image.setPixel(x + dx, y + dy, qRgb(255, 255, 255));
    });
    EXPECT_FALSE(missing.differences.empty()) << seed;
    planted = true;
  }
  EXPECT_TRUE(planted);
}

}  // namespace
}  // namespace ohm
