// The builder's output over the generated and school circuits, held against
// digests recorded in build_digests.txt: a circuit that was drawn must be
// drawn with the very same records, nodes, floating circuits and usage; the
// only outcome allowed to change is a refusal that now draws. The side the
// source points to is not an input of the build (only the layout reads it),
// so one digest covers both sides.
//
// After a deliberate change of the rules, rewrite the file with
//   OHM_WRITE_BUILD_DIGESTS=1 build/tests/diagram/diagram_tests --gtest_filter='BuildDigests.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model/circuit_files.h"
#include "model/document_text.h"
#include "diagram/builder/builder.h"
#include "random_circuits.h"
#include "huge_labs.h"
#include "random_diagrams.h"
#include "school_labs.h"

namespace ohm {
namespace {

const char* const fixture_path = OHM_DIAGRAM_TEST_DIR "/build_digests.txt";

// FNV-1a over 64 bits: enough to tell two outputs apart, and stable across
// compilers, unlike std::hash.
class Digest {
 public:
  void add(std::string_view text) {
    for (unsigned char c : text) {
      h_ ^= c;
      h_ *= 0x100000001b3ULL;
    }
    add_separator();
  }
  void add(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", v);
    add(std::string_view(buf));
  }
  void add(int v) { add(std::to_string(v)); }
  void add(const List<std::string>& texts) {
    add(texts.size());
    for (const auto& t : texts) add(t);
  }
  void add(const NodeList& nodes) {
    add(nodes.size());
    for (const auto& n : nodes) add(n.terminals);
  }
  void add(const List<FloatingCircuitRecord>& list) {
    add(list.size());
    for (const auto& f : list) add_all(f.label, f.width, f.height);
  }
  template <typename... Parts>
  void add_all(const Parts&... parts) {
    (add(parts), ...);
  }
  std::string hex() const {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
  }

