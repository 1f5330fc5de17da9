/*
 * Checks the hint-bar texts: the reading line of a dial meter, the reading line of the multimeter
 * at each kind of selector, and the whole hint composed from a message and the readings. Each
 * reading case builds one record, sets its current and voltage (and for the multimeter its
 * measured resistance) to one value, and compares the exact text. The composed hint puts
 * voltmeters first, then the galvanometer, then ammeters, and the multimeter last, whatever order
 * they were added in. Being wired or not decides whether an out-of-circuit meter shows a notice or
 * nothing.
 */
#include "circuit/hint_text.h"

#include <gtest/gtest.h>

#include "base/number.h"
#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// Both ratings get the same value, so one case table serves current and voltage kinds alike.
ComponentRecord meter(const char* kind, const char* name, const char* label, double rating) {
  ComponentRecord m = part(kind, name);
  m.label = label;
  m.current_rating = m.voltage_rating = rating;
  return m;
}

TEST(HintText, ReadingTextOfADialMeter) {
  struct Case {
    const char* kind;
    double rating;
    int in_circuit;
    double value;  // current or voltage, by kind
    bool wired;
    const char* text;
  };
  // For ammeters, 0.6 + 5e-8 still reads and 0.6 + 2e-7 is out of range. Likewise -5e-8 still
  // reads, while -2e-7 gives the reversed-current text. The galvanometer reads negatives down to
  // its rating; beyond that its text lacks 了. A non-meter kind gives no text.
  const Case cases[] = {
      // Ammeters: the range holds within the tolerance; a small negative
      // current is still a reading.
      {"流表双", 0.6, 1, 0.6, true, "   A1实际电流为0.6安培"},
      {"流表单", 0.6, 1, 0.6 + 5e-8, true, "   A1实际电流为0.60000005安培"},
      {"流表双", 0.6, 1, 0.6 + 2e-7, true, "   A1实际电流超出了测量范围！"},
      {"流表双", 0.6, 1, -5e-8, true, "   A1实际电流为-5e-08安培"},
      {"流表双", 0.6, 1, -2e-7, true, "   A1的电流方向与默认方向相反，无法测出电流值！"},
      {"流表双", 3, 1, no_reading, true, "   A1实际电流超出了测量范围！"},
      // The galvanometer reads both ways.
      {"流计单", 0.003, 1, -0.002, true, "   A1实际电流为-0.002安培"},
      {"流计单", 0.003, 1, -0.004, true, "   A1实际电流超出测量范围！"},
      {"流计单", 0.003, 1, 0.004, true, "   A1实际电流超出了测量范围！"},
      {"流计单", 0.003, 1, -no_reading, true, "   A1实际电流超出测量范围！"},
      {"流计单", 0.003, 1, no_reading, true, "   A1实际电流超出了测量范围！"},
      {"压表双", 3, 1, 1.5, true, "   A1两端实际电压为1.5伏特"},
      {"压表单", 3, 1, 3.0000002, true, "   A1两端电压超出了测量范围！"},
      {"压表双", 3, 1, -0.5, true, "   A1负极电势大于正极电势，无法测出电压值！"},
      // Outside a live circuit: a notice when wired, nothing when not.
      {"压表双", 3, 0, 0, true, "   A1某端空接或者与无效电路连接。"},
      {"流计单", 3, 0, 0, false, ""},
      {"电阻", 3, 1, 1, true, ""},
  };
  for (const auto& c : cases) {
    ComponentRecord m = meter(c.kind, "理想电流表1", "A1", c.rating);
    m.in_circuit = c.in_circuit;
    // Both values are set, so the kind alone decides which one is read.
    m.current = m.voltage = c.value;
    // One wire to the meter's ∨ terminal is enough to count as wired. With no wires at all, an
    // out-of-circuit meter gives an empty text.
    const auto wired = c.wired ? wires({{"理想电流表1∨", "电阻1∧"}}) : List<WireRecord>{};
    EXPECT_EQ(meter_reading_text(m, wired), c.text) << c.kind << " " << c.value;
  }
}

