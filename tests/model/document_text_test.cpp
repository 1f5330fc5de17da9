/*
 * Tests the text form of a circuit document. serialise_circuit_text writes components, wires,
 * junctions, annotations and arrows as records. Each record type has its own field separator, and
 * every record is closed by ‖. parse_circuit_text reads such text and appends to the document it
 * is given. The round trips start from the fixtures, so writing and reading back must give an
 * equal document. Other cases feed hand-made text to check older record lengths, renamed kinds,
 * meter needles, kind counters, refusal of old versions, damaged records and separator removal. A
 * List here is indexed from 1: the one component read from a one-record text is at [1].
 */
#include "model/document_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "model/catalogue.h"
#include "base/number.h"
#include "base/text.h"
#include "document_fixtures.h"
#include "platform/dialogs.h"

namespace ohm {
namespace {

// The exact message text that parse_circuit_text shows when it refuses an older version.
// OldVersionIsRefusedWhole compares it byte for byte.
const std::string refusal = "这是以前版本的实验文件，3.7版后不再兼容。";

// Parses into a fresh document and expects no refusal. Any message the parser shows goes to the
// ScriptedDialogs held during the call. With no document number given, the text is read as a lab.
CircuitDocument read(const std::string& text, int document = lab_document) {
  CircuitDocument doc;
  ScriptedDialogs quiet;
  EXPECT_FALSE(parse_circuit_text(text, document, doc).refused) << text;
  return doc;
}

// A component record with the given fields after name and kind, closed the
// way every version closed it.
std::string record(const std::string& name, const std::string& kind, int extra_fields) {
  std::string text = name + "■" + kind + "■";
  // These are the fields after name and kind, in record order. extra_fields takes a prefix, so 17
  // gives the full 2 + 17 = 19-field record and 14 gives the 16-field form. The third entry is x
  // (10), the fifth value, the sixth resistance (5), the fifteenth the label R7 and the sixteenth
  // the picture 14.
  const char* rest[] = {"0", "0", "10", "20", "0", "5", "0", "0", "0", "假", "0", "0", "0", "0", "R7", "14", "5.7"};
  for (int i = 0; i < extra_fields; ++i) text += std::string(rest[i]) + "■";
  return text + "‖";
}

// This is the exact text of one switch placed by fixtures::add. It has 19 fields, with x and y
// third and fourth, false written as 假, then label S1, picture 3 and 5.7 last. Each field is
// closed by ■ and the record by ‖.
TEST(DocumentText, NewSwitchInEmptyLab) {
  CircuitDocument lab;
  fixtures::add(lab, "开关", 1, 100, 200);
  EXPECT_EQ(serialise_circuit_text(lab, lab_document),
            "开关1■开关■0■0■100■200■0■0■0■0■0■假■0■0■0■0■S1■3■5.7■‖");
}

// Empty documents write nothing. A document number other than lab_document or board_document (0
// and 3 here) writes nothing, and reading under 3 leaves the target unchanged.
TEST(DocumentText, EmptyDocumentsAndUnknownDocumentNumbers) {
  CircuitDocument empty;
  EXPECT_EQ(serialise_circuit_text(empty, lab_document), "");
  EXPECT_EQ(serialise_circuit_text(empty, board_document), "");
  const CircuitDocument lab = fixtures::sample_lab();
  EXPECT_EQ(serialise_circuit_text(lab, 0), "");
  EXPECT_EQ(serialise_circuit_text(lab, 3), "");
  CircuitDocument untouched = lab;
  parse_circuit_text(serialise_circuit_text(lab, lab_document), 3, untouched);
  EXPECT_EQ(untouched, lab);
}

// Builds one record of each non-component type and checks the exact text. Wires use ⊙ between
// fields, junctions ▲, annotations ★ and arrows ●. List items, points included, are each followed
// by ┇. Flags are written as 真 or 假, and an empty list leaves its field empty.
TEST(DocumentText, RecordForms) {
  CircuitDocument doc;
  doc.wires.push_back(fixtures::wire("电源1∧", "", {}, 255, 4));
  doc.wires.push_back(fixtures::wire("", "开关1∨", {{{1, 2}, {-3, 40}}}));
  JunctionRecord bare;
  bare.position = {7, 8};
  doc.junctions.push_back(bare);
  JunctionRecord joined = bare;
  joined.dot = 1;
  joined.wires_a.push_back(1);
  joined.wires_a.push_back(2);
  joined.wires_b.push_back(3);
  joined.terminals.push_back("电阻1∧");
  doc.junctions.push_back(joined);
  AnnotationRecord note;
  note.left = 1, note.top = 2, note.width = 3, note.height = 4, note.margin = 5, note.line_height = 6;
  note.font.face_name = "楷体";
  note.font.size = 11;
  note.font.strikeout = 1;  // face, size, then bold, italic, strikeout, underline
  note.colour = 65280;
  note.text = "甲\r\n乙";
  doc.annotations.push_back(note);
  // The arrow is written as colour, head length, shaft width, x0, y0, dx and dy, with style last
  // (9●15●3●10●20●-5●6●1●). That order is what lets ArrowStyleIsOptional leave the eighth field
  // out.
  ArrowRecord arrow{.style = 1, .colour = 9, .head_length = 15, .shaft_width = 3, .x0 = 10, .y0 = 20, .dx = -5, .dy = 6};
  doc.arrows.push_back(arrow);

  // A wire has five fields: end_a, end_b, points as x|y┇, colour and number. The first wire has no
  // points, so its third field is empty.
  const std::string wires = "电源1∧⊙⊙⊙255⊙4⊙‖⊙开关1∨⊙1|2┇-3|40┇⊙0⊙0⊙‖";
  // Junction fields are the position as x┇y, the dot flag, wires_a, wires_b and terminals.
  const std::string junctions = "7┇8▲假▲▲▲▲‖7┇8▲真▲1┇2┇▲3┇▲电阻1∧┇▲‖";
  // Annotation fields are left, top, width, height, margin, line height, face, size, bold, italic,
  // strikeout, underline, colour and text. The CR LF in the text is written as it stands.
  const std::string rest = "1★2★3★4★5★6★楷体★11★假★假★真★假★65280★甲\r\n乙★‖9●15●3●10●20●-5●6●1●‖";
  EXPECT_EQ(serialise_circuit_text(doc, board_document), wires + junctions + rest);
  // A lab never carries junctions, whatever the list holds.
  EXPECT_EQ(serialise_circuit_text(doc, lab_document), wires + rest);
  // Only the junctions are compared, since they are the records the lab form drops.
  EXPECT_EQ(read(wires + junctions + rest, board_document).junctions, doc.junctions);
}

// The flask is written with state 1 and extra value 57 and comes back with state 0 and extra value
// 20, while voltage_rating keeps 321. This is the cold form the fixtures already use.
TEST(DocumentText, FlaskIsWrittenCold) {
  CircuitDocument lab;
  auto& flask = fixtures::add(lab, "电热烧瓶", 1, 0, 0);
  flask.state = 1;
  flask.extra_value = 57;
  flask.voltage_rating = 321;  // the thermometer's drawing value is kept
  const CircuitDocument back = read(serialise_circuit_text(lab, lab_document));
  EXPECT_EQ(back.components[1].state, 0);
  EXPECT_EQ(back.components[1].extra_value, 20);
  EXPECT_EQ(back.components[1].voltage_rating, 321);
}

// The fixtures hold only what the text can carry. So the whole document, counters, flags and
// indexes included, must compare equal for both lab and board.
TEST(DocumentText, SamplesReadBackWhole) {
  for (const auto& [doc, document] : {std::pair{fixtures::sample_lab(), lab_document},
                                      std::pair{fixtures::sample_board(), board_document}}) {
    const CircuitDocument back = read(serialise_circuit_text(doc, document), document);
    EXPECT_EQ(back, doc) << document;
  }
}

// Every real field, at the edges of what a double holds, reads back as the
// same "%.13g" text, finite and of the same sign; what cannot be written as
// itself goes out as the nearest value that can.
TEST(DocumentText, RealFieldsReadBackAtTheirExtremes) {
  constexpr double max = std::numeric_limits<double>::max();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Most of these values change when rounded to 13 digits: max becomes 1.797693134862e308, and
  // 1e-7 and the next double above it print alike.
  const double extremes[] = {max, 1e-7, std::nextafter(1e-7, 1.0), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), 0.0, -0.0};
  double ComponentRecord::*const fields[] = {&ComponentRecord::value, &ComponentRecord::resistance,
                                             &ComponentRecord::current_rating, &ComponentRecord::voltage_rating,
                                             &ComponentRecord::extra_value};
  for (double ComponentRecord::*field : fields) {
    for (double magnitude : extremes) {
      for (double v : {magnitude, -magnitude}) {
        CircuitDocument lab;
        fixtures::add(lab, "电阻", 1, 0, 0).*field = v;
        const double back = read(serialise_circuit_text(lab, lab_document)).components[1].*field;
        EXPECT_TRUE(std::isfinite(back)) << v;
        // Compared as text rather than as values, because the read value may differ from v and
        // must still print the same.
        EXPECT_EQ(number_text(back), number_text(v)) << v;
        // The sign is checked on its own, so that -0.0 and the negative extremes keep it.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
      }
    }
    const struct {
      double written, read;
    } unwritable[] = {{inf, 1.797693134862e308}, {-inf, -1.797693134862e308}, {std::nan(""), 0}};
    for (const auto& u : unwritable) {
      CircuitDocument lab;
      fixtures::add(lab, "电阻", 1, 0, 0).*field = u.written;
      EXPECT_EQ(read(serialise_circuit_text(lab, lab_document)).components[1].*field, u.read) << u.written;
    }
  }
}

// A number beyond a finite double is no number: 0 in every field, so that
// nothing read ever holds an infinite value.
TEST(DocumentText, NumbersBeyondADoubleReadAsZero) {
  // A 1 followed by 400 zeros is beyond any finite double; 1e999 and 1e400 are the same in
  // exponent form.
  const std::string huge = "1" + std::string(400, '0');
  // Every numeric field of one component and of one wire gets such a value, integer fields
  // included.
  const CircuitDocument lab = read("电源1■电源■" + huge + "■-" + huge + "■" + huge + "■1e999■" + huge + "■-" + huge +
                                   "■" + huge + "■1e400■-1e400■假■" + huge + "■" + huge + "■" + huge + "■" + huge +
                                   "■E1■" + huge + "■5.7■‖" + huge + "⊙电源1∨⊙" + huge + "|1e400┇⊙" + huge + "⊙‖");
  const ComponentRecord& c = lab.components[1];
  for (double v : {c.value, c.resistance, c.current_rating, c.voltage_rating, c.extra_value}) EXPECT_EQ(v, 0);
  for (int v : {c.state, c.aux_state, c.x, c.y, c.probe1_x, c.probe1_y, c.probe2_x, c.probe2_y, c.picture})
    EXPECT_EQ(v, 0);
  ASSERT_EQ(lab.wires.size(), 1);
  // The point huge|1e400 is kept as one point at 0,0 rather than dropped.
  EXPECT_EQ(lab.wires[1].points, (List<PointRecord>{{{0, 0}}}));
  EXPECT_EQ(lab.wires[1].colour, 0);
}

// With seven fields the style reads as 0 and dy is taken from the seventh field. An eighth field,
// where present, is the style.
TEST(DocumentText, ArrowStyleIsOptional) {
  const CircuitDocument doc = read("1●2●3●4●5●6●7●‖1●2●3●4●5●6●7●1●‖");
  ASSERT_EQ(doc.arrows.size(), 2);
  EXPECT_EQ(doc.arrows[1].style, 0);
  EXPECT_EQ(doc.arrows[1].dy, 7);
  EXPECT_EQ(doc.arrows[2].style, 1);
}

// The record's length selects how it is read. With 16 fields there is no label, so the name stands
// in; 17 adds the label, 18 the picture and 19 the last field. In every form the old kind names
// are mapped to the current ones.
TEST(DocumentText, OlderForms) {
  struct Case {
    const char* what;
    std::string text;
    int document;
    std::string kind, label;
    int picture;
  };
  const Case cases[] = {
      {"16 fields: name as label, no picture", record("电阻3", "电阻", 14), lab_document, "电阻", "电阻3", 0},
      {"16-field motor gets its picture", record("电动机2", "电动机", 14), lab_document, "电动机", "电动机2", 16},
      {"16-field board motor keeps none", record("电动机2", "电动机", 14), board_document, "电动机", "电动机2", 0},
      {"17 fields: label, no picture", record("电阻3", "电阻", 15), lab_document, "电阻", "R7", 0},
      {"18 fields: lab pictures were 2 lower", record("电阻3", "电阻", 16), lab_document, "电阻", "R7", 16},
      {"18 fields on the board", record("电阻3", "电阻", 16), board_document, "电阻", "R7", 14},
      {"19 fields", record("电阻3", "电阻", 17), lab_document, "电阻", "R7", 14},
      {"单流计", record("理想电流计1", "单流计", 17), lab_document, "流计单", "R7", 14},
      {"单流表", record("电流表1", "单流表", 17), lab_document, "流表单", "R7", 14},
      {"双流表", record("理想电流表1", "双流表", 17), lab_document, "流表双", "R7", 14},
      {"单压表", record("电压表1", "单压表", 17), lab_document, "压表单", "R7", 14},
      {"双压表", record("理想电压表1", "双压表", 17), board_document, "压表双", "R7", 14},
  };
  for (const auto& c : cases) {
    const CircuitDocument doc = read(c.text, c.document);
    ASSERT_EQ(doc.components.size(), 1) << c.what;
    const auto& r = doc.components[1];
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.label, c.label) << c.what;
    // label_is_ascii follows whichever label was read, R7 or the name.
    EXPECT_EQ(r.label_is_ascii, is_ascii_text(c.label)) << c.what;
    EXPECT_EQ(r.picture, c.picture) << c.what;
    // x and resistance sit at the same place in every form, so each case must give 10 and 5.
    EXPECT_EQ(r.x, 10) << c.what;
    EXPECT_EQ(r.resistance, 5) << c.what;
  }

