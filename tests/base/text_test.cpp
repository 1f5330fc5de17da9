/*
 * Tests the helpers for raw GBK byte strings: searching and splitting that match only on character
 * boundaries, taking the last character, the ASCII check, removal, and conversion to and from
 * UTF-8.
 */
#include <gtest/gtest.h>

#include "base/text.h"

namespace ohm {
namespace {

// A byte search finds A1C4 made from one character's second byte and the next one's first.
// gbk_find walks whole characters, so it does not.
TEST(GbkText, FindNeverMatchesAcrossACharacter) {
  const std::string text = "啊哪";  // B0A1 C4C4: "∧" (A1C4) straddles the two
  ASSERT_EQ(text, "\xB0\xA1\xC4\xC4");
  EXPECT_NE(text.find("∧"), std::string::npos);
  EXPECT_EQ(gbk_find(text, "∧"), std::string::npos);
  EXPECT_FALSE(gbk_contains(text, "∧"));

  const std::string wire = "电源1∧";
  // Two two-byte characters and '1' put the separator at byte 5. In the next check, start 2 lands
  // inside the first two-byte ■ at bytes 1-2, so the match is at 4.
  EXPECT_EQ(gbk_find(wire, "∧"), 5u);
  EXPECT_EQ(gbk_find("a■b■", "■", 2), 4u);
  EXPECT_EQ(gbk_find("abc", ""), 0u);
}

TEST(GbkText, SplitKeepsPiecesEndingAtSeparators) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> pieces;
  };
  // A separator ends each piece, so a trailing one adds nothing, a doubled one yields an empty
  // piece, and empty text yields no pieces.
  const Case cases[] = {
      {"", "‖", {}},
      {"a‖b‖", "‖", {"a", "b"}},
      {"a‖‖b", "‖", {"a", "", "b"}},
      {"‖", "‖", {""}},
      {"a‖b", "‖", {"a", "b"}},
      {"1|2┇3|4┇", "┇", {"1|2", "3|4"}},
      {"啊哪∧x", "∧", {"啊哪", "x"}},  // the straddling bytes are no separator
  };
  for (const auto& c : cases) EXPECT_EQ(gbk_split(c.text, c.separator), c.pieces) << c.text;
}

TEST(GbkText, SuffixAsciiAndRemoval) {
  // The suffix is the last whole character, two bytes or one.
  EXPECT_EQ(terminal_suffix("电源1∧"), "∧");
  EXPECT_EQ(terminal_suffix("a"), "a");
  EXPECT_TRUE(is_ascii_text("R1"));
  EXPECT_TRUE(is_ascii_text(""));
  EXPECT_FALSE(is_ascii_text("电源"));
  EXPECT_EQ(gbk_remove_all("a■啊哪■", "■"), "a啊哪");
}

TEST(GbkText, ConversionAtTheEdge) {
  EXPECT_EQ(gbk_to_utf8("电源"), "\xE7\x94\xB5\xE6\xBA\x90");
  // Conversion drops characters GBK lacks instead of failing.
  EXPECT_EQ(utf8_to_gbk("\xE7\x94\xB5\xE6\xBA\x90"), "电源");
  // A character GBK cannot hold (an emoji) is dropped, its neighbours kept.
  EXPECT_EQ(utf8_to_gbk("a\xF0\x9F\x98\x80" "b"), "ab");
}

}  // namespace
}  // namespace ohm
