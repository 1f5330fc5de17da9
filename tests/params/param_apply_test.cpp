// Applying the parameter dialog's answer: the validation table, the accepted
// typed values, the list and common-value requests, and the bench's clips.
#include <gtest/gtest.h>

#include "base/number.h"
#include "param_world.h"

namespace ohm::test {
namespace {

// One refused answer: the request title, the kind selected, the text typed, and the message text
// and title expected. Range messages use the title "提示：" and bad input uses "提示".
struct RefusalCase {
  const char* request;
  const char* kind;
  std::string typed;
  const char* text;
  const char* title;
};

// 400 digits overflow a double, so the parse is refused rather than read as infinity.
const std::string four_hundred_digits(400, '7');

// Blanks (the full-width blank too), zero written as 0.0, negatives, letters, ∞ or 无穷大 where they
// are not accepted, and overflow are all bad input. The bench's limits are checked exactly, so
// 82.41 and 3.0000002 get their own messages, but 1e400 is still bad input.
const RefusalCase refusal_cases[] = {
    {"修改电阻值", "电阻", "   ", refusal_bad_input, "提示"},
    {"修改电阻值", "电阻", "　 　", refusal_bad_input, "提示"},
    {"修改电阻值", "电阻", "0.0", refusal_bad_input, "提示"},
    {"修改电源内阻", "电源", "0.0", refusal_bad_input, "提示"},
    {"修改电阻值", "电阻", "-5", refusal_bad_input, "提示"},
    {"修改电阻值", "电阻", "abc", refusal_bad_input, "提示"},
    {"修改电流表内阻", "流表双", "∞", refusal_bad_input, "提示"},
    {"修改电阻值", "电阻", "无穷大", refusal_bad_input, "提示"},
    {"修改电阻值", "电阻", four_hundred_digits, refusal_bad_input, "提示"},
    {"修改电源电压", "电源", "1e999", refusal_bad_input, "提示"},
    {"修改金属丝长度", "电阻测试", "82.41", refusal_length, "提示："},
    {"修改金属丝直径", "电阻测试", "3.0000002", refusal_diameter, "提示："},
    {"修改金属丝直径", "电阻测试", "1e400", refusal_bad_input, "提示"},
};

// Each case runs in a fresh world. A refusal must leave the document text, the call log and the
// panel controls untouched.
TEST(ParamValidation, RefusalsChangeNothing) {
  for (const RefusalCase& rc : refusal_cases) {
    SCOPED_TRACE(std::string(rc.request) + " / " + rc.typed);
    ParamWorld w;
    w.select(rc.kind);
    const std::string before = w.document();
    const ParamApplyResult r = w.type(rc.request, rc.typed);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, rc.text);
    EXPECT_EQ(r.refusal->title, rc.title);
    EXPECT_EQ(w.document(), before);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(w.panel.controls.empty());
  }
}

// Plain zero, ≈0 and a zero with blanks around it get the zero message with the title "提示：". "0.0"
// in refusal_cases gets the bad-input message instead.
TEST(ParamValidation, ZeroRefusedByTenRequestsWithTheZeroMessage) {
  const std::pair<const char*, const char*> requests[] = {
      {"修改电源电压", "电源"},     {"修改电阻值", "电阻"},       {"修改常温阻值", "温变电灯"},
      {"修改电灯阻值", "电灯"},     {"修改电灯额定电压", "电灯"}, {"修改额定电压", "电铃"},
      {"修改额定电流", "流表单"},   {"修改额定功率", "电动机"},   {"修改金属丝直径", "电阻测试"},
      {"修改电压表内阻", "压表双"},
  };
  for (const auto& [request, kind] : requests)
    for (const char* zero : {"0", "≈0", " 0 "}) {
      SCOPED_TRACE(std::string(request) + " / " + zero);
      ParamWorld w;
      w.select(kind);
      const std::string before = w.document();
      const ParamApplyResult r = w.type(request, zero);
      ASSERT_TRUE(r.refusal);
      EXPECT_EQ(*r.refusal, (ParamRefusal{refusal_zero, "提示："}));
      EXPECT_EQ(w.document(), before);
      EXPECT_TRUE(w.calls.empty());
    }
}

TEST(ParamValidation, LimitsAndTinyValuesWithinTheTolerance) {
  ParamWorld w;
  ComponentRecord& bench = w.select("电阻测试");
  // The bench's old length goes in param_voltage_rating and its old diameter in param_value; these
  // are what the requests compare against.
  w.request.param_voltage_rating = bench.voltage_rating;
  EXPECT_FALSE(w.type("修改金属丝长度", "82.4").refusal);
  EXPECT_DOUBLE_EQ(bench.voltage_rating, 82.4);
  w.request.param_value = bench.current_rating;
  EXPECT_FALSE(w.type("修改金属丝直径", "3").refusal);
  EXPECT_DOUBLE_EQ(bench.current_rating, 3);
  EXPECT_FALSE(w.type("修改金属丝直径", "0.0000002").refusal);
  EXPECT_DOUBLE_EQ(bench.current_rating, 0.0000002);
  // The resistance is recomputed for material 1 from the new length and diameter, within 1e-3.
  EXPECT_NEAR(bench.resistance, test_wire_resistance(1, 82.4, 0.0000002), 1e-3);
}

// Unlike the ten requests above, a source's internal resistance accepts ≈0 and stores 0.
TEST(ParamApply, ZeroTypedForTheSourceShowsZero) {
  ParamWorld w;
  ComponentRecord& source = w.select("电源");
  source.resistance = 0.5;
  w.request.param_value = 0.5;
  EXPECT_FALSE(w.type("修改电源内阻", "≈0").refusal);
  EXPECT_DOUBLE_EQ(source.resistance, 0);
  EXPECT_EQ(w.panel.at("电阻值编辑框", 0).text, "0");
  EXPECT_EQ(w.panel.at("电阻值编辑框", 1).text, "0");
  EXPECT_EQ(w.panel.at("电阻值编辑框", 0).colour, 0);
  // A changed value pushes one undo snapshot before the analysis runs.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"undo", "analyse"}));
}

TEST(ParamApply, InfinityMakesAVoltmeterIdeal) {
  for (const char* typed : {"∞", "无穷大", " ∞"}) {
    ParamWorld w;
    ComponentRecord& meter = w.select("压表双");
    meter.name = "电压表1";
    meter.resistance = 1000;
    w.wire("电压表1∧", "电阻1∨");
    w.request.param_value = 1000;
    EXPECT_FALSE(w.type("修改电压表内阻", typed).refusal);
    // The ideal form is marked by the name's prefix and a stored resistance of 0, while the box
    // shows ∞.
    EXPECT_EQ(meter.name, "理想电压表1");
    EXPECT_DOUBLE_EQ(meter.resistance, 0);
    // The wire end follows the rename, and the follow call comes before the undo snapshot.
    EXPECT_EQ(w.lab.wires[1].end_a, "理想电压表1∧");
    EXPECT_EQ(w.panel.at("电阻值编辑框", 1).text, "∞");
    EXPECT_EQ(w.calls, (std::vector<std::string>{"follow 电压表1 理想电压表1", "undo", "analyse"}));
  }
}

TEST(ParamApply, TypedValuesGoToTheirFieldAndBoxAsTyped) {
  ParamWorld w;
  ComponentRecord& r = w.select("电阻");
  w.request.param_value = r.resistance;
  EXPECT_FALSE(w.type("修改电阻值", "1 0").refusal);  // pasted with a blank
  EXPECT_DOUBLE_EQ(r.resistance, 10);
  EXPECT_EQ(w.panel.at("电阻值编辑框").text, "10");
  // Full-width digits are read as digits, so 0１.5０ gives 1.5, but the box keeps the text exactly
  // as typed.
  EXPECT_FALSE(w.type("修改电阻值", "0１.5０").refusal);  // full-width digits, shown as typed
  EXPECT_DOUBLE_EQ(r.resistance, 1.5);
  EXPECT_EQ(w.panel.at("电阻值编辑框").text, "0１.5０");

  ParamWorld m;
  ComponentRecord& motor = m.select("电动机");
  motor.voltage_rating = 6;
  // The power request compares against extra_value, where the motor's power is kept.
  m.request.param_value = motor.extra_value;
  EXPECT_FALSE(m.type("修改额定功率", "5").refusal);
  // The resistance is derived as voltage squared over power: 6 × 6 / 5 = 7.2.
  EXPECT_DOUBLE_EQ(motor.resistance, 7.2);
  EXPECT_DOUBLE_EQ(motor.extra_value, 5);
  EXPECT_EQ(m.panel.at("额流编辑框").text, "5");

  ParamWorld a;
  ComponentRecord& meter = a.select("流表单");
  // A fresh ammeter starts ideal. Typing a real resistance drops the prefix and sets the box
  // colour to 255.
  ASSERT_EQ(meter.name, "理想电流表1");
  a.request.param_value = 0;
  EXPECT_FALSE(a.type("修改电流表内阻", "0.5").refusal);
  EXPECT_EQ(meter.name, "电流表1");
  EXPECT_DOUBLE_EQ(meter.resistance, 0.5);
  EXPECT_EQ(a.panel.at("电阻值编辑框").colour, 255);
}

// A value that fits a double can still give a derived value that does not:
// a motor rated at 1 followed by 200 zeros volts and 1 W would have an
// infinite resistance, which the file could not carry.
TEST(ParamValidation, DerivedValuesBeyondADoubleAreRefused) {
  const std::string huge_voltage = "1" + std::string(200, '0');
  // Each world gets a motor at 1e200 V. Calls and panel controls are then cleared so that only the
  // power request's effects are checked.
  const auto motor_at = [&](ParamWorld& w) -> ComponentRecord& {
    ComponentRecord& motor = w.select("电动机");
    w.request.param_voltage_rating = motor.voltage_rating;
    EXPECT_FALSE(w.type("修改额定电压", huge_voltage).refusal);
    EXPECT_DOUBLE_EQ(motor.voltage_rating, 1e200);
    w.calls.clear();
    w.panel.controls.clear();
    return motor;
  };
  ParamWorld typed;
  ComponentRecord& motor = motor_at(typed);
  ParamWorld listed;
  motor_at(listed);
  for (ParamWorld* w : {&typed, &listed}) {
    const std::string before = w->document();
    // The typed world sends "1" and the listed world picks item 0, 1 W. Either way 1e200 squared
    // over 1 overflows.
    const ParamApplyResult r = w == &typed ? w->type("修改额定功率", "1") : w->choose("修改额定功率", 0);
    ASSERT_TRUE(r.refusal);
    // The overflow is refused with the ordinary bad-input message, and nothing changes.
    EXPECT_EQ(*r.refusal, (ParamRefusal{refusal_bad_input, "提示"}));
    EXPECT_EQ(w->document(), before);
    EXPECT_TRUE(w->calls.empty());
    EXPECT_TRUE(w->panel.controls.empty());
  }
  // A power large enough keeps the resistance in range.
  EXPECT_FALSE(typed.type("修改额定功率", "1e110").refusal);
  // 1e200 squared is 1e400; divided by 1e110 that gives 1e290, which fits in a double.
  EXPECT_DOUBLE_EQ(motor.resistance, 1e290);
}

TEST(ParamApply, UnchangedValuesPushNoSnapshot) {
  ParamWorld w;
  ComponentRecord& r = w.select("电阻");
  r.resistance = 10;
  w.request.param_value = 10;
  // 10.00000001 is within the comparison tolerance of 10, so it counts as unchanged: no snapshot
  // is pushed, though the circuit is still analysed.
  w.type("修改电阻值", "10.00000001");
  EXPECT_EQ(w.undo_pushes, 0);
  EXPECT_EQ(w.calls, std::vector<std::string>{"analyse"});

  // The rated voltage compares the request's own old rating.
  ParamWorld v;
  ComponentRecord& bell = v.select("电铃");
  v.request.param_voltage_rating = bell.voltage_rating;
  v.request.param_value = 12345;  // left by an earlier request; not compared
  // The bell's rating is typed back exactly as number_text renders it, so it equals
  // param_voltage_rating.
  v.type("修改额定电压", number_text(bell.voltage_rating));
  EXPECT_EQ(v.undo_pushes, 0);
}

TEST(ParamApply, EmptyFreeInputClosesWithoutChange) {
  ParamWorld w;
  w.select("电阻");
  const std::string before = w.document();
  const ParamApplyResult r = w.type("修改电阻值", "");
  // An empty answer is neither a refusal nor an edit: nothing is called, and the document stays as
  // it was.
  EXPECT_FALSE(r.refusal);
  EXPECT_FALSE(r.snapshot_pushed);
  EXPECT_TRUE(w.calls.empty());
  EXPECT_EQ(w.document(), before);
}

TEST(ParamApply, ListRequests) {
  ParamWorld w;
  ComponentRecord& source = w.select("电源");
  source.state = 2;
  source.value = 3.0;
  w.request.param_value = 3.0;
  // Picking the current count again pushes nothing and only redraws component 0.
  w.pick("修改干电池数", 1);  // "2节" again
  EXPECT_EQ(w.undo_pushes, 0);
  EXPECT_EQ(w.calls, std::vector<std::string>{"redraw 0"});
  w.calls.clear();
  // Item 2 of the accumulator list gives state 7 and a value of 6.0, while the voltage box is
  // expected to read "3".
  w.pick("修改蓄电池数", 2);
  EXPECT_EQ(source.state, 7);
  EXPECT_DOUBLE_EQ(source.value, 6.0);
  EXPECT_EQ(w.panel.at("电压编辑框").text, "3");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"undo", "redraw 0"}));

  ParamWorld d;
  ComponentRecord& diode = d.select("二极管");
  // Item 2 stores value 2, and the box shows the third colour name.
  d.pick("修改二极管颜色", 2);
  EXPECT_DOUBLE_EQ(diode.value, 2);
  EXPECT_EQ(d.panel.at("电压编辑框").text, "蓝色");

  ParamWorld l;
  ComponentRecord& lamp = l.select("电灯");
  l.request.param_value = lamp.state;
  // For a lamp, item 1 stores state 7 and refills the panel before the analysis. A resistor stores
  // 1 for item 1 and -1 for item 2.
  l.pick("修改元件状态", 1);
  EXPECT_EQ(lamp.state, 7);
  EXPECT_EQ(l.calls, (std::vector<std::string>{"undo", "fill 1 1", "analyse"}));
  ParamWorld r;
  ComponentRecord& resistor = r.select("电阻");
  r.pick("修改元件状态", 1);
  EXPECT_EQ(resistor.state, 1);
  r.pick("修改元件状态", 2);
  EXPECT_EQ(resistor.state, -1);

  // A bench with hidden values keeps its resistance box as it was.
  ParamWorld b;
  ComponentRecord& bench = b.select("电阻测试");
  bench.params_hidden = 1;
  b.panel.at("电阻值编辑框").text = "未知";
  // Item 4 stores material 5 and recomputes the resistance. With values hidden the resistance box
  // keeps 未知, while the voltage box names the material.
  b.pick("修改金属丝类别", 4);
  EXPECT_DOUBLE_EQ(bench.value, 5);
  EXPECT_DOUBLE_EQ(bench.resistance, test_wire_resistance(5, bench.voltage_rating, bench.current_rating));
  EXPECT_EQ(b.panel.at("电阻值编辑框").text, "未知");
  EXPECT_EQ(b.panel.at("电压编辑框").text, "铜丝");
  bench.params_hidden = 0;
  b.pick("修改金属丝类别", 0);
  // Once values are shown, the box gets the resistance rounded to six places.
  EXPECT_EQ(b.panel.at("电阻值编辑框").text, number_text(round_half_away(bench.resistance, 6)));
}

