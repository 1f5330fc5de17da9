#include "params/range_reset.h"

#include <string>

#include "model/terminal_ids.h"

namespace ohm {

namespace {

constexpr const char* ammeter_text =
    "  量程值为电流表的额定电流值，最大额定电流为3A，内阻可随意设置。\r\n"
    "  双量程电流表一正接线柱连有导线，另一正接线柱不可再接导线。\r\n"
    "  鼠标右击双量程电流表可显示放大的表盘。\r\n"
    "  电流表未连接导线时，用选择工具双击可随意切换电流表类型。";
constexpr const char* voltmeter_text =
    "  量程值为电压表的额定电压值，最大额定电压为15V，内阻可随意设置。\r\n"
    "  双量程电压表一正接线柱连有导线，另一正接线柱不可再接导线。\r\n"
    "  鼠标右击双量程电压表可显示放大的表盘。\r\n"
    "  电压表未连接导线时，用选择工具双击可随意切换电压表类型。";

// The largest range of each dual-range kind, and where the panel shows it.
struct DualRange {
  const char* kind;
  double ComponentRecord::*rating;
  double largest;
  const char* box;
  const char* shown;
  const char* description;
};
constexpr DualRange dual_ranges[] = {
    {"流表双", &ComponentRecord::current_rating, 3.0, "额流编辑框", "3", ammeter_text},
    {"压表双", &ComponentRecord::voltage_rating, 15.0, "额压编辑框", "15", voltmeter_text},
};

const DualRange* dual_range_of(const std::string& kind) {
  for (const DualRange& d : dual_ranges)
    if (kind == d.kind) return &d;
  return nullptr;
}

// The selected component's rows that may change only while it has no wire.
void follow_wiring(const ComponentRecord& c, const List<WireRecord>& wires, const SettingsPanelView& panel) {
  const bool free = is_component_wired(wires, c.name) == 0;
  if (c.name == "电源1") {
    set_panel_enabled(panel, "类别编辑框", free);
    set_panel_enabled(panel, "触点位编辑框", free);
    // A battery of cells changes its number of cells; a single battery's
    // voltage row does not depend on its wiring.
    if (c.state > 0) set_panel_enabled(panel, "电压编辑框", free);
  } else if (c.name == "二极管1") {
    set_panel_enabled(panel, "触点位编辑框", free);
  } else if (c.kind == "流表单" || c.kind == "压表单") {
    set_panel_enabled(panel, "类别编辑框", free);
  }
}

}  // namespace

void reset_unwired_dual_range_meters(CircuitDocument& lab, int selected_component, const SettingsPanelView& panel) {
  for (int i = 1; i <= lab.components.size(); ++i) {
    ComponentRecord& c = lab.components[i];
    const bool selected = i == selected_component;
    if (const DualRange* range = dual_range_of(c.kind)) {
      if (is_terminal_wired(lab.wires, c.name + "∧") == 0) {
        c.state = 0;
        c.*range->rating = range->largest;
        if (selected) {
          set_panel_text(panel, "说明标签", range->description);
          set_panel_text(panel, range->box, range->shown);
        }
      }
      if (selected) set_panel_enabled(panel, "类别编辑框", is_component_wired(lab.wires, c.name) == 0);
    } else if (selected) {
      follow_wiring(c, lab.wires, panel);
    }
  }
}

}  // namespace ohm
