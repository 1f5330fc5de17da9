// Pictures of the component page in both twins, written into the build
// folder for a person to check that every text fits its box: a hidden
// battery, a wired dual-range ammeter and the test bench, each shown by the
// real panel fill and checked against what the page must show.
#include <QImage>
#include <QPainter>

#include "param_gui_fixture.h"

namespace ohm::test {
namespace {

using PanelPictures = ParamGuiTest;

// One expected row of the page: the control's stem, its text, and whether it must be enabled. The
// stem is looked up in each twin separately.
struct PageText {
  const char* stem;
  const char* text;
  bool enabled;
};

// One whole page: the file the picture is saved to, the kind to add, the name box's expected
// label, the rows, the √/？ picture and the description label's exact text, \r\n breaks included.
struct PageCase {
  const char* file;
  const char* kind;
  const char* label;
  std::vector<PageText> rows;
  ValueBoxPicture picture;
  int resistance_colour;
  const char* description;
};

const PageCase page_cases[] = {
    {"panel_hidden_battery.png",
     "电源",
     "电源",
     {{"类别编辑框", "高能电池", true},
      {"电压编辑框", "未知", false},
      {"电阻值编辑框", "未知", false},
      {"触点位标签", "左侧极性(L)：", true},
      {"触点位编辑框", "┼", true},
      {"额压编辑框", "", false},
      {"额流编辑框", "", false}},
     ValueBoxPicture::question,
     0,
     "  高能电池电压和内阻可在设置面板中随意设置。\r\n  高能电池未连接导线时，在设置面板中可更改电池正负极方向。\r\n"
     "  高能电池未连接导线时，可在设置面板中切换成干电池组或蓄电池组；双击可直接切换成干电池组。"},
    {"panel_wired_dual_ammeter.png",
     "流表双",
     "A1",
     {{"类别编辑框", "双量程电流表", false},
      {"电压编辑框", "", false},
      {"电阻值编辑框", "≈0", true},
      {"触点位编辑框", "", false},
      {"额压编辑框", "", false},
      {"额流编辑框", "3", false}},
     ValueBoxPicture::tick,
     0,
     "  量程值为电流表的额定电流值，当前额定电流为3A，内阻可随意设置。\r\n"
     "  电流表未连接导线时，可在设置面板中切换电流表类别，也可双击直接切换成通用电流表。\r\n"
     "  双量程电流表一正接线柱连有导线，另一正接线柱不可再接导线。\r\n  鼠标右击双量程电流表可显示放大的表盘。"},
    {"panel_test_bench.png",
     "电阻测试",
     "R1",
     {{"类别编辑框", "电阻测试台", false},
      {"电压标签", "金属丝：", true},
      {"电压编辑框", "镍铬合金丝", true},
      {"电阻值编辑框", "未知", false},
      {"触点位编辑框", "", false},
      {"额压标签", "长度（cm)：", true},
      {"额压编辑框", "50", true},
      {"额流标签", "直径（mm)：", true},
      {"额流编辑框", "0.1", true}},
     ValueBoxPicture::question,
     0,
     "  电阻测试台用于研究金属丝电阻与长度、横截面、金属电阻率等因素的关系，软件默认模拟常温下的测试结果。\r\n"
     "  金属丝材料、长度、直径可在设置面板中设置，长度也可通过移动滑块设置。金属丝可设长度≤82.4历米，金属丝可设直径≤3毫米。"},
};

TEST_F(PanelPictures, ComponentPageOfBothTwins) {
  for (const PageCase& pc : page_cases) {
    SCOPED_TRACE(pc.file);
    // Components, wires and kind counters are cleared before each case so numbering starts afresh,
    // which is why the ammeter's label can be expected as "A1".
    p().lab.components.clear();
    p().lab.wires.clear();
    p().lab.kind_counters = {};
    ComponentRecord& c = add(pc.kind, 100, 100);
    // Only the battery and the ammeter need set-up. The battery gets state 0 with its values
    // hidden. The ammeter gets state 2, zero resistance and a wire on its ∧ end.
    if (std::string(pc.kind) == "电源") {
      c.state = 0;
      c.params_hidden = 1;
    } else if (std::string(pc.kind) == "流表双") {
      c.state = 2;
      c.resistance = 0;
      wire(c.name + "∧", "");
    }
    // select_existing runs the real fill on component 1, so the view read next is what the panel
    // actually shows.
    select_existing(1);
    const SettingsPanelView v = panel();
    // Both twins must agree row by row, and a mismatch reports the stem and the twin.
    for (int twin : {small_twin, large_twin}) {
      EXPECT_EQ(panel_text(v, "名称编辑框", twin), pc.label);
      for (const PageText& row : pc.rows) {
        EXPECT_EQ(panel_text(v, row.stem, twin), row.text) << row.stem << twin;
        // Only boxes, whose stems end in 框, are checked for enabled; captions are checked for text
        // alone.
        if (std::string_view(row.stem).ends_with("框")) {
          EXPECT_EQ(panel_enabled(v, row.stem, twin), row.enabled) << row.stem;
        }
      }
      EXPECT_EQ(panel_picture(v, "实物问对框", twin), pc.picture);
      EXPECT_EQ(panel_text(v, "说明标签", twin), pc.description);
    }
    // Element [0][0] of each page group is grabbed as that twin's page; only the small grab is
    // asserted non-null.
    const QPixmap small = m().page_groups[0][0]->grab();
    const QPixmap large = m().page_groups[1][0]->grab();
    ASSERT_FALSE(small.isNull());
    // The twins sit side by side with an 8-pixel gap, in an image as tall as the taller twin; the
    // white fill shows in the gap and under the shorter one.
    QImage both(small.width() + large.width() + 8, std::max(small.height(), large.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, small);
    painter.drawPixmap(small.width() + 8, 0, large);
    // The painter must end before the save so every draw is in the image.
    painter.end();
    // The name is relative, so the file lands in the working directory; a failed save fails the
    // case while the loop goes on.
    EXPECT_TRUE(both.save(QString::fromUtf8(pc.file)));
  }
}

}  // namespace
}  // namespace ohm::test
