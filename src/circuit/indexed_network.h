// The reduction steps of modes 1 to 3 on an indexed form of a node list.
//
// The shared routines of reduction.h rescan the whole node list at every
// step, and a reduction takes one step per group it makes, so a circuit of
// N parts costs N times N. Here terminals are numbers (an element's "∧" is
// twice its number, its "∨" one more), every terminal knows its node, and
// the candidates of each step are kept up to date as nodes change: nodes of
// two terminals that can seed a series chain, pairs of nodes that two
// elements join, lone terminals, nodes that hold both ends of an element,
// elements with one end left. A step then costs what it changes.
//
// Every step leaves the same nodes (in the same order, with the same
// terminals in the same order) and the same groups (names, members,
// resistances) as the shared routine would; the tests hold the two side by
// side on random circuits. A node list that the index cannot hold (a
// terminal without "∧" or "∨", a terminal twice, a marked label, a name
// that looks like a group's) is reduced by the shared routines instead.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/reduction_cycles.h"
#include "circuit/resistance.h"
#include "circuit/text_index.h"

namespace ohm {

class IndexedNetwork {
 public:
  IndexedNetwork(const NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components);
  IndexedNetwork(const IndexedNetwork&) = delete;
  IndexedNetwork& operator=(const IndexedNetwork&) = delete;

  // Sets every resistance anew from the components, elements before the
  // groups that hold them, each group's sum in its members' order: the
  // reduction depends on the circuit's shape alone, so a network reduced
  // for the same node lists serves a new set of values. The list must hold
  // the same names in the same order as the one the network was made with.
  void refresh_values(const List<ComponentRecord>& components);

  int find_shorted(int& changed);
  int reduce_series();
  int reduce_parallel();
  int reduce_bridge();
  int drop_dangling();
  bool fixed_terminal_alone() const;
  bool contains(std::string_view terminal) const;

  int node_count() const;
  NodeList nodes() const;
  const List<PseudoComponentRecord>& pseudo_components() const;
  int pseudo_counter() const;
  const NameResolver& resolver() const;
  // distribute_to_members on this network's names and groups, walking the
  // groups by number.
  void distribute(std::string_view name, double potential_a, double potential_b, int circuit,
                  List<AnalysisResultRecord>& results) const;

  // True when the node list was handed to the shared routines.
  bool fell_back() const { return fallback_ != nullptr; }

