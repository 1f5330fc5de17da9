/*
 * Builds the text each meter adds to the lab's hint line from its kind, its in_circuit flag and
 * its computed reading, and joins these texts after the analysis message. A dial meter or the
 * multimeter in the live circuit shows its reading, or an over-range or wrong-direction text. One
 * outside the live circuit shows a notice only when some wire touches it. WiredNames indexes the
 * wires once per composed line and is shared by every meter; the two single-meter entry points
 * each build their own.
 */
#include "circuit/hint_text.h"

#include "base/number.h"
#include "base/text.h"
#include "circuit/text_index.h"

namespace ohm {

namespace {

enum class MeterGroup { none, voltmeter, galvanometer, ammeter };

// Kinds other than these five give none, and compose_hint_text then adds nothing for that
// component.
MeterGroup group_of(std::string_view kind) {
  if (kind == "压表双" || kind == "压表单") return MeterGroup::voltmeter;
  if (kind == "流计单") return MeterGroup::galvanometer;
  if (kind == "流表双" || kind == "流表单") return MeterGroup::ammeter;
  return MeterGroup::none;
}

// Uses near_equal, so a double within its tolerance of no_reading counts as no reading.
bool is_no_reading(double value) { return near_equal(value, no_reading); }

const char* const not_in_live_circuit = "某端空接或者与无效电路连接。";

std::string current_text(double current) { return "实际电流为" + number_text(current) + "安培"; }
std::string voltage_text(double voltage) { return "两端实际电压为" + number_text(voltage) + "伏特"; }

// The galvanometer's scale runs both ways: a negative current within range
// is a reading, and its two out-of-range texts differ by one character.
std::string live_reading(const ComponentRecord& m, MeterGroup group) {
  switch (group) {
    case MeterGroup::galvanometer:
      // A current of -no_reading, or one more than the rating below zero, takes the first text.
      // Tolerance aside, with rating 0.5 a current of -0.6 takes it, while -0.4 reads as a
      // current.
      if (is_no_reading(-m.current) || m.current + m.current_rating < -tolerance) return "实际电流超出测量范围！";
      if (exceeds(m.current, m.current_rating) || is_no_reading(m.current)) return "实际电流超出了测量范围！";
      return current_text(m.current);
    case MeterGroup::ammeter:
      // Unlike the galvanometer, any current below -tolerance is refused as reversed before the
      // range is checked.
      if (m.current < -tolerance) return "的电流方向与默认方向相反，无法测出电流值！";
      if (exceeds(m.current, m.current_rating) || is_no_reading(m.current)) return "实际电流超出了测量范围！";
      return current_text(m.current);
    case MeterGroup::voltmeter:
      if (m.voltage < -tolerance) return "负极电势大于正极电势，无法测出电压值！";
      if (exceeds(m.voltage, m.voltage_rating)) return "两端电压超出了测量范围！";
      return voltage_text(m.voltage);
    case MeterGroup::none:
      break;
  }
  return {};
}

enum class DialGroup { none, ohms, volts, amperes };

struct SelectorRange {
  DialGroup group;
  double range;
};

// Maps the multimeter's selector position to its dial group and full-scale value. Position 14
// gives volts with volt_ranges[2], 50, and position 19 gives amperes with 0.1. Ohms carry no
// range, and every other position is none.
SelectorRange selector_range(int position) {
  static constexpr double volt_ranges[] = {500, 250, 50, 10, 2.5};  // positions 12 to 16
  static constexpr double ampere_ranges[] = {0.001, 0.01, 0.1, 1};  // positions 17 to 20
  if (position >= 2 && position <= 6) return {DialGroup::ohms, 0};
  if (position >= 12 && position <= 16) return {DialGroup::volts, volt_ranges[position - 12]};
  if (position >= 17 && position <= 20) return {DialGroup::amperes, ampere_ranges[position - 17]};
  return {DialGroup::none, 0};
}

// Whether some wire ends at a terminal of the named element (its terminal
// id less the two-byte mark), as is_component_wired answers it: the wires
// are gone through once, when the first meter outside the live circuit
// asks, not once per meter, so the hint line stays linear in the lab.
class WiredNames {
 public:
  explicit WiredNames(const List<WireRecord>& wires) : wires_(wires) {}
  // Each wire end less its last two bytes is indexed with value 1, and an end of two bytes or
  // fewer indexes the empty prefix. find answers 0 for an unknown name, so comparing with 1 is the
  // membership test.
  bool contains(std::string_view name) {
    if (!built_) {
      built_ = true;
      names_.reserve(static_cast<size_t>(wires_.size()));
      for (const auto& w : wires_)
        for (const std::string* end : {&w.end_a, &w.end_b})
          names_.try_emplace(std::string_view(*end).substr(0, end->size() > 2 ? end->size() - 2 : 0), 1);
    }
    return names_.find(name, 0) == 1;
  }

