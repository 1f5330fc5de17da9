// Category conversions, labels and the renaming of meters made ideal or real.
#include <gtest/gtest.h>

#include "params/kind_change.h"
#include "params/param_request.h"
#include "param_world.h"

namespace ohm::test {
namespace {

// An element name is replaced only when it is the whole element part of a terminal id. So 电灯10,
// the half 电灯1左 and a bare 电灯1 with no terminal mark all stay as they are, and an empty end stays
// empty.
TEST(RenameWireTerminals, WholeIdsOnly) {
  CircuitDocument lab;
  const std::pair<const char*, const char*> ends[] = {
      {"电灯1∧", "电灯1∨"}, {"电灯10∧", "电灯1∨"}, {"变阻器1左∧", "电灯1"}, {"", "电灯1∧"}, {"电灯1左∨", "电铃1∧"}};
  for (const auto& [a, b] : ends) {
    WireRecord w;
    w.end_a = a;
    w.end_b = b;
    lab.wires.push_back(w);
  }
  rename_wire_terminals(lab.wires, "电灯1", "电灯4");
  const std::pair<const char*, const char*> expected[] = {
      {"电灯4∧", "电灯4∨"}, {"电灯10∧", "电灯4∨"}, {"变阻器1左∧", "电灯1"}, {"", "电灯4∧"}, {"电灯1左∨", "电铃1∧"}};
  // Wires are indexed from 1, so wire i is checked against expected[i - 1].
  for (int i = 1; i <= lab.wires.size(); ++i) {
    EXPECT_EQ(lab.wires[i].end_a, expected[i - 1].first);
    EXPECT_EQ(lab.wires[i].end_b, expected[i - 1].second);
  }
}

TEST(MeterNames, IdealAndRealFollowWiresAndDials) {
  ParamWorld w;
  ComponentRecord& meter = w.select("压表双");
  ASSERT_EQ(meter.name, "理想电压表1");
  w.wire("理想电压表1∧", "电阻1∨");
  w.wire("电阻1∧", "理想电压表1∨");
  w.instruments.dial2_open = 1;
  w.instruments.dial2_meter_name = "理想电压表1";
  ParamContext c = w.context();
  make_meter_ideal(c, meter);  // already ideal: nothing
  EXPECT_EQ(meter.name, "理想电压表1");
  EXPECT_TRUE(w.calls.empty());
  // Making the meter real drops the prefix from its name, from each wire end that names it, and
  // from the open dial window showing it. It then records one follow call from the old name to the
  // new.
  make_meter_real(c, meter);
  EXPECT_EQ(meter.name, "电压表1");
  EXPECT_EQ(w.lab.wires[1].end_a, "电压表1∧");
  EXPECT_EQ(w.lab.wires[2].end_b, "电压表1∨");
  EXPECT_EQ(w.instruments.dial2_meter_name, "电压表1");
  EXPECT_EQ(w.calls, std::vector<std::string>{"follow 理想电压表1 电压表1"});
}

TEST(MeterNames, PrefixFoundOnCharacterBoundariesOnly) {
  ParamWorld w;
  ComponentRecord& meter = w.select("压表双");
  // "理想" is C0ED CFEB; here its bytes straddle three other characters.
  meter.name = "\xB0\xC0\xED\xCF\xEB\xA1" "1";
  ParamContext c = w.context();
  // The prefix bytes occur only across character boundaries, so no prefix is found and the name is
  // kept.
  make_meter_real(c, meter);
  EXPECT_EQ(meter.name, "\xB0\xC0\xED\xCF\xEB\xA1" "1");
  // No prefix is seen here either, so one is put in front of the whole name.
  make_meter_ideal(c, meter);
  EXPECT_EQ(meter.name, "理想\xB0\xC0\xED\xCF\xEB\xA1" "1");
}

TEST(CategoryConversion, Sources) {
  ParamWorld w;
  ComponentRecord& source = w.select("电源");
  source.state = 2;
  source.value = 3;
  w.request.param_text = "电源";
  ParamContext c = w.context();
  // With state 2 and value 3, category 0 returns false and keeps the state, yet the redraw and
  // fill hooks still run without an undo snapshot.
  EXPECT_FALSE(apply_category(c, 0));  // "干电池" on dry cells
  EXPECT_EQ(source.state, 2);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"redraw 0", "fill 1 1"}));
  w.calls.clear();
  source.aux_state = 1;
  source.resistance = 2;
  // Category 1 pushes an undo snapshot first, then sets state 7 and value 6 and clears aux_state
  // and resistance.
  EXPECT_TRUE(apply_category(c, 1));  // "蓄电池"
  EXPECT_EQ(source.state, 7);
  EXPECT_EQ(source.aux_state, 0);
  EXPECT_DOUBLE_EQ(source.value, 6);
  EXPECT_DOUBLE_EQ(source.resistance, 0);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"undo", "redraw 0", "fill 1 1"}));
  // Category 2 gives state 0, and once it is there, asking for category 2 again returns false.
  EXPECT_TRUE(apply_category(c, 2));
  EXPECT_EQ(source.state, 0);
  EXPECT_FALSE(apply_category(c, 2));
}