  struct WireCase {
    std::string text;
    int number;
  };
  // The old separator ◎ and the current ⊙ read alike. Without a fifth field the number is 0, and a
  // number that is read raises last_wire_number to it.
  const WireCase wires[] = {
      {"电源1∧◎开关1∧◎1|2┇3|4┇◎255◎‖", 0},  // old separator, four fields
      {"电源1∧⊙开关1∧⊙1|2┇3|4┇⊙255⊙‖", 0},
      {"电源1∧◎开关1∧◎1|2┇3|4┇◎255◎9◎‖", 9},
      {"电源1∧⊙开关1∧⊙1|2┇3|4┇⊙255⊙9⊙‖", 9},
  };
  for (const auto& w : wires) {
    const CircuitDocument doc = read(w.text, board_document);
    ASSERT_EQ(doc.wires.size(), 1) << w.text;
    EXPECT_EQ(doc.wires[1], fixtures::wire("电源1∧", "开关1∧", {{{1, 2}, {3, 4}}}, 255, w.number)) << w.text;
    EXPECT_EQ(doc.last_wire_number, w.number);
  }
}

// In a lab, a meter's value is its needle's rest angle and aux_state is its screw setting. A rest
// of 0 reads as 230.8, and screw 0 becomes 1. A rest away from 230.8 on a double-range meter or a
// galvanometer is kept and sets manual_zeroing_found. Single-range meters are reset to 230.8 with
// screw 1, and the multimeter keeps what it read.
TEST(DocumentText, OldMetersSettleTheirNeedles) {
  struct Case {
    std::string kind, value, aux;
    double rest;
    int screw;
    bool manual;
  };
  const Case cases[] = {
      {"压表双", "0", "0", 230.8, 1, false},  // written before needles had a rest
      {"压表双", "230.80000001", "4", 230.80000001, 4, false},
      {"压表双", "232.6", "0", 232.6, 1, true},  // 230.8 + 1.8: zeroed by hand
      {"流计单", "229", "2", 229, 2, true},
      {"压表单", "232.6", "0", 230.8, 1, false},  // single-range meters always rest at the mark
      {"流表单", "0", "7", 230.8, 1, false},
      {"多用表", "222.6", "0", 222.6, 0, false},
  };
  for (const auto& c : cases) {
    // A 19-field meter record: aux_state is the second field after the kind and value the fifth.
    const std::string text = "表1■" + c.kind + "■0■" + c.aux + "■0■0■" + c.value + "■0■0■0■0■假■0■0■0■0■V1■24■5.7■‖";
    CircuitDocument doc;
    const ParseReport report = parse_circuit_text(text, lab_document, doc);
    EXPECT_DOUBLE_EQ(doc.components[1].value, c.rest) << c.kind << " " << c.value;
    EXPECT_EQ(doc.components[1].aux_state, c.screw) << c.kind << " " << c.value;
    EXPECT_EQ(report.manual_zeroing_found, c.manual) << c.kind << " " << c.value;
    // The board keeps what it reads.
    CircuitDocument board;
    // The same text read as a board never reports manual zeroing.
    EXPECT_FALSE(parse_circuit_text(text, board_document, board).manual_zeroing_found);
    EXPECT_DOUBLE_EQ(board.components[1].value, text_to_number(c.value));
  }
}

