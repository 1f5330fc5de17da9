// What the rows' openers write into the request, judged on a recorded panel.
#include <gtest/gtest.h>

#include "params/panel_rows.h"
#include "param_world.h"

namespace ohm::test {
namespace {

TEST(PanelRowRequests, OldValuesAsEachOpenerWritesThem) {
  ParamWorld w;
  ComponentRecord& source = w.select("电源");
  source.state = 3;
  source.value = 4.5;
  ParamContext c = w.context();
  open_source_param_dialog(c);
  ASSERT_EQ(w.opened.size(), 1u);
  EXPECT_EQ(w.opened[0].param_operation, "修改干电池数");
  EXPECT_DOUBLE_EQ(w.opened[0].param_value, 4.5);  // the EMF, not the cell count

  // The rated voltage of a voltmeter: its range in param_voltage_rating,
  // param_value as the last request left it.
  ParamWorld v;
  ComponentRecord& meter = v.select("压表单");
  meter.voltage_rating = 15;
  v.request.param_value = 123;
  v.panel.at("额压标签").text = "额定电压(V)：";
  ParamContext vc = v.context();
  open_rated_voltage_dialog(vc);
  ASSERT_EQ(v.opened.size(), 1u);
  EXPECT_EQ(v.opened[0].param_operation, "修改额定电压");
  EXPECT_DOUBLE_EQ(v.opened[0].param_value, 123);
  EXPECT_DOUBLE_EQ(v.opened[0].param_voltage_rating, 15);

  // The bench's length: the same, under its own caption.
  ParamWorld b;
  ComponentRecord& bench = b.select("电阻测试");
  b.request.param_value = 7;
  b.panel.at("额压标签").text = "长度（cm)：";
  ParamContext bc = b.context();
  open_rated_voltage_dialog(bc);
  EXPECT_EQ(b.opened.at(0).param_operation, "修改金属丝长度");
  EXPECT_DOUBLE_EQ(b.opened[0].param_value, 7);
  EXPECT_DOUBLE_EQ(b.opened[0].param_voltage_rating, bench.voltage_rating);

  // A temperature lamp's resistance row edits its cold resistance.
  ParamWorld l;
  ComponentRecord& hot = l.select("温变电灯");
  hot.extra_value = 14;
  hot.resistance = 30;
  hot.voltage_rating = 3.8;
  l.panel.at("实物问对框").picture = ValueBoxPicture::tick;
  ParamContext lc = l.context();
  open_resistance_editor(lc);
  EXPECT_EQ(l.opened.at(0).param_operation, "修改常温阻值");
  EXPECT_DOUBLE_EQ(l.opened[0].param_value, 14);
  EXPECT_DOUBLE_EQ(l.opened[0].param_voltage_rating, 3.8);
}

TEST(PanelRowRequests, NothingWithoutASelectionOrANamedComponent) {
  ParamWorld w;
  w.add("电阻");
  ParamContext c = w.context();
  for (void (*opener)(ParamContext&) : {open_name_dialog, open_category_dialog, open_source_param_dialog,
                                        open_resistance_editor, open_state_dialog, open_rated_voltage_dialog,
                                        open_rated_value_dialog, toggle_polarity, toggle_hidden_params})
    opener(c);
  w.tools.selected_component = 1;
  w.lab.components[1].name.clear();
  open_name_dialog(c);
  open_category_dialog(c);
  EXPECT_EQ(w.dialogs_opened, 0);
  EXPECT_TRUE(w.calls.empty());
}

TEST(PanelRowRequests, FlaskBandBoundsAreInclusive) {
  ComponentRecord flask;
  flask.x = 10;
  flask.y = 20;
  EXPECT_TRUE(flask_value_band_hit(flask, 40, 403));
  EXPECT_TRUE(flask_value_band_hit(flask, 100, 420));
  EXPECT_FALSE(flask_value_band_hit(flask, 39, 403));
  EXPECT_FALSE(flask_value_band_hit(flask, 101, 403));
  EXPECT_FALSE(flask_value_band_hit(flask, 40, 402));
  EXPECT_FALSE(flask_value_band_hit(flask, 40, 421));
}

}  // namespace
}  // namespace ohm::test