TEST(CategoryConversion, RealDualRangeAmmeterToGeneralClosesItsDials) {
  ParamWorld w;
  ComponentRecord& meter = w.select("流表双");
  meter.name = "电流表2";
  meter.resistance = 0.2;
  meter.state = 2;
  w.instruments.dial1_open = w.instruments.dial2_open = 1;
  w.instruments.dial1_meter_name = w.instruments.dial2_meter_name = "电流表2";
  w.request.param_text = "流表双";
  ParamContext c = w.context();
  // Both dial windows showing the meter are closed before the undo snapshot. The meter becomes 流表单
  // with the ideal name, a current rating of 1, zero resistance and state 0.
  EXPECT_TRUE(apply_category(c, 1));
  EXPECT_EQ(meter.name, "理想电流表2");
  EXPECT_EQ(meter.kind, "流表单");
  EXPECT_DOUBLE_EQ(meter.current_rating, 1);
  EXPECT_DOUBLE_EQ(meter.resistance, 0);
  EXPECT_EQ(meter.state, 0);
  EXPECT_EQ(w.instruments.dial1_open + w.instruments.dial2_open, 0);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"close dial 1", "close dial 2", "undo", "redraw 0", "fill 1 1"}));
}

TEST(CategoryConversion, ToDualRangeKeepsTheDialOnTheMeter) {
  // Already ideal: the name and the dial window stay.
  ParamWorld w;
  ComponentRecord& meter = w.select("流表单");
  meter.name = "理想电流表2";
  w.instruments.dial1_open = 1;
  w.instruments.dial1_meter_name = "理想电流表2";
  w.request.param_text = "流表单";
  ParamContext c = w.context();
  // To the two-range kind the current rating becomes 3, while the already prefixed name and the
  // dial's meter name are unchanged.
  EXPECT_TRUE(apply_category(c, 0));
  EXPECT_EQ(meter.name, "理想电流表2");
  EXPECT_EQ(meter.kind, "流表双");
  EXPECT_DOUBLE_EQ(meter.current_rating, 3);
  EXPECT_EQ(w.instruments.dial1_meter_name, "理想电流表2");

  // A real single-range voltmeter: the window follows the new name.
  ParamWorld v;
  ComponentRecord& volt = v.select("压表单");
  volt.name = "电压表3";
  volt.resistance = 500;
  v.instruments.dial1_open = 1;
  v.instruments.dial1_meter_name = "电压表3";
  v.request.param_text = "压表单";
  ParamContext vc = v.context();
  // The real voltmeter gains the ideal prefix and a voltage rating of 15, and its open dial stays
  // open.
  EXPECT_TRUE(apply_category(vc, 0));
  EXPECT_EQ(volt.name, "理想电压表3");
  EXPECT_DOUBLE_EQ(volt.voltage_rating, 15);
  EXPECT_EQ(v.instruments.dial1_open, 1);
  EXPECT_EQ(v.instruments.dial1_meter_name, "理想电压表3");
}

TEST(CategoryConversion, Lamps) {
  ParamWorld w;
  w.add("电灯");
  w.add("电灯");
  w.add("电灯");  // the lamp counter is 3
  // Selecting the temperature lamp adds it as component 4 and sets temp_lamp_present.
  ComponentRecord& hot = w.select("温变电灯");
  ASSERT_EQ(w.lab.temp_lamp_present, 1);
  w.wire(hot.name + "∧", "电灯1∨");
  w.wire("电源1∧", hot.name + "∨");
  // Components are numbered from 1, so component 1 is the first plain lamp.
  w.tools.selected_component = 1;
  w.request.param_text = "电灯";
  ParamContext c = w.context();
  EXPECT_FALSE(apply_category(c, 1));  // a second temperature lamp: no
  EXPECT_EQ(w.lab.components[1].kind, "电灯");

  w.tools.selected_component = 4;
  w.request.param_text = "温变电灯";
  w.calls.clear();
  // The temperature lamp takes the next lamp serial, 3 + 1 = 4, with resistance 10 and voltage
  // rating 6. Its counter and the present flag drop to 0, both wire ends are renamed, and analyse
  // runs in place of a redraw.
  EXPECT_TRUE(apply_category(c, 0));
  EXPECT_EQ(hot.name, "电灯4");
  EXPECT_EQ(hot.kind, "电灯");
  EXPECT_DOUBLE_EQ(hot.resistance, 10);
  EXPECT_DOUBLE_EQ(hot.voltage_rating, 6);
  EXPECT_EQ(w.lab.temp_lamp_present, 0);
  EXPECT_EQ(w.lab.kind_counters[kind_counter_slot("温变电灯")], 0);
  EXPECT_EQ(w.lab.kind_counters[kind_counter_slot("电灯")], 4);
  EXPECT_EQ(w.lab.wires[1].end_a, "电灯4∧");
  EXPECT_EQ(w.lab.wires[2].end_b, "电灯4∨");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"undo", "analyse", "fill 1 4"}));

  // And back: the serial of a temperature lamp is always 1.
  w.request.param_text = "电灯";
  EXPECT_TRUE(apply_category(c, 1));
  EXPECT_EQ(hot.name, "温变电灯1");
  // The conversion back renames the wire ends again, as the check below shows.
  EXPECT_DOUBLE_EQ(hot.extra_value, 10);
  EXPECT_EQ(w.lab.temp_lamp_present, 1);
  EXPECT_EQ(w.lab.wires[1].end_a, "温变电灯1∧");
}

