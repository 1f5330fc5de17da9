// The records of documents: lab components and board symbols, wires,
// junctions, annotations and arrows.
#pragma once
#include <array>
#include <string>

#include "model/list.h"

namespace ohm {

struct PointRecord {
  int x = 0;
  int y = 0;
  bool operator==(const PointRecord&) const = default;
};

// One placed lab component or board symbol. The meaning of the kind-specific
// fields for each kind is given with the catalogue (catalogue.h).
struct ComponentRecord {
  std::string name;
  std::string label;
  int label_is_ascii = 1;  // derived from label, never stored
  std::string kind;
  int state = 0;
  int aux_state = 0;
  int x = 0;
  int y = 0;
  double value = 0;
  double resistance = 0;
  double current_rating = 0;
  double voltage_rating = 0;
  double extra_value = 0;
  int params_hidden = 0;
  int picture = 0;  // lab: component picture 1..71, 0 none; board: shape code 1..64
  int probe1_x = 0;
  int probe1_y = 0;
  int probe2_x = 0;
  int probe2_y = 0;
  // Results of the analysis, never stored.
  double current = 0;
  double voltage = 0;
  double measured_resistance = 0;
  int in_circuit = 0;
  bool operator==(const ComponentRecord&) const = default;
};

struct WireRecord {
  int number = 0;  // board: running wire number; lab: 0
  List<PointRecord> points;
  int colour = 0;  // 0x00BBGGRR
  std::string end_a;  // TerminalId, empty at a free end
  std::string end_b;
  bool operator==(const WireRecord&) const = default;
};

struct FontRecord {
  int bold = 0;
  int italic = 0;
  int strikeout = 0;  // carried by documents, set by nothing
  int underline = 0;
  int size = 9;
  std::string face_name = "宋体";
  int angle = 0;  // never stored
  bool operator==(const FontRecord&) const = default;
};

struct AnnotationRecord {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int margin = 0;
  int line_height = 0;
  FontRecord font;
  int colour = 0;
  std::string text;  // lines separated by CR LF
  bool operator==(const AnnotationRecord&) const = default;
};

struct ArrowRecord {
  int style = 0;  // 0 filled head, 1 two-line head
  int colour = 0;
  int head_length = 0;
  int shaft_width = 0;
  int x0 = 0;
  int y0 = 0;
  int dx = 0;
  int dy = 0;
  bool operator==(const ArrowRecord&) const = default;
};

struct JunctionRecord {
  PointRecord position;  // grid column and row
  int dot = 0;
  List<int> wires_a;
  List<int> wires_b;
  List<std::string> terminals;
  bool operator==(const JunctionRecord&) const = default;
};

// Kind-counter slots 1..18 (slot 0 unused), shared by the lab and the board.
constexpr int kind_counter_slots = 18;
using KindCounters = std::array<int, kind_counter_slots + 1>;

// One document: the lab (document 1) or the schematic board (document 2).
struct CircuitDocument {
  List<ComponentRecord> components;
  List<WireRecord> wires;
  List<JunctionRecord> junctions;  // board only
  List<AnnotationRecord> annotations;
  List<ArrowRecord> arrows;
  KindCounters kind_counters{};
  int last_wire_number = 0;   // board: highest wire number read or given
  int multimeter_index = 0;   // lab: place of the multimeter in components
  int temp_lamp_present = 0;  // lab: a temperature-dependent lamp is present
  bool operator==(const CircuitDocument&) const = default;
};

constexpr int lab_document = 1;
constexpr int board_document = 2;

}  // namespace ohm