TEST(ParamApply, CommonValues) {
  ParamWorld w;
  ComponentRecord& rheostat = w.select("变阻器");
  w.request.param_value = rheostat.resistance;
  // Item 4 of the rheostat's list is 200 Ω, and the panel is refilled last.
  w.choose("修改电阻值", 4);
  EXPECT_DOUBLE_EQ(rheostat.resistance, 200);
  EXPECT_EQ(w.calls.back(), "fill 1 1");

  // No item chosen: nothing written, still analysed and refilled.
  ParamWorld n;
  ComponentRecord& r = n.select("电阻");
  const double before = r.resistance;
  n.request.param_value = before;
  // Index -1 means no list item was chosen.
  n.choose("修改电阻值", -1);
  EXPECT_DOUBLE_EQ(r.resistance, before);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"analyse", "fill 1 1"}));

  ParamWorld h;
  ComponentRecord& hot = h.select("温变电灯");
  h.request.param_value = hot.extra_value;
  h.request.param_voltage_rating = hot.voltage_rating;
  // Item 1 of the lamp list (3.8 V, 12 Ω) sets both the cold resistance and the rated voltage with
  // a single snapshot.
  h.choose("修改常温阻值", 1);
  EXPECT_DOUBLE_EQ(hot.extra_value, 12);
  EXPECT_DOUBLE_EQ(hot.voltage_rating, 3.8);
  EXPECT_EQ(h.undo_pushes, 1);

  ParamWorld v;
  ComponentRecord& meter = v.select("压表单");
  v.request.param_voltage_rating = meter.voltage_rating;
  // Item 4 of the voltmeter's list is 300 V.
  v.choose("修改额定电压", 4);
  EXPECT_DOUBLE_EQ(meter.voltage_rating, 300);

  // The ideal radio of an ammeter, with no list at all.
  ParamWorld a;
  ComponentRecord& ammeter = a.select("流表单");
  ammeter.name = "电流表1";
  ammeter.resistance = 2;
  a.request.param_value = 2;
  // The ammeter's common-value radio with no item is its ideal choice: the name gets the ideal
  // prefix and the resistance becomes 0.
  a.choose("修改电流表内阻", -1);
  EXPECT_EQ(ammeter.name, "理想电流表1");
  EXPECT_DOUBLE_EQ(ammeter.resistance, 0);
  EXPECT_EQ(a.undo_pushes, 1);
}