TEST(Labels, UppercaseAsciiOnlyAndSeparatorsRemoved) {
  const std::pair<std::string, std::string> cases[] = {
      {"r1說", "R1說"},                 // 說 is D5 66: its trail byte is an "f"
      {"ab", "AB"},
      {"lamp灯z", "LAMP灯Z"},
      {"R|1■x", "R|1X"},  // only what would end or split the record goes
      {"‖■|★⊙", "|★⊙"},
      {"\xA1" "a", "\xA1" "a"},  // a lead byte takes the next byte with it
  };
  // Only ASCII letters are uppercased, a two-byte character passes whole, and ‖ and ■ are removed
  // while other symbols stay.
  for (const auto& [typed, stored] : cases) EXPECT_EQ(prepare_label(typed), stored) << typed;
}

TEST(Labels, LabLabelAndItsSnapshot) {
  ParamWorld w;
  ComponentRecord& r = w.select("电阻");
  // param_text holds the label before the edit, and an undo snapshot is pushed only when the
  // prepared label differs from it.
  w.request.param_text = r.label;
  // The blank is dropped and the letter uppercased. The non-ASCII character clears label_is_ascii,
  // and both name boxes, at 0 and 1, show the result.
  EXPECT_FALSE(w.type("修改元件名称", "r1 說").refusal);
  EXPECT_EQ(r.label, "R1說");
  EXPECT_EQ(r.label_is_ascii, 0);
  EXPECT_EQ(w.panel.at("名称编辑框", 0).text, "R1說");
  EXPECT_EQ(w.panel.at("名称编辑框", 1).text, "R1說");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"undo", "redraw 1"}));

  // The same label again: no snapshot.
  w.calls.clear();
  w.request.param_text = "R1說";
  w.type("修改元件名称", "r1說");
  EXPECT_EQ(w.calls, std::vector<std::string>{"redraw 1"});

  // Blanks only, or nothing, give the empty label.
  w.type("修改元件名称", " 　");
  EXPECT_EQ(r.label, "");
  EXPECT_EQ(r.label_is_ascii, 1);
  // Two snapshots so far, from the first edit and this change to empty. Typing nothing over an
  // empty param_text adds none.
  EXPECT_EQ(w.undo_pushes, 2);
  w.request.param_text = "";
  w.type("修改元件名称", "");
  EXPECT_EQ(w.undo_pushes, 2);
  w.type("修改元件名称", "ab");
  EXPECT_EQ(r.label, "AB");
  // A label of ASCII characters only sets label_is_ascii to 1.
  EXPECT_EQ(r.label_is_ascii, 1);
  EXPECT_EQ(w.undo_pushes, 3);

  // A label of separators only is the empty label; it still round-trips.
  w.request.param_text = "AB";
  w.type("修改元件名称", "■‖");
  EXPECT_EQ(r.label, "");
  CircuitDocument back;
  // Parsing the written document into a fresh CircuitDocument gives back one component whose label
  // is still empty.
  parse_circuit_text(w.document(), lab_document, back);
  ASSERT_EQ(back.components.size(), 1);
  EXPECT_EQ(back.components[1].label, "");
}

TEST(Labels, BoardLabelThroughItsHooks) {
  ParamWorld w;
  List<ComponentRecord> elements;
  elements.push_back(ComponentRecord{});
  elements.push_back(ComponentRecord{});
  elements[2].label = "L1";
  std::vector<std::string> board_calls;
  w.request.param_operation = "修改手绘元件名称";
  w.request.param_text = "L1";
  // For 修改手绘元件名称 the board's element list and hooks take the place of the lab. The list is indexed
  // from 1, so element 2 is the second one pushed.
  ParamContext c = w.context();
  c.board.elements = &elements;
  c.board.selected_element = 2;
  c.board.set_name_box = [&](const std::string& t) { board_calls.push_back("box " + t); };
  c.board.push_board_undo = [&] { board_calls.push_back("undo"); };
  c.board.redraw_board = [&] { board_calls.push_back("redraw"); };
  ParamDialogInputs in;
  in.free_radio_on = true;
  in.edit_text = "l 2";
  // With the free radio on, "l 2" is prepared as L2, then the box is set, a board undo is pushed
  // and the board is redrawn, in that order, and the result reports the snapshot.
  const ParamApplyResult r = apply_param_dialog(c, in);
  EXPECT_TRUE(r.snapshot_pushed);
  EXPECT_EQ(elements[2].label, "L2");
  EXPECT_EQ(board_calls, (std::vector<std::string>{"box L2", "undo", "redraw"}));
  EXPECT_TRUE(w.calls.empty());  // nothing of the lab
}

}  // namespace
}  // namespace ohm::test