// Counters come from the serial at the end of each name, not from the kind field. Every case below
// is read with kind 电阻, yet each fills the slot its name picks. For example, 电阻测试12 sets slot 17
// to 12 and 双掷开关11 sets slot 12 to 11. A serial too large for an int saturates at INT_MAX.
TEST(DocumentText, CountersComeFromNames) {
  const std::string text = record("电阻1", "电阻", 17) + record("变阻器3", "变阻器", 17) +
                           record("理想电流表2", "流表双", 17);
  CircuitDocument doc;
  doc.kind_counters.fill(9);  // a new read starts counting from 0
  ASSERT_FALSE(parse_circuit_text(text, lab_document, doc).refused);
  // 电阻1 sets slot 4 to 1, 变阻器3 sets slot 5 to 3 and 理想电流表2 sets slot 7 to 2. Every other slot goes
  // back to 0 from the 9 it held.
  KindCounters expected{};
  expected[4] = 1;
  expected[5] = 3;
  expected[7] = 2;
  EXPECT_EQ(doc.kind_counters, expected);

  struct Case {
    std::string name;
    int slot, serial;
  };
  const Case cases[] = {
      {"电阻测试12", 17, 12}, {"电阻箱4", 10, 4},     {"电阻5", 4, 5},         {"电流表6", 7, 6},
      {"理想电压表8", 8, 8},  {"理想电流计3", 9, 3},  {"双掷开关11", 12, 11},  {"温变电灯2", 16, 2},
      {"电热烧瓶3", 18, 3},   {"多用表1", 11, 1},     {"接线柱20", 15, 20},    {"电阻99999999999", 4, INT_MAX},
  };
  for (const auto& c : cases) {
    const CircuitDocument one = read(record(c.name, "电阻", 17), board_document);
    EXPECT_EQ(one.kind_counters[c.slot], c.serial) << c.name;
  }
  // Names outside every rule count nothing; reading twice appends twice.
  CircuitDocument twice = read(record("甲乙", "电阻", 17));
  EXPECT_EQ(twice.kind_counters, KindCounters{});
  // One component is already there, and two more reads of three records bring the total to 7. The
  // counters end as they did after a single read.
  parse_circuit_text(text, lab_document, twice);
  parse_circuit_text(text, lab_document, twice);
  EXPECT_EQ(twice.components.size(), 7);
  EXPECT_EQ(twice.kind_counters, expected);
}

