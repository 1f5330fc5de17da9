// The request table's own invariants and the blank removal.
#include <gtest/gtest.h>

#include "params/param_request.h"

namespace ohm {
namespace {

TEST(RequestTable, TwentyTwoRequestsEachWithItsMode) {
  const std::vector<std::string> requests = param_requests();
  EXPECT_EQ(requests.size(), 22u);
  for (const std::string& r : requests) {
    SCOPED_TRACE(r);
    const ParamDialogLayout layout = param_dialog_layout(r, "电阻");
    EXPECT_FALSE(layout.prompt.empty());
    switch (layout.mode) {
      case ParamDialogMode::common_values:
        EXPECT_TRUE(layout.items.size() == 5 || layout.items.size() == 2);
        EXPECT_EQ(layout.common_radio_caption, "常用规格");
        EXPECT_EQ(layout.free_radio_caption, "输入参数");
        break;
      case ParamDialogMode::ideal_or_value:
        EXPECT_TRUE(layout.items.empty());
        EXPECT_TRUE(layout.free_radio_caption.empty());
        break;
      case ParamDialogMode::list:
        // Only the category of a kind without alternatives has no items.
        EXPECT_EQ(layout.items.empty(), r == "修改元件类别");
        break;
      case ParamDialogMode::input: EXPECT_TRUE(layout.items.empty()); break;
    }
    EXPECT_EQ(layout.free_text, r == "修改元件名称" || r == "修改手绘元件名称");
  }
  // Unknown requests fall back to input with the form's prompt.
  const ParamDialogLayout odd = param_dialog_layout("修改别的", "");
  EXPECT_EQ(odd.mode, ParamDialogMode::input);
  EXPECT_EQ(odd.prompt, "请选择或输入参数值：");
}

TEST(RequestTable, ItemsKeepTheirBlanks) {
  EXPECT_EQ(param_dialog_layout("修改额定电压", "电铃").items,
            (std::vector<std::string>{"1.5V", "3.0V ", "4.5V", "6.0V ", "10V "}));
  EXPECT_EQ(param_dialog_layout("修改额定电压", "压表单").items,
            (std::vector<std::string>{"10V ", "15V", "30V ", "60V ", "300V"}));
  EXPECT_EQ(param_dialog_layout("修改电灯阻值", "电灯").items, (std::vector<std::string>{"2.5V  8Ω", "3.8V  12Ω"}));
}

TEST(RemoveBlanks, HalfAndFullWidthOnCharacterBoundaries) {
  EXPECT_EQ(remove_blanks(" 1 0　"), "10");
  EXPECT_EQ(remove_blanks("　　"), "");
  // A double-byte character whose second byte is 0xA1 followed by one whose
  // first byte is 0xA1: no ideographic space between them.
  const std::string tricky = "\xB0\xA1\xA1\xA2";
  EXPECT_EQ(remove_blanks(tricky), tricky);
  EXPECT_EQ(remove_blanks("\xB0\xA1　\xA1\xA2"), tricky);
}

}  // namespace
}  // namespace ohm
