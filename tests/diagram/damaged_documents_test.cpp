// Damaged documents, each breaking something the reduction takes for
// granted (some of them once sent it round for ever): each is refused as
// beyond the drawing, quickly. The same documents are
// the fuzz targets' seed files (tests/fuzz/seeds), read back here so that
// the files stay what the table says. CTest runs this suite on its own with
// a time limit, so that a hang fails instead of stalling.
//
// After changing the table, rewrite the seed files with
//   OHM_WRITE_FUZZ_SEEDS=1 build/tests/diagram/diagram_tests --gtest_filter='DamagedDocuments.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/circuit_files.h"
#include "model/document_text.h"
#include "model/envelope.h"
#include "diagram/builder/builder.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/builder/three_terminal.h"
#include "diagram_fixtures.h"
#include "random_circuits.h"
#include "random_diagrams.h"
#include "../work_time.h"

namespace ohm {
namespace {

using testing::part;

struct DamagedCase {
  const char* file;  // the seed file's name, without its extension
  CircuitDocument doc;
  int source;
};

// A lab whose components are exactly the ones given: no part is declared
// for the ids, since the damage is in which parts the ids name.
CircuitDocument lab_exactly(std::vector<ComponentRecord> components,
                            std::initializer_list<std::pair<const char*, const char*>> ends) {
  CircuitDocument doc;
  for (auto& c : components) doc.components.push_back(std::move(c));
  doc.wires = testing::wires(ends);
  return doc;
}

CircuitDocument board_exactly(std::vector<ComponentRecord> components, std::vector<testing::Texts> junctions) {
  CircuitDocument doc;
  for (auto& c : components) doc.components.push_back(std::move(c));
  for (const auto& terminals : junctions) {
    JunctionRecord j;
    for (const auto& t : terminals) j.terminals.push_back(t);
    doc.junctions.push_back(j);
  }
  return doc;
}

std::vector<DamagedCase> damaged_cases() {
  const ComponentRecord source = testing::source(6, 0);
  const ComponentRecord voltmeter = part("压表双", "电压表1");
  return {
      // A dual-range voltmeter carrying a half's id, as a drawing and as a
      // lab: the reduction built the same "&" for ever.
      {"voltmeter_half_id_drawing",
       board_exactly({source, voltmeter}, {{"电压表1∧", "电源1∨", "电压表1左∧"}}), board_document},
      {"voltmeter_half_id_lab", lab_exactly({source, voltmeter}, {{"电压表1∧", "电源1∨"}, {"电压表1左∧", "电源1∨"}}),
       lab_document},
      // Two elements of one name.
      {"repeated_name_lab",
       lab_exactly({source, part("电阻", "电阻1"), part("电阻", "电阻1")},
                   {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}}),
       lab_document},
      {"repeated_name_across_kinds_drawing",
       board_exactly({source, part("变阻器", "变阻器1"), part("压表双", "变阻器1")},
                     {{"电源1∧", "变阻器1左∧", "变阻器1∧"}, {"变阻器1右∨", "电源1∨", "变阻器1∨"}}),
       board_document},
      // An element named as a record is: a generated drawing with one
      // element renamed sent the parallel reduction round for ever.
      {"record_name_drawing",
       board_exactly({source, part("双掷", "双掷开关1"), part("电阻", "电阻55"), part("电阻", "拟组件3"),
                      part("电阻", "电灯5"), part("电阻", "电阻4"), part("电阻", "电阻3"), part("电阻", "电灯2"),
                      part("电阻", "电阻1")},
                     {{"电阻55∨", "电源1∨", "拟组件3∧", "电阻3∨", "电阻1∧"},
                      {"双掷开关1右∧", "电灯5∧", "电阻1∨"},
                      {"电源1∧", "电阻4∨", "电灯2∨"},
                      {"电阻4∧", "电阻3∧"},
                      {"双掷开关1右∨", "拟组件3∨", "电灯5∨", "电灯2∧"},
                      {"双掷开关1左∧", "电阻55∧"}}),
       board_document},
      // A plain element whose name ends as a half's id does: its ids read as
      // the rheostat's.
      {"half_like_name_drawing",
       board_exactly({source, part("变阻器", "变阻器1"), part("电阻", "变阻器1左")},
                     {{"电源1∧", "变阻器1左∧"}, {"变阻器1右∨", "电源1∨"}}),
       board_document},
      // Ids that name no terminal of the document.
      {"id_of_no_element_lab", lab_exactly({source, part("电阻", "电阻1")}, {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻9∧"},
                                                                         {"电阻9∨", "电源1∨"}}),
       lab_document},
      {"plain_id_on_rheostat_lab",
       lab_exactly({source, part("变阻器", "变阻器1")}, {{"电源1∧", "变阻器1∧"}, {"变阻器1∨", "电源1∨"}}), lab_document},
      {"half_id_on_lamp_drawing",
       board_exactly({source, part("电灯", "电灯1")}, {{"电源1∧", "电灯1左∧"}, {"电灯1右∨", "电源1∨"}}),
       board_document},
      {"id_without_terminal_mark_drawing",
       board_exactly({source, part("电阻", "电阻1")}, {{"电源1∧", "电阻1"}, {"电阻1∨", "电源1∨"}}), board_document},
  };
}

std::filesystem::path seed_path(const DamagedCase& c) {
  return std::filesystem::path(OHM_FUZZ_SEEDS_DIR) / (std::string(c.file) + (c.source == lab_document ? ".aie" : ".aip"));
}

void expect_refused_quickly(const CircuitDocument& doc, int source, const std::string& what) {
  const test_support::CpuStopwatch cpu;
  const DiagramBuild b = build_diagram(doc, source);
  const double seconds = cpu.seconds();
  EXPECT_EQ(b.result, diagram_refused) << what;
  EXPECT_EQ(b.refusal_text, "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。") << what;
  EXPECT_EQ(b.refusal_title, "提示") << what;
  EXPECT_LT(seconds, test_support::noticeable_pause_seconds) << what;
}

TEST(DamagedDocuments, RefusedAsBeyondTheDrawing) {
  for (const auto& c : damaged_cases()) expect_refused_quickly(c.doc, c.source, c.file);
}

// The seed files hold the table's documents in the program's own file
// form, and refuse alike once read back.
TEST(DamagedDocuments, SeedFilesHoldTheTable) {
  const bool write = std::getenv("OHM_WRITE_FUZZ_SEEDS") != nullptr;
  for (const auto& c : damaged_cases()) {
    const std::string text = serialise_circuit_text(c.doc, c.source);
    if (write) {
      std::filesystem::create_directories(OHM_FUZZ_SEEDS_DIR);
      std::ofstream(seed_path(c), std::ios::binary) << envelope_encrypt(text, file_password);
    }
    const auto read = read_document_file(seed_path(c));
    ASSERT_TRUE(read.has_value()) << seed_path(c);
    EXPECT_EQ(*read, text) << c.file;
    CircuitDocument doc;
    parse_circuit_text(*read, c.source, doc);
    expect_refused_quickly(doc, c.source, std::string(c.file) + " read back");
  }
}

// Without the check of the ids, the bounds alone end the runaway: the
// damaged voltmeter's label twice in the source's node (what the usage
// classification made of its half's id) made the dangling bundle gather the
// same two candidates for ever.
TEST(DamagedDocuments, TheBoundsAloneEndTheRunaway) {
  const NodeList prepared = testing::nodes_of({{"电压表1∧", "电源1∨", "电压表1∧"}});
  {
    DiagramReduction state;
    state.nodes = prepared;
    build_pseudo_source(state.nodes, state.pseudo_components, state.pseudo_counter);
    EXPECT_EQ(reduce_dangling_bundle(state.nodes, state.pseudo_components, state.pseudo_counter), rule_ran_away);
    EXPECT_LE(state.pseudo_counter, list_weight(prepared) + 3);
  }
  DiagramReduction state;
  state.nodes = prepared;
  build_pseudo_source(state.nodes, state.pseudo_components, state.pseudo_counter);
  const test_support::CpuStopwatch cpu;
  EXPECT_FALSE(reduce_diagram(state));
  EXPECT_LT(cpu.seconds(), test_support::noticeable_pause_seconds);
}

// Generated labs and drawings damaged at random, the way a file can be:
// an element renamed to a name the rules cannot tell from a record's or a
// half's, or terminal ids copied, exchanged or added where they do not
// belong. Every build ends within a second, drawn or refused.
TEST(DamagedDocuments, RandomDamageEndsQuickly) {
  const std::vector<std::string> odd_names = {"拟组件2", "拟组件3", "拟电源1", "电阻○1", "变阻器1左", "接线柱9"};
  int drawn = 0, refused = 0;
  double slowest = 0;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    testing::Generator gen(seed);
    const bool board = seed % 2 == 1 || seed % 3 == 0;
    CircuitDocument doc;
    if (seed % 3 == 0) {
      doc = testing::few_anchor_board(gen);
    } else {
      testing::DiagramMaker maker(gen);
      doc = maker.make(board);
    }
    if (seed % 4 == 0 && doc.components.size() >= 2) {
      // One element renamed, with its ids.
      ComponentRecord& c = doc.components[2 + gen.below(doc.components.size() - 1)];
      const std::string old = c.name;
      c.name = odd_names[gen.below(odd_names.size())];
      auto rename = [&](std::string& id) {
        if (id.size() > old.size() && id.compare(0, old.size(), old) == 0 && (id[old.size()] & 0x80))
          id = c.name + id.substr(old.size());
      };
      for (auto& w : doc.wires) {
        rename(w.end_a);
        rename(w.end_b);
      }
      for (auto& j : doc.junctions)
        for (auto& t : j.terminals) rename(t);
    } else {
      for (int k = 1 + gen.below(4); k > 0; --k) {
        std::vector<std::string*> ids;
        for (auto& w : doc.wires)
          for (std::string* end : {&w.end_a, &w.end_b})
            if (!end->empty()) ids.push_back(end);
        for (auto& j : doc.junctions)
          for (auto& t : j.terminals) ids.push_back(&t);
        if (ids.size() < 2) break;
        std::string& a = *ids[gen.below(ids.size())];
        std::string& b = *ids[gen.below(ids.size())];
        const std::string copy = a;
        switch (gen.below(3)) {
          case 0: a = b; break;
          case 1: std::swap(a, b); break;
          default:
            if (board && !doc.junctions.empty())
              doc.junctions[1 + gen.below(doc.junctions.size())].terminals.push_back(copy);
            else if (!board)
              doc.wires.push_back(testing::wire(copy, b));
        }
      }
    }
    const test_support::CpuStopwatch cpu;
    const DiagramBuild b = build_diagram(doc, board ? board_document : lab_document);
    slowest = std::max(slowest, cpu.seconds());
    (b.result == diagram_drawn ? drawn : refused) += 1;
    if (b.result == diagram_drawn) {
      EXPECT_LE(b.final_nodes.size(), 2) << seed;
    }
  }
  std::printf("drawn %d, refused %d, slowest build %.3f s of CPU\n", drawn, refused, slowest);
  EXPECT_LT(slowest, test_support::noticeable_pause_seconds);
  EXPECT_GT(drawn, 1000);  // the damage must not refuse everything
}

}  // namespace
}  // namespace ohm