// multimeter_index counts from the start of the whole list. One record is already there, then 电阻1
// and 多用表1, so the multimeter is at 3. The 温变电灯 record sets temp_lamp_present. A board read sets
// no multimeter index.
TEST(DocumentText, LabFlagsFromComponents) {
  const std::string text = record("电阻1", "电阻", 17) + record("多用表1", "多用表", 17) + record("温变电灯1", "温变电灯", 17);
  CircuitDocument lab;
  lab.components.push_back({});
  ASSERT_FALSE(parse_circuit_text(text, lab_document, lab).refused);
  EXPECT_EQ(lab.multimeter_index, 3);
  EXPECT_EQ(lab.temp_lamp_present, 1);
  const CircuitDocument board = read(text, board_document);
  EXPECT_EQ(board.multimeter_index, 0);
}

// A 15-field record refuses the whole text, whether it comes first or after records of every type.
// The document stays as before, and one message is shown with the title 提示.
TEST(DocumentText, OldVersionIsRefusedWhole) {
  const std::string old = record("电阻9", "电阻", 13);  // 15 fields
  const std::string good = record("电阻1", "电阻", 17) + record("电阻2", "电阻", 17);
  const std::string extras = "⊙⊙1|1┇⊙0⊙0⊙‖1★2★3★4★5★6★宋体★9★假★假★假★假★0★注★‖";
  for (const std::string& text : {old + good, good + extras + old + record("电阻3", "电阻", 17)}) {
    CircuitDocument doc = fixtures::sample_lab();
    // A counter set by hand must also survive, so a refused read cannot have reset the counters.
    doc.kind_counters[4] = 42;
    const CircuitDocument before = doc;
    ScriptedDialogs dialogs;
    const ParseReport report = parse_circuit_text(text, lab_document, doc);
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(doc, before);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, refusal);
    EXPECT_EQ(dialogs.messages[0].title, "提示");
  }
}

