// Dual-range meters that lost the wire on their range terminal, and the
// wiring-dependent rows of the selected component.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "params/range_reset.h"

namespace ohm {
namespace {

// What the pass wrote, by stem.
struct RecordedPanel {
  // Keyed by stem and overwritten on each call, so each map keeps only the last value written per
  // stem. A stem that was never written is absent, which is how a test tells an untouched row.
  std::map<std::string, std::string> texts;
  std::map<std::string, bool> enabled;
  // The lambdas capture this, so the panel must stay alive and in place while the returned view is
  // used. set_text_colour and set_picture are left unset.
  SettingsPanelView view() {
    SettingsPanelView v;
    v.set_text = [this](std::string_view stem, const std::string& text) { texts[std::string(stem)] = text; };
    v.set_enabled = [this](std::string_view stem, bool on) { enabled[std::string(stem)] = on; };
    return v;
  }
};

// Component indices start at 1 here: after one push_back the part is components[1]. A selection of
// 0 means no component is selected.
ComponentRecord part(const char* kind, const char* name, int state = 0) {
  ComponentRecord c;
  c.kind = kind;
  c.name = name;
  c.state = state;
  return c;
}

WireRecord wire(const std::string& a, const std::string& b) {
  WireRecord w;
  w.end_a = a;
  w.end_b = b;
  return w;
}

TEST(RangeReset, MeterKeepsItsRangeWhileTheRangeTerminalIsWired) {
  CircuitDocument lab;
  lab.components.push_back(part("流表双", "理想电流表1", 1));
  // State 1 with a 0.6 A rating is the setting the pass must keep while the meter's range
  // terminal, its name followed by ∧, has a wire.
  lab.components[1].current_rating = 0.6;
  lab.wires.push_back(wire("理想电流表1∧", "电阻1∨"));
  RecordedPanel panel;
  reset_unwired_dual_range_meters(lab, 0, panel.view());
  EXPECT_EQ(lab.components[1].state, 1);
  EXPECT_DOUBLE_EQ(lab.components[1].current_rating, 0.6);

  // Only the common terminal wired: back to no range and 3 A.
  lab.wires[1].end_a = "理想电流表1∨";
  reset_unwired_dual_range_meters(lab, 0, panel.view());
  EXPECT_EQ(lab.components[1].state, 0);
  EXPECT_DOUBLE_EQ(lab.components[1].current_rating, 3.0);
  // Not selected: the panel is not touched.
  EXPECT_TRUE(panel.texts.empty());
  EXPECT_TRUE(panel.enabled.empty());
}

TEST(RangeReset, SelectedVoltmeterShowsItsLargestRangeAndTextB) {
  CircuitDocument lab;
  lab.components.push_back(part("电阻", "电阻1"));
  lab.components.push_back(part("压表双", "理想电压表1", 1));
  lab.components[2].voltage_rating = 3;
  // Index 2 is selected, so besides resetting the unwired voltmeter from 3 V to 15 V, the pass
  // writes the rating box, the description and the category box's enabled state.
  RecordedPanel panel;
  reset_unwired_dual_range_meters(lab, 2, panel.view());
  EXPECT_DOUBLE_EQ(lab.components[2].voltage_rating, 15.0);
  EXPECT_EQ(panel.texts["额压编辑框"], "15");
  // rfind from position 0 can only match at the start, so this checks that the description begins
  // with the range sentence.
  EXPECT_EQ(panel.texts["说明标签"].rfind("  量程值为电压表的额定电压值，最大额定电压为15V", 0), 0u);
  EXPECT_NE(panel.texts["说明标签"].find("\r\n  电压表未连接导线时，用选择工具双击可随意切换电压表类型。"),
            std::string::npos);
  EXPECT_TRUE(panel.enabled["类别编辑框"]);
}

// The selected component's rows that follow its wiring.
TEST(RangeReset, SelectedComponentRowsFollowTheWiring) {
  // expected is compared as a whole map. Any stem written but not listed, or listed but never
  // written, fails the case.
  struct Case {
    const char* label;
    ComponentRecord component;
    bool wired;
    std::map<std::string, bool> expected;
  };
  const Case cases[] = {
      {"battery of cells, free", part("电源", "电源1", 4), false,
       {{"类别编辑框", true}, {"触点位编辑框", true}, {"电压编辑框", true}}},
      {"battery of cells, wired", part("电源", "电源1", 4), true,
       {{"类别编辑框", false}, {"触点位编辑框", false}, {"电压编辑框", false}}},
      {"single battery leaves its voltage row", part("电源", "电源1", 0), true,
       {{"类别编辑框", false}, {"触点位编辑框", false}}},
      {"diode", part("二极管", "二极管1"), true, {{"触点位编辑框", false}}},
      {"single-range ammeter", part("流表单", "电流表1"), false, {{"类别编辑框", true}}},
      {"wired dual-range ammeter", part("流表双", "理想电流表1", 2), true, {{"类别编辑框", false}}},
      {"resistor: nothing", part("电阻", "电阻1"), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CircuitDocument lab;
    lab.components.push_back(c.component);
    // Only the component's ∧ end is wired; the other end names a part that is not in the list.
    if (c.wired) lab.wires.push_back(wire(c.component.name + "∧", "别处1∨"));
    RecordedPanel panel;
    reset_unwired_dual_range_meters(lab, 1, panel.view());
    EXPECT_EQ(panel.enabled, c.expected);
  }
}

// set_enabled and set_text_colour are left unset. The first call must not write the name box, and
// the second must.
TEST(PanelBlanking, CaptionsPictureAndBoxes) {
  std::map<std::string, std::string> texts;
  int pictures = 0;
  SettingsPanelView view;
  view.set_text = [&](std::string_view stem, const std::string& text) { texts[std::string(stem)] = text; };
  view.set_picture = [&](std::string_view, ValueBoxPicture picture) {
    EXPECT_EQ(picture, ValueBoxPicture::none);
    ++pictures;
  };
  blank_component_page(view, false);
  EXPECT_EQ(texts["电阻标签"], "电阻(Ω)：");
  EXPECT_EQ(texts["额流标签"], "额定电流(A)：");
  EXPECT_EQ(texts.count("名称编辑框"), 0u);
  EXPECT_EQ(pictures, 1);
  blank_component_page(view, true);
  EXPECT_EQ(texts.count("名称编辑框"), 1u);
  EXPECT_EQ(texts["说明标签"], "");
}

}  // namespace
}  // namespace ohm