 private:
  // A set of node numbers with the smallest member at hand.
  class NodeSet {
   public:
    void resize(int n) { bits_.assign((n + 63) / 64, 0); }
    void insert(int i) { bits_[i >> 6] |= uint64_t{1} << (i & 63); }
    void erase(int i) { bits_[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
    void set(int i, bool in) { in ? insert(i) : erase(i); }
    // The smallest member not below `from`, -1 when none.
    int next(int from) const;

   private:
    std::vector<uint64_t> bits_;
  };

  struct Element {
    double resistance = 0;
    int found = 0;  // resistance_of's answer: a group's position, or minus a component's
    ComponentPart part = ComponentPart::whole;  // of the component found
    bool reducible = false;
    bool exempt[2] = {false, false};  // a lone terminal of it stays (the fixed element's poles or probes)
    bool dropped[2] = {false, false};  // the terminal of a part that does not conduct
    bool fixed = false;
    bool counted = false;  // listed with the pair of nodes it joins
    int pair_prev = -1, pair_next = -1;  // its neighbours in that pair's list
    bool listed = false;   // in dangling_
  };

  class Tree;

  class Resolver : public NameResolver {
   public:
    explicit Resolver(const IndexedNetwork& net) : net_(net) {}
    int resistance_of(std::string_view name, double& resistance) const override;
    const List<PseudoComponentRecord>& pseudo_components() const override { return net_.pseudo_components(); }

   private:
    const IndexedNetwork& net_;
  };

  bool import(const NodeList& nodes, const ComponentResistances& resistances);
  // -1: a name the index does not take. gone: terminals of the parts that
  // carry no current.
  int intern(std::string_view name, const std::unordered_set<std::string>* gone,
             const ComponentResistances& resistances);
  int terminal_of(std::string_view text) const;  // -1: none
  std::string text_of(int terminal) const;
  // An element's name: a component's or half's as interned, a group's
  // "拟组件" and its number. Groups get their texts only when asked: the
  // source solve never needs them.
  std::string name_of(int element) const;
  int element_named(std::string_view name) const;  // -1: none
  void drop_unconnected();
  void index_all();

  // A node's terminals; nodes only ever lose terminals or swap one for
  // another, so each keeps the room it started with in one array. A removed
  // terminal leaves a hole (-1) that is closed up once the holes outnumber
  // the terminals or three terminals or fewer are left, so a large node
  // loses a terminal at constant cost, and a small node (the only kind read
  // by position) has no holes.
  std::span<int> terms(int node) { return {term_data_.data() + term_begin_[node], static_cast<size_t>(term_used_[node])}; }
  std::span<const int> terms(int node) const {
    return {term_data_.data() + term_begin_[node], static_cast<size_t>(term_used_[node])};
  }
  void close_holes(int node);
  int size_of(int node) const { return term_size_[node]; }
  int node_total() const { return static_cast<int>(term_size_.size()); }
  void classify(int node);
  void node_changed(int node, int old_size);
  void refresh_pair(int a, int b);
  void count_element(int element);
  void uncount_element(int element);
  void note_presence(int element);
  void remove_terminal(int terminal);
  void replace_terminal(int old_terminal, int new_terminal);
  void remove_node(int node);
  void drop_empty_nodes();
  int new_group(const char* topology, std::span<const int> members);
  // A group's resistance from its members' as they stand (0 in mode 3).
  double group_resistance(int group);
  void place_group_ends(int group, int up_old, int down_old);

  int mode_;
  int multimeter_on_current_;
  const List<ComponentRecord>* components_;
  std::unique_ptr<ListNetwork> fallback_;
  Resolver resolver_{*this};

  std::vector<Element> elements_;
  std::string up_text_, down_text_;  // intern's scratch
  std::deque<std::string> names_;  // by element, the groups' excepted; element_of_ holds views into it
  TextIndex element_of_;
  int fixed_ = -1;

  std::vector<int> where_;  // terminal -> node, -1 none
  std::vector<int> term_data_, term_begin_, term_used_, term_size_;
  std::vector<int> slot_;  // terminal -> its place in term_data_
  std::vector<char> alive_;  // node still in the list (an empty one too)
  int alive_count_ = 0;

  NodeSet seeds_;   // two terminals of two reducible elements
  NodeSet lone_;    // one terminal
  NodeSet empty_;   // none
  NodeSet shorts_;  // may hold both ends of an element
  // The reducible elements joining two nodes, linked through the elements,
  // in no order: the terminals' slots give their order within a node.
  struct PairList {
    int first = -1;
    int count = 0;
    bool queued = false;  // in parallel_
  };
  // The lists by pair of nodes: open addressing in flat arrays, since every
  // step of a reduction adds, finds and drops pairs.
  class PairMap {
   public:
    void reserve(size_t expected);
    PairList* find(uint64_t key);
    PairList& operator[](uint64_t key);
    void erase(uint64_t key);

   private:
    static constexpr uint64_t empty_key = ~uint64_t{0};
    size_t home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void rehash(size_t capacity);
    std::vector<uint64_t> keys_;
    std::vector<PairList> lists_;
    int shift_ = 64;
    size_t count_ = 0;
  };
  PairMap pair_elements_;

  // Pairs of nodes that became ready for a parallel group, by pair_key, the
  // least on top; a pair that is no longer ready stays until it comes up
  // and is then passed over, which costs less than taking it out.
  std::vector<uint64_t> parallel_;
  bool ready_for_parallel(int i, int j);
  std::vector<int> dangling_;                     // elements that may have one end left

  // The group records as far as asked for; group N's element is
  // group_element_[N] and its topology group_topology_[N].
  mutable List<PseudoComponentRecord> pseudo_components_;
  std::vector<int> group_element_{-1};
  std::vector<const char*> group_topology_{nullptr};
  int pseudo_counter_ = 0;
  // Group N's member terminals: group_members_[group_begin_[N - 1] ..
  // group_begin_[N]), in the order of its record's members.
  std::vector<int> group_members_;
  std::vector<int> group_begin_{0};
  std::vector<double> member_resistances_;  // group_resistance's scratch
  std::vector<int> members_, chain_ahead_, chain_behind_;  // the steps' scratch
};

}  // namespace ohm