TEST(DocumentText, DamagedRecordsAreSkipped) {
  struct Case {
    const char* what;
    std::string text;
    int components, wires, junctions, annotations, arrows;
  };
  // A record with too few fields, or whose type is not recognised, is dropped on its own. A
  // junction whose position lacks ┇ is still kept, and a last record without ‖ is still read.
  const Case cases[] = {
      {"empty text", "", 0, 0, 0, 0, 0},
      {"no record type", "abc‖‖xyz", 0, 0, 0, 0, 0},
      {"wire of three fields", "a⊙b⊙1|2┇⊙‖", 0, 0, 0, 0, 0},
      {"junction of four fields", "1┇2▲真▲1┇▲2┇▲‖", 0, 0, 0, 0, 0},
      {"junction without a row", "1▲真▲▲▲▲‖", 0, 0, 1, 0, 0},
      {"annotation of 13 fields", "1★2★3★4★5★6★宋体★9★假★假★假★假★0★‖", 0, 0, 0, 0, 0},
      {"arrow of six fields", "1●2●3●4●5●6●‖", 0, 0, 0, 0, 0},
      {"last record unterminated", "1●2●3●4●5●6●7", 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    const CircuitDocument doc = read(c.text, board_document);
    EXPECT_EQ(doc.components.size(), c.components) << c.what;
    EXPECT_EQ(doc.wires.size(), c.wires) << c.what;
    EXPECT_EQ(doc.junctions.size(), c.junctions) << c.what;
    EXPECT_EQ(doc.annotations.size(), c.annotations) << c.what;
    EXPECT_EQ(doc.arrows.size(), c.arrows) << c.what;
  }
  // Points without "|" are skipped, extra parts ignored; numbers saturate.
  const CircuitDocument doc = read("a⊙b⊙1|2┇┇7┇|5┇3|4|9┇⊙99999999999⊙-1e30⊙‖", board_document);
  const List<PointRecord> points{{{1, 2}, {0, 5}, {3, 4}}};
  // Here ┇┇ gives an empty point and 7 has no |, so both are skipped. |5 reads as 0,5 and 3|4|9
  // reads as 3,4. The colour 99999999999 saturates to INT_MAX and the number -1e30 saturates to
  // INT_MIN.
  EXPECT_EQ(doc.wires[1].points, points);
  EXPECT_EQ(doc.wires[1].colour, INT_MAX);
  EXPECT_EQ(doc.wires[1].number, INT_MIN);
  EXPECT_EQ(doc.last_wire_number, 0);  // only ever raised
  // A text cut inside its last character: the broken byte would swallow the
  // separator written after it and lose the note on the next read.
  const CircuitDocument cut = read("1★2★3★4★5★6★宋体★9★假★假★假★假★0★注\xB5");
  ASSERT_EQ(cut.annotations.size(), 1);
  EXPECT_EQ(cut.annotations[1].text, "注");
  // Writing the cut note and reading it again gives the same document.
  EXPECT_EQ(read(serialise_circuit_text(cut, lab_document)), cut);
  // A junction in a lab text is no record of the lab.
  EXPECT_EQ(read("1┇2▲真▲▲▲▲‖", lab_document).junctions.size(), 0);
}

// Each record type removes ‖ and ■ plus its own separators. Components keep the others; a lab
// annotation also removes ⊙, ◎ and ★, and a board annotation also removes ▲. Bytes are judged as
// whole characters, so a separator's byte inside another character stays.
TEST(DocumentText, OnlyCharactersThatBreakTheRecordAreRemoved) {
  using enum TextRecord;
  struct Case {
    TextRecord record;
    std::string typed, kept;
  };
  const Case cases[] = {
      {component, "R1", "R1"},
      {component, "a|b┇c‖d■e⊙f◎g▲h★i●j", "a|b┇cde⊙f◎g▲h★i●j"},
      {lab_annotation, "a|b┇c‖d■e⊙f◎g▲h★i●j", "a|b┇cdefg▲hi●j"},
      {board_annotation, "a|b┇c‖d■e⊙f◎g▲h★i●j", "a|b┇cdefghi●j"},
      {lab_annotation, "|x|=2", "|x|=2"},
      {component, "电阻‖‖", "电阻"},
      {board_annotation, "\x81|", "\x81|"},                       // '|' as the second byte of a character
      {board_annotation, "\xB0\xA1\xF6\xB0", "\xB0\xA1\xF6\xB0"},  // "■"'s bytes across two characters
      {lab_annotation, "行一\r\n行二", "行一\r\n行二"},
      {component, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(remove_separator_chars(c.typed, c.record), c.kept) << c.typed;
}

}  // namespace
}  // namespace ohm
