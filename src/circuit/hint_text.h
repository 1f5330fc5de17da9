// The lab's hint line: the latest analysis message, then each meter's
// reading text. Composing it only reads the analysed lab, so the
// lab view draws the very text that the tests check.
#pragma once
#include <string>
#include <string_view>

#include "model/records.h"

namespace ohm {

// "   " + label + message for one dial meter ("流计单", "流表双", "流表单",
// "压表双", "压表单"): its reading, its over-range text, or the notice that
// one end is not in a live circuit; empty for another kind or for a meter
// outside a live circuit that no wire touches.
std::string meter_reading_text(const ComponentRecord& meter, const List<WireRecord>& wires);

// The same for the multimeter, by the group of its selector position.
std::string multimeter_reading_text(const ComponentRecord& multimeter, const List<WireRecord>& wires);

// The message, then the voltmeters', galvanometers' and ammeters' texts in
// list order within each group, then the multimeter's. A non-empty line
// that holds neither "提示：" nor "错误：" gets "提示：" in front.
std::string compose_hint_text(const CircuitDocument& lab, std::string_view analysis_message);

}  // namespace ohm
