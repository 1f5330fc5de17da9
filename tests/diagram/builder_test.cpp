#include "diagram/builder.h"

#include <gtest/gtest.h>

#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::lab_of;
using testing::texts_of;
using testing::Texts;

TEST(Builder, SeriesLabReducesToTwoNodes) {
  const auto doc = lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电源1∨"}});
  const DiagramBuild b = build_diagram(doc, lab_document);
  EXPECT_EQ(b.result, diagram_drawn);
  EXPECT_EQ(texts_of(b.final_nodes), (std::vector<Texts>{{"拟电源1∧", "拟组件2∧"}, {"拟组件2∨", "拟电源1∨"}}));
}

}  // namespace
}  // namespace ohm