 private:
  const List<WireRecord>& wires_;
  bool built_ = false;
  TextIndex names_;  // views into the wires' ends
};

std::string meter_text(const ComponentRecord& meter, WiredNames& wired) {
  const MeterGroup group = group_of(meter.kind);
  if (group == MeterGroup::none) return {};
  if (meter.in_circuit == 1) return "   " + meter.label + live_reading(meter, group);
  if (wired.contains(meter.name)) return "   " + meter.label + not_in_live_circuit;
  return {};
}

std::string multimeter_text(const ComponentRecord& m, WiredNames& wired) {
  const auto [group, range] = selector_range(m.state);
  std::string message;
  // With in_circuit 1 the reading is judged against the selected range, so 300 volts at position
  // 13 (range 250) gives the over-range text. With in_circuit 0 and a wire it gives a notice,
  // "某端空接。" for ohms. Any other in_circuit value gives nothing.
  if (m.in_circuit == 1) {
    switch (group) {
      case DialGroup::volts:
        if (m.voltage < -tolerance)
          message = "负极电势大于正极电势，无法测出电压值！";
        else if (exceeds(m.voltage, range))
          message = "两端电压超出了当前档位测量范围！";
        else
          message = voltage_text(m.voltage);
        break;
      case DialGroup::amperes:
        if (m.current < -tolerance)
          message = "的电流方向与默认方向相反，无法测出电流值！";
        else if (exceeds(m.current, range) || is_no_reading(m.current))
          message = "实际电流超出了当前档位测量范围！";
        else
          message = current_text(m.current);
        break;
      case DialGroup::ohms:
        // A resistance the analysis could not measure shows as infinite rather than as a number.
        message = is_no_reading(m.measured_resistance)
                      ? std::string("两表笔之间元件的实际电阻为无穷大")
                      : "两表笔之间元件的实际电阻为" + number_text(m.measured_resistance) + "欧姆";
        break;
      case DialGroup::none:
        return {};
    }
  } else if (m.in_circuit == 0 && wired.contains(m.name)) {
    if (group == DialGroup::none) return {};
    message = group == DialGroup::ohms ? "某端空接。" : not_in_live_circuit;
  } else {
    return {};
  }
  return "   " + m.label + message;
}

}  // namespace

std::string meter_reading_text(const ComponentRecord& meter, const List<WireRecord>& wires) {
  WiredNames wired(wires);
  return meter_text(meter, wired);
}

std::string multimeter_reading_text(const ComponentRecord& multimeter, const List<WireRecord>& wires) {
  WiredNames wired(wires);
  return multimeter_text(multimeter, wired);
}

std::string compose_hint_text(const CircuitDocument& lab, std::string_view analysis_message) {
  std::string voltmeters, galvanometers, ammeters, multimeter;
  // One index serves every dial meter and the multimeter, so the wires are read at most once per
  // line.
  WiredNames wired(lab.wires);
  for (const auto& c : lab.components) {
    switch (group_of(c.kind)) {
      case MeterGroup::voltmeter:
        voltmeters += meter_text(c, wired);
        break;
      case MeterGroup::galvanometer:
        galvanometers += meter_text(c, wired);
        break;
      case MeterGroup::ammeter:
        ammeters += meter_text(c, wired);
        break;
      case MeterGroup::none:
        break;
    }
  }
  // The multimeter is found by lab.multimeter_index, not by kind, so its text comes after all dial
  // meters whatever its list position.
  if (lab.components.valid(lab.multimeter_index))
    multimeter = multimeter_text(lab.components[lab.multimeter_index], wired);
  std::string hint(analysis_message);
  hint += voltmeters;
  hint += galvanometers;
  hint += ammeters;
  hint += multimeter;
  // A line carrying neither prefix, such as one of readings alone, gets "提示："; an empty line stays
  // empty.
  if (!hint.empty() && !gbk_contains(hint, "提示：") && !gbk_contains(hint, "错误：")) hint = "提示：" + hint;
  return hint;
}

}  // namespace ohm