// The bench's clips: the left clip at 106 and a length of 82 cm would put the
// right clip at 106 + 481 + 29 = 616, beyond 525.
TEST(BenchClips, LongWirePushesTheLeftClipBack) {
  ParamWorld w;
  ComponentRecord& bench = w.select("电阻测试");
  // 106 is the left clip's starting place, as in the example above.
  ASSERT_EQ(bench.state, 106);
  const int right_before = bench.aux_state;
  // Two wires tie the clip ends to a source so their shifts can be seen.
  w.wire(bench.name + "∧", "电源1∨");
  w.wire("电源1∧", bench.name + "∨");
  w.request.param_voltage_rating = bench.voltage_rating;
  EXPECT_FALSE(w.type("修改金属丝长度", "82").refusal);
  // 525 − (481 + 29) = 15 for the left clip, a shift of 15 − 106 = −91, and the right clip stops
  // at 525.
  EXPECT_EQ(bench.state, 15);
  EXPECT_EQ(bench.aux_state, 525);
  EXPECT_DOUBLE_EQ(bench.resistance, test_wire_resistance(1, 82, bench.current_rating));
  // For each clip the wires at its end are found and shifted. The panel is then refilled before
  // the undo snapshot and the analysis.
  const std::vector<std::string> expected = {
      "wires at 电阻测试1∧", "shift 电阻测试1∧ -91", "wires at 电阻测试1∨",
      "shift 电阻测试1∨ " + std::to_string(525 - right_before), "fill 1 1", "undo", "analyse"};
  EXPECT_EQ(w.calls, expected);
  EXPECT_EQ(w.lab.wires[1].points[1].x, 0 - 91);
  EXPECT_EQ(w.lab.wires[2].points[2].x, 50 + 525 - right_before);
  // The drag lists used to move the wires are left empty afterwards.
  EXPECT_TRUE(w.gesture.drag_wires_a.empty());
  EXPECT_TRUE(w.gesture.drag_wires_b.empty());
  EXPECT_TRUE(w.gesture.drag_probe_wires.empty());
}

TEST(BenchClips, WholeCentimetresPlaceTheRightClip) {
  ParamWorld w;
  ComponentRecord& bench = w.select("电阻测试");
  // Only the whole 50 cm places the right clip, 293 past the left clip plus 29, while the stored
  // length keeps 50.9.
  w.type("修改金属丝长度", "50.9");
  EXPECT_DOUBLE_EQ(bench.voltage_rating, 50.9);
  EXPECT_EQ(bench.state, 106);
  EXPECT_EQ(bench.aux_state, 106 + 293 + 29);

  // Zero: the right clip next to the left one, no resistance.
  w.request.param_voltage_rating = 50.9;
  // The old length must be in the request for a zero to count as a change.
  w.type("修改金属丝长度", "0");
  EXPECT_DOUBLE_EQ(bench.voltage_rating, 0);
  EXPECT_EQ(bench.aux_state, 106 + 29);
  EXPECT_DOUBLE_EQ(bench.resistance, 0);
  // Both length changes pushed a snapshot.
  EXPECT_EQ(w.undo_pushes, 2);
}

}  // namespace
}  // namespace ohm::test