 private:
  void add_separator() {
    h_ ^= 0xff;
    h_ *= 0x100000001b3ULL;
  }
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Everything a drawn build hands to the layout and the drawer.
std::string output_digest(const DiagramBuild& b) {
  Digest d;
  d.add_all(b.prepared_nodes, b.final_nodes, b.pseudo_counter, b.pseudo_components.size());
  for (const auto& r : b.pseudo_components) d.add_all(r.name, r.topology, r.members, r.sides, r.resistance, r.width, r.height);
  d.add_all(b.floating_circuits, b.numbered_floating_circuits, b.floating_attachments, b.three_terminal_usage.size());
  for (const auto& u : b.three_terminal_usage) d.add_all(u.name, u.usage, u.usage_a, u.usage_b);
  d.add(b.source_open);
  return d.hex();
}

// The document in the program's own text: a change of the generators shows
// as a changed input, not as a changed build.
std::string input_digest(const CircuitDocument& doc, int source) {
  Digest d;
  d.add(serialise_circuit_text(doc, source));
  return d.hex().substr(0, 8);
}

struct Outcome {
  std::string input;
  std::string result;  // "drawn", "no-source" or "too-complex"
  std::string output;  // the digest of a drawn build, "-" otherwise
};

// `whole`: a refused build's state is held as well, so that not even the
// reduction of a circuit beyond the drawing may change.
Outcome outcome_of(const CircuitDocument& doc, int source, bool whole = false) {
  const DiagramBuild b = build_diagram(doc, source);
  Outcome o{input_digest(doc, source), "drawn", "-"};
  if (b.result == diagram_drawn || whole) o.output = output_digest(b);
  if (b.result != diagram_drawn)
    o.result = b.refusal_title == refusal_no_source_title ? "no-source" : "too-complex";
  return o;
}

// Every case by set and key: "lab 17", "anchor 40", "school divider_lamp".
std::map<std::pair<std::string, std::string>, Outcome> current_outcomes() {
  std::map<std::pair<std::string, std::string>, Outcome> out;
  for (unsigned seed = 1; seed <= 2000; ++seed)
    for (const bool board : {false, true}) {
      testing::Generator gen(seed);
      testing::DiagramMaker maker(gen);
      const int source = board ? board_document : lab_document;
      out[{board ? "board" : "lab", std::to_string(seed)}] = outcome_of(maker.make(board), source);
    }
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    testing::Generator gen(seed);
    out[{"anchor", std::to_string(seed)}] = outcome_of(testing::few_anchor_board(gen), board_document);
  }
  // Labs shaped for the reduction's heavier steps, small: the order in
  // which the rules take them apart must not change when the rules are made
  // faster.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const CircuitDocument doc = testing::huge::mixed_chain_lab(seed, 20 + static_cast<int>(seed % 60));
    out[{"chain", std::to_string(seed)}] = outcome_of(doc, lab_document, true);
  }
  for (int size : {30, 60, 120}) {
    const std::string n = std::to_string(size);
    out[{"shaped", "hanging-" + n}] = outcome_of(testing::huge::hanging_tree_lab(size), lab_document, true);
    out[{"shaped", "across-" + n}] = outcome_of(testing::huge::across_source_lab(size), lab_document, true);
    out[{"shaped", "open-pole-" + n}] = outcome_of(testing::huge::open_pole_lab(size), lab_document, true);
    // Taken apart one rung a cycle: what the loop keeps from cycle to cycle.
    using testing::huge::chain_lab;
    out[{"shaped", "ladder-" + n}] = outcome_of(chain_lab(size, testing::huge::ladder_link), lab_document, true);
    out[{"shaped", "anchor-ladder-" + n}] =
        outcome_of(chain_lab(size, testing::huge::anchor_ladder_link), lab_document, true);
  }
  // Parts on the same three points group each with the next, and the
  // order in which each takes its partner shows in every record after it.
  for (const auto& shape : testing::huge::hub_shapes()) {
    if (!shape.output_squares()) continue;
    for (int parts : {3, 4, 6, 9})
      for (unsigned seed = 1; seed <= 3; ++seed)
        out[{"hub", shape.name + "-" + std::to_string(parts) + "-" + std::to_string(seed)}] =
            outcome_of(testing::huge::hub_lab(shape, parts, seed), lab_document, true);
  }
  for (const auto& s : testing::school_labs()) {
    const CircuitDocument lab = testing::school_lab(s.parts, s.wires);
    out[{"school-lab", s.file}] = outcome_of(lab, lab_document);
    out[{"school-board", s.file}] = outcome_of(testing::lab_as_board(lab), board_document);
  }
  for (const auto& entry : std::filesystem::directory_iterator(OHM_EXAMPLES_DIR)) {
    const std::string ext = entry.path().extension().string();
    const int source = ext == ".aie" ? lab_document : ext == ".aip" ? board_document : 0;
    if (source == 0) continue;
    const auto text = read_document_file(entry.path());
    if (!text) continue;
    CircuitDocument doc;
    parse_circuit_text(*text, source, doc);
    out[{"example", entry.path().filename().string()}] = outcome_of(doc, source);
  }
  return out;
}

TEST(BuildDigests, DrawnCircuitsBuildAsRecorded) {
  const auto now = current_outcomes();
  if (std::getenv("OHM_WRITE_BUILD_DIGESTS") != nullptr) {
    std::ofstream f(fixture_path);
    f << "# set key input-digest outcome output-digest\n";
    for (const auto& [key, o] : now)
      f << key.first << ' ' << key.second << ' ' << o.input << ' ' << o.result << ' ' << o.output << '\n';
    GTEST_SKIP() << "wrote " << fixture_path;
  }
  std::ifstream f(fixture_path);
  ASSERT_TRUE(f) << fixture_path;
  // Per set: cases compared, refusals as beyond the drawing in the file and
  // now, refusals that now draw, cases whose input changed.
  struct Tally {
    int compared = 0, refused_before = 0, refused_now = 0, now_drawn = 0, input_changed = 0;
  };
  std::map<std::string, Tally> tally;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string set, key;
    Outcome was;
    in >> set >> key >> was.input >> was.result >> was.output;
    const auto it = now.find({set, key});
    ASSERT_NE(it, now.end()) << line;
    const Outcome& is = it->second;
    Tally& t = tally[set];
    if (is.input != was.input) {
      ++t.input_changed;
      continue;
    }
    ++t.compared;
    if (was.result == "too-complex") ++t.refused_before;
    if (is.result == "too-complex") ++t.refused_now;
    if (was.result == "drawn") {
      EXPECT_EQ(is.result, "drawn") << set << ' ' << key;
      EXPECT_EQ(is.output, was.output) << set << ' ' << key;
    } else if (is.result == "drawn") {
      ++t.now_drawn;
    } else {
      EXPECT_EQ(is.result, was.result) << set << ' ' << key;
      if (was.output != "-") {
        EXPECT_EQ(is.output, was.output) << set << ' ' << key;
      }
    }
  }
  for (const auto& [set, t] : tally) {
    std::printf("%-13s compared %5d, refused before %4d, now %4d, now drawn %4d, inputs changed %d\n", set.c_str(),
                t.compared, t.refused_before, t.refused_now, t.now_drawn, t.input_changed);
    // A generator that changed under the file leaves nothing to compare.
    EXPECT_EQ(t.input_changed, 0) << set << ": regenerate the digests from the build before the change";
  }
}

}  // namespace
}  // namespace ohm
