// Damaged documents that once sent the diagram's reduction round for ever:
// each is refused as beyond the drawing, quickly. The same documents are
// the fuzz targets' seed files (tests/fuzz/seeds), read back here so that
// the files stay what the table says. CTest runs this suite on its own with
// a time limit, so that a hang fails instead of stalling.
//
// After changing the table, rewrite the seed files with
//   OHM_WRITE_FUZZ_SEEDS=1 build/tests/diagram/diagram_tests --gtest_filter='DamagedDocuments.*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/circuit_files.h"
#include "app/document_text.h"
#include "app/envelope.h"
#include "diagram/builder.h"
#include "diagram/reduction_rules.h"
#include "diagram/three_terminal.h"
#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::board_of;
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
  const auto start = std::chrono::steady_clock::now();
  const DiagramBuild b = build_diagram(doc, source);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(b.result, diagram_refused) << what;
  EXPECT_EQ(b.refusal_text, "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。") << what;
  EXPECT_EQ(b.refusal_title, "提示") << what;
  EXPECT_LT(seconds, 1.0) << what;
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
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(reduce_diagram(state));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

}  // namespace
}  // namespace ohm