TEST(HintText, ReadingTextOfTheMultimeter) {
  struct Case {
    int selector;
    int in_circuit;
    double value;  // current, voltage and measured resistance
    bool wired;
    const char* text;
  };
  // Selectors 12, 14 and 16 give voltage texts, 17, 19 and 20 current texts, and 2 and 5
  // resistance texts. Selectors 1 and 9 give nothing. Out of circuit, selector 5 gives the short
  // free-end notice, while 13 adds the invalid-circuit part.
  const Case cases[] = {
      {12, 1, 499.99, true, "   多用表1两端实际电压为499.99伏特"},
      {16, 1, 2.6, true, "   多用表1两端电压超出了当前档位测量范围！"},
      {14, 1, -1, true, "   多用表1负极电势大于正极电势，无法测出电压值！"},
      {17, 1, 0.0011, true, "   多用表1实际电流超出了当前档位测量范围！"},
      {20, 1, 0.5, true, "   多用表1实际电流为0.5安培"},
      {19, 1, -0.5, true, "   多用表1的电流方向与默认方向相反，无法测出电流值！"},
      {5, 1, 100, true, "   多用表1两表笔之间元件的实际电阻为100欧姆"},
      {2, 1, no_reading, true, "   多用表1两表笔之间元件的实际电阻为无穷大"},
      {5, 0, 0, true, "   多用表1某端空接。"},
      {13, 0, 0, true, "   多用表1某端空接或者与无效电路连接。"},
      {18, 0, 0, false, ""},
      {1, 1, 1, true, ""},
      {9, 0, 1, true, ""},
  };
  for (const auto& c : cases) {
    ComponentRecord m = part("多用表", "多用表1", 90, c.selector);
    m.label = "多用表1";
    m.in_circuit = c.in_circuit;
    m.current = m.voltage = m.measured_resistance = c.value;
    const auto wired = c.wired ? wires({{"电阻1∧", "多用表1∧"}}) : List<WireRecord>{};
    EXPECT_EQ(multimeter_reading_text(m, wired), c.text) << c.selector << " " << c.value;
  }
}

TEST(HintText, GroupsInTheirOrderAndThePrefix) {
  CircuitDocument lab;
  auto add = [&](ComponentRecord c, double value) {
    c.in_circuit = 1;
    c.current = c.voltage = value;
    lab.components.push_back(c);
  };
  add(meter("流表双", "理想电流表1", "A1", 3), 0.3);
  add(meter("流计单", "理想电流计1", "G1", 0.003), 0.001);
  add(meter("压表双", "理想电压表1", "V1", 15), 1.5);
  add(meter("压表双", "理想电压表2", "V2", 15), 2.5);
  ComponentRecord m = part("多用表", "多用表1", 90, 5);
  m.label = "多用表1";
  m.in_circuit = 1;
  m.measured_resistance = 10;
  lab.components.push_back(m);
  // The multimeter's position is its 1-based index, which equals the list size right after the
  // push.
  lab.multimeter_index = lab.components.size();
  const std::string readings =
      "   V1两端实际电压为1.5伏特   V2两端实际电压为2.5伏特   G1实际电流为0.001安培   A1实际电流为0.3安培"
      "   多用表1两表笔之间元件的实际电阻为10欧姆";

  struct Case {
    const char* message;
    bool readings;
    std::string hint;
  };
  // An empty message gets the 提示： prefix when there are readings, and an empty hint when there are
  // none. A message with no readings stands alone.
  const Case cases[] = {
      {"提示：电路畅通。", true, "提示：电路畅通。" + readings},
      {"错误：电源正负极短接！", true, "错误：电源正负极短接！" + readings},
      {"", true, "提示：" + readings},
      {"", false, ""},
      {"提示：电源没有形成回路。", false, "提示：电源没有形成回路。"},
  };
  for (const auto& c : cases) {
    CircuitDocument shown = lab;
    // Clearing in_circuit on every component removes all readings from the hint.
    if (!c.readings)
      for (auto& comp : shown.components) comp.in_circuit = 0;
    EXPECT_EQ(compose_hint_text(shown, c.message), c.hint) << c.message;
  }
}

}  // namespace
}  // namespace ohm
