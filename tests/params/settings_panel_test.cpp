// The settings panel's fill, one row per kind and state that matters: every
// text, caption, enabled state, resistance colour and picture; and board
// mode on its own controls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "params/settings_panel.h"

namespace ohm {
namespace {

// Records the last value per stem for each kind of write. writes counts every call, so a test can
// prove that a fill wrote nothing by comparing the count before and after.
struct FakePanel {
  std::map<std::string, std::string> texts;
  std::map<std::string, bool> enabled;
  std::map<std::string, int> colours;
  ValueBoxPicture picture = ValueBoxPicture::none;
  int writes = 0;
  SettingsPanelView view() {
    SettingsPanelView v;
    v.set_text = [this](std::string_view stem, const std::string& text) {
      texts[std::string(stem)] = text;
      ++writes;
    };
    v.set_enabled = [this](std::string_view stem, bool on) {
      enabled[std::string(stem)] = on;
      ++writes;
    };
    v.set_text_colour = [this](std::string_view stem, int colour) {
      colours[std::string(stem)] = colour;
      ++writes;
    };
    // The stem is dropped and one slot is kept, so only the last picture written is seen.
    v.set_picture = [this](std::string_view, ValueBoxPicture p) {
      picture = p;
      ++writes;
    };
    return v;
  }
  // Only stems whose last write was false count; a stem never written is not disabled. Each case's
  // disabled set must therefore name exactly the rows the fill turned off.
  std::set<std::string> disabled() const {
    std::set<std::string> out;
    for (const auto& [stem, on] : enabled)
      if (!on) out.insert(stem);
    return out;
  }
};

// Same order as Case::shown, so boxes[r] and shown[r] name the same row in the loop below.
constexpr const char* boxes[] = {"类别编辑框", "电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"};

// The trailing fields default so short cases read as a tick picture, resistance colour 0 and every
// caption at its default.
struct Case {
  const char* title;
  std::function<void(ComponentRecord&)> setup;
  bool wired = false;
  bool temp_lamp = false;
  // Shown texts, in row order: category, voltage, resistance, contact, ratings.
  std::vector<std::string> shown;
  std::set<std::string> disabled;  // by stem
  ValueBoxPicture picture = ValueBoxPicture::tick;
  int resistance_colour = 0;
  std::map<std::string, std::string> captions = {};  // changed captions only
};

// Every kind gets the label X1, and the name box is expected to show X1, the label, rather than
// the name.
ComponentRecord make(const std::string& kind) {
  ComponentRecord c;
  c.kind = kind;
  c.name = kind + "1";
  c.label = "X1";
  return c;
}

// Expected disabled set for kinds such as a hidden switch or a terminal post, where every value
// row ends up disabled.
const std::set<std::string> all_value_rows = {"类别编辑框", "电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框",
                                              "额流编辑框"};

// Numbers reach the row text in short form. For example, 0.1234567 shows as 0.123457 and
// 5.00000049 as 5, both six significant digits with trailing zeros dropped.
TEST(SettingsPanel, EachKindShowsItsTexts) {
  const std::vector<Case> cases = {
      {"高能电池", [](auto& c) { c.kind = "电源"; c.value = 6; c.resistance = 0; }, false, false,
       {"高能电池", "6", "0", "┼", "", ""}, {"额压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"触点位标签", "左侧极性(L)："}}},
      {"高能电池 0.5 ohm, wired", [](auto& c) { c.kind = "电源"; c.value = 6; c.resistance = 0.5; c.aux_state = 1; }, true,
       false, {"高能电池", "6", "0.5", "─", "", ""}, {"类别编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"},
       ValueBoxPicture::tick, 255,
       {{"触点位标签", "左侧极性(L)："}}},
      {"高能电池 hidden", [](auto& c) { c.kind = "电源"; c.value = 6; c.resistance = 0.5; c.params_hidden = 1; }, false,
       false, {"高能电池", "未知", "未知", "┼", "", ""}, {"电压编辑框", "电阻值编辑框", "额压编辑框", "额流编辑框"},
       ValueBoxPicture::question, 0,
       {{"触点位标签", "左侧极性(L)："}}},
      {"干电池 hidden", [](auto& c) { c.kind = "电源"; c.state = 3; c.params_hidden = 1; }, false, false,
       {"干电池", "3", "未知", "┼", "", ""}, {"电阻值编辑框", "额压编辑框", "额流编辑框"}, ValueBoxPicture::question, 0,
       {{"电压标签", "节数(Ν)："}, {"触点位标签", "左侧极性(L)："}}},
      {"干电池 wired", [](auto& c) { c.kind = "电源"; c.state = 2; c.resistance = 0.1; }, true, false,
       {"干电池", "2", "0.1", "┼", "", ""}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"},
       ValueBoxPicture::tick, 255,
       {{"电压标签", "节数(Ν)："}, {"触点位标签", "左侧极性(L)："}}},
      {"蓄电池", [](auto& c) { c.kind = "电源"; c.state = 6; }, false, false, {"蓄电池", "2", "0", "┼", "", ""},
       {"额压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"电压标签", "节数(Ν)："}, {"触点位标签", "前方电极(F)："}}},
      {"开关 hidden", [](auto& c) { c.kind = "开关"; c.params_hidden = 1; }, false, false, {"开关", "", "0", "", "", ""},
       all_value_rows},
      {"双掷", [](auto& c) { c.kind = "双掷"; c.params_hidden = 1; }, false, false, {"双掷开关", "", "0", "", "", ""},
       all_value_rows},
      {"lit lamp", [](auto& c) { c.kind = "电灯"; c.state = 3; c.resistance = 10; c.voltage_rating = 6; }, true, false,
       {"常规电灯", "", "10", "正常", "6", ""}, {"电压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"触点位标签", "元件状态(C)："}}},
      {"burnt lamp beside a temperature lamp", [](auto& c) { c.kind = "电灯"; c.state = 7; c.resistance = 10; c.voltage_rating = 6; },
       false, true, {"常规电灯", "", "10", "断路", "6", ""}, {"类别编辑框", "电压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"触点位标签", "元件状态(C)："}}},
      {"hidden lamp", [](auto& c) { c.kind = "电灯"; c.state = -1; c.params_hidden = 1; }, false, false,
       {"常规电灯", "", "未知", "未知", "未知", ""},
       {"电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}, ValueBoxPicture::question, 0,
       {{"触点位标签", "元件状态(C)："}}},
      {"温变电灯", [](auto& c) { c.kind = "温变电灯"; c.resistance = 99; c.extra_value = 12; c.voltage_rating = 6; }, false,
       true, {"变阻电灯", "", "12", "正常", "6", ""}, {"电压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"触点位标签", "元件状态(C)："}}},
      {"电铃", [](auto& c) { c.kind = "电铃"; c.resistance = 20; c.voltage_rating = 3; }, false, false,
       {"内击式直流电铃", "", "20", "", "3", ""}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额流编辑框"}},
      {"电阻 short, wired", [](auto& c) { c.kind = "电阻"; c.state = -1; c.resistance = 5; }, true, false,
       {"教学电阻", "", "5", "短路", "", ""}, {"类别编辑框", "电压编辑框", "额压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"触点位标签", "元件状态(C)："}}},
      {"电阻 open", [](auto& c) { c.kind = "电阻"; c.state = 1; c.resistance = 5; }, false, false,
       {"教学电阻", "", "5", "断路", "", ""}, {"类别编辑框", "电压编辑框", "额压编辑框", "额流编辑框"}, ValueBoxPicture::tick, 0,
       {{"触点位标签", "元件状态(C)："}}},
      {"电阻箱 hidden", [](auto& c) { c.kind = "电阻箱"; c.resistance = 1234.5; c.params_hidden = 1; }, false, false,
       {"电阻箱", "", "1234.5", "", "", ""}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}},
      {"变阻器 at 37", [](auto& c) { c.kind = "变阻器"; c.state = 37; c.resistance = 50; }, false, false,
       {"变阻器", "", "50", "37", "", ""}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}},
      {"电动机", [](auto& c) { c.kind = "电动机"; c.voltage_rating = 6; c.extra_value = 3; }, false, false,
       {"电动机", "", "", "", "6", "3"}, {"类别编辑框", "电压编辑框", "电阻值编辑框", "触点位编辑框"},
       ValueBoxPicture::tick, 0, {{"额流标签", "额定功率(W)："}}},
      {"ideal 流计单", [](auto& c) { c.kind = "流计单"; c.current_rating = 0.001; }, true, false,
       {"灵敏电流计", "", "≈0", "", "", "0.001"}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框"}},
      {"流表单 0.5 ohm, wired", [](auto& c) { c.kind = "流表单"; c.resistance = 0.5; c.current_rating = 3; }, true, false,
       {"通用电流表", "", "0.5", "", "", "3"}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框"},
       ValueBoxPicture::tick, 255},
      {"流表双 hidden keeps its range", [](auto& c) { c.kind = "流表双"; c.resistance = 0.5; c.current_rating = 0.6; c.state = 1; c.params_hidden = 1; },
       false, false, {"双量程电流表", "", "未知", "", "", "0.6"},
       {"电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}, ValueBoxPicture::question},
      {"ideal 压表单", [](auto& c) { c.kind = "压表单"; c.voltage_rating = 15; }, false, false,
       {"通用电压表", "", "∞", "", "15", ""}, {"电压编辑框", "触点位编辑框", "额流编辑框"}},
      {"压表双 wired", [](auto& c) { c.kind = "压表双"; c.resistance = 1000; c.voltage_rating = 3; c.state = 1; }, true,
       false, {"双量程电压表", "", "1000", "", "3", ""}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"},
       ValueBoxPicture::tick, 255},
      {"多用表 hidden", [](auto& c) { c.kind = "多用表"; c.params_hidden = 1; }, false, false, {"多用表", "", "", "", "", ""},
       all_value_rows},
      {"二极管 wired", [](auto& c) { c.kind = "二极管"; c.value = 2; c.aux_state = 1; c.params_hidden = 1; }, true, false,
       {"发光二极管", "蓝色", "", "─", "", ""}, {"类别编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"},
       ValueBoxPicture::tick, 0,
       {{"电压标签", "颜色(C)："}, {"触点位标签", "左侧极性(L)："}}},
      {"接线柱", [](auto& c) { c.kind = "接线柱"; c.params_hidden = 1; }, false, false, {"接线柱", "", "", "", "", ""},
       all_value_rows},
      {"电阻测试", [](auto& c) { c.kind = "电阻测试"; c.value = 3; c.resistance = 0.1234567; c.voltage_rating = 50; c.current_rating = 0.5; },
       false, false, {"电阻测试台", "铁丝", "0.123457", "", "50", "0.5"}, {"类别编辑框", "电阻值编辑框", "触点位编辑框"},
       ValueBoxPicture::tick, 0, {{"电压标签", "金属丝："}, {"额压标签", "长度（cm)："}, {"额流标签", "直径（mm)："}}},
      {"电热烧瓶 hidden", [](auto& c) { c.kind = "电热烧瓶"; c.resistance = 5.00000049; c.params_hidden = 1; }, false, false,
       {"电热烧瓶", "", "5", "", "", ""}, {"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}},
  };
  // A case's captions map replaces only the stems it names. For example, the dry cell's voltage
  // caption reads as a cell count while the others stay as listed here.
  const std::map<std::string, std::string> default_captions = {{"电压标签", "电压(Ⅴ)："},
                                                               {"电阻标签", "电阻(Ω)："},
                                                               {"触点位标签", "触点位置(%)："},
                                                               {"额压标签", "额定电压(V)："},
                                                               {"额流标签", "额定电流(A)："}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    CircuitDocument lab;
    // The resistor at index 1 is the far end of the wire in wired cases and puts the tested
    // component at index 2.
    lab.components.push_back(make("电阻"));
    ComponentRecord c = make("?");
    k.setup(c);
    // Renamed after setup so the name follows the kind the case chose, which the wire end below
    // must match. The label stays X1.
    c.name = c.kind + "1";
    lab.components.push_back(c);
    lab.temp_lamp_present = k.temp_lamp ? 1 : 0;
    // Wires the resistor's ∧ end to the component's ∨ end; an unwired case has no wire at all.
    if (k.wired) lab.wires.push_back(WireRecord{0, {}, 0, "电阻1∧", c.name + "∨"});
    FakePanel panel;
    // Stale content from an earlier fill must not survive.
    for (const char* b : boxes) panel.texts[b] = "stale";
    int selected = 0;
    // Mode 1 fills from the document's components with index 2, the tested component, and the
    // board part is left empty. The fill stores the index through the selected pointer.
    fill_settings_panel(SettingsPanelTarget{&lab, &selected, panel.view(), {}}, 1, 2);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(panel.texts["名称编辑框"], "X1");
    // A row shown as empty must equal the empty string, so a row the fill skips keeps the stale
    // text and fails.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(panel.texts[boxes[r]], k.shown[r]) << boxes[r];
    std::set<std::string> disabled = k.disabled;
    EXPECT_EQ(panel.disabled(), disabled);
    // at throws if the name box's enabled state was never written. So this requires that write,
    // and requires it to be true for every kind.
    EXPECT_TRUE(panel.enabled.at("名称编辑框"));
    EXPECT_EQ(panel.picture, k.picture);
    // Cases that give no colour expect 0. The wired high-energy battery, dry cell, single-range
    // ammeter and dual-range voltmeter expect 255, while the wired shorted resistor expects 0.
    EXPECT_EQ(panel.colours["电阻值编辑框"], k.resistance_colour);
    for (const auto& [stem, text] : default_captions) {
      const auto changed = k.captions.find(stem);
      EXPECT_EQ(panel.texts[stem], changed == k.captions.end() ? text : changed->second) << stem;
    }
    // Every kind listed must write some description.
    EXPECT_FALSE(panel.texts["说明标签"].empty());
  }
}

// A motor at 1 and a dual-range ammeter in state 2 at 2. The motor's two paragraphs must be
// separated by a blank line written as two CR LF pairs.
TEST(SettingsPanel, DescriptionsJoinTheirLinesByCrLf) {
  CircuitDocument lab;
  lab.components.push_back(make("电动机"));
  lab.components.push_back(make("流表双"));
  lab.components[2].state = 2;
  FakePanel panel;
  int selected = 0;
  // One target serves both fills; only the index changes which component is shown.
  const SettingsPanelTarget target{&lab, &selected, panel.view(), {}};
  fill_settings_panel(target, 1, 1);
  EXPECT_EQ(panel.texts["说明标签"],
            "  电动机内电流方向决定转动方向，从红接线柱流向蓝接线柱顺时针转，从蓝接线柱流向红接线柱反时针转。\r\n\r\n"
            "  电压等于零不转，＞0且≤1/3额定电压慢转，＞1/3且≤2/3额定电压中速转，＞2/3额定电压高速转。");
  fill_settings_panel(target, 1, 2);
  // The strings are UTF-8, so substr counts bytes. Both sides are cut at the same 64 bytes of the
  // range sentence, which here names a 3 A rating.
  EXPECT_EQ(panel.texts["说明标签"].substr(0, 64), std::string("  量程值为电流表的额定电流值，当前额定电流为3A，内阻可随意设置。\r\n").substr(0, 64));
  // The first LF must sit right after the first CR, so no bare LF comes before the first CR LF.
  EXPECT_EQ(panel.texts["说明标签"].find("\n"), panel.texts["说明标签"].find("\r\n") + 1);
}

// An unknown kind still gets the reset pass. Captions go back to their defaults, the picture
// becomes none and no row stays disabled, while the category text is left as it was.
TEST(SettingsPanel, AnUnknownKindKeepsTheResetPass) {
  CircuitDocument lab;
  lab.components.push_back(make("手电筒"));
  FakePanel panel;
  panel.texts["类别编辑框"] = "before";
  panel.enabled["电压编辑框"] = false;
  int selected = 0;
  fill_settings_panel(SettingsPanelTarget{&lab, &selected, panel.view(), {}}, 1, 1);
  EXPECT_EQ(panel.texts["类别编辑框"], "before");
  EXPECT_TRUE(panel.disabled().empty());
  EXPECT_EQ(panel.texts["电压标签"], "电压(Ⅴ)：");
  EXPECT_EQ(panel.texts["额压标签"], "额定电压(V)：");
  EXPECT_EQ(panel.picture, ValueBoxPicture::none);
  // An index outside the list writes nothing.
  const int writes = panel.writes;
  // Index 2 is past the one-item list. The write count stays the same and selected keeps the 1
  // stored by the call above.
  fill_settings_panel(SettingsPanelTarget{&lab, &selected, panel.view(), {}}, 1, 2);
  EXPECT_EQ(panel.writes, writes);
  EXPECT_EQ(selected, 1);
}

// Mode 2 shows board elements. Texts go through board.set_text, the index through board.select,
// and the help text ends the description, so the document panel gets no writes.
TEST(SettingsPanel, BoardModeWritesOnlyTheBoardsControls) {
  // Board indices also start at 1, so 1 to 3 pick the three elements in push order.
  List<ComponentRecord> board;
  board.push_back(make("流表双"));
  board.push_back(make("开关"));
  board.push_back(make("电阻"));
  std::map<std::string, std::string> written;
  int board_selection = 0;
  FakePanel panel;
  SettingsPanelTarget target;
  target.panel = panel.view();
  target.board.elements = &board;
  target.board.set_text = [&](std::string_view control, const std::string& text) { written[std::string(control)] = text; };
  target.board.select = [&](int i) { board_selection = i; };
  target.board.help_text = [] { return std::string("usage"); };
  fill_settings_panel(target, 2, 1);
  EXPECT_EQ(written["类别编辑框"], "电流表");
  EXPECT_EQ(written["名称编辑框"], "X1");
  EXPECT_EQ(written["手绘元说明标签"], "usage");
  EXPECT_EQ(board_selection, 1);
  EXPECT_EQ(panel.writes, 0);
  fill_settings_panel(target, 2, 2);
  EXPECT_EQ(written["类别编辑框"], "开关");
  // The switch's own line comes first and is joined to the help text by CR LF. The ammeter above
  // had no such line, so its description was the help text alone.
  EXPECT_EQ(written["手绘元说明标签"], "  用选择工具双击绘图区开关可改变开关的开合状态。\r\nusage");
  fill_settings_panel(target, 2, 3);
  EXPECT_EQ(written["类别编辑框"], "电阻");
  EXPECT_EQ(board_selection, 3);
  EXPECT_EQ(panel.writes, 0);
}

}  // namespace
}  // namespace ohm
