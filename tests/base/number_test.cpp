/*
 * Tests the number helpers: printing numbers as text and reading them back, including full-width
 * characters and out-of-range input, rounding half away from zero, truncation to int with
 * saturation, and tolerance comparisons near 1e-7.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/number.h"

namespace ohm {
namespace {

TEST(Numbers, TextForms) {
  EXPECT_EQ(number_text(6.0), "6");
  EXPECT_EQ(number_text(230.8), "230.8");
  // Small magnitudes switch to exponent form with two exponent digits.
  EXPECT_EQ(number_text(0.00001), "1e-05");
  // The output is cut to 13 decimals, and trailing zeros are dropped as in "230.8".
  EXPECT_EQ(number_text(1.0 / 3), "0.3333333333333");
  EXPECT_EQ(number_text(91929394959.0), "91929394959");
  EXPECT_EQ(int_text(-1), "-1");
  EXPECT_EQ(bool_text(true), "真");
  EXPECT_EQ(bool_text(false), "假");
}

TEST(Numbers, ReadingText) {
  struct Case {
    std::string text;
    double value;
  };
  // Reading takes the longest numeric prefix and ignores what follows. A bare sign or point reads
  // 0, an exponent with no digits is dropped ("3e+" gives 3), and "1.5e-3.2" stops at the second
  // point, giving 0.0015.
  const Case cases[] = {
      {"", 0},           {"abc", 0},         {"12", 12},       {"12.5k", 12.5},    {"-3", -3},
      {"+4", 4},         {".5", 0.5},        {"5.", 5},        {"-", 0},           {".", 0},
      {"１２．５ｋ", 12.5}, {"－３", -3},       {"＋７", 7},       {"1e-05", 1e-05},   {"2E3x", 2000},
      {"3e", 3},         {"3e+", 3},         {"  42", 42},     {"7电阻", 7},       {"1.5e-3.2", 0.0015},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(text_to_number(c.text), c.value) << c.text;
  // Beyond a finite double is no number at all, in every field that reads one.
  const std::string four_hundred_digits = "1" + std::string(399, '0');
  // Overflow reads as 0, not infinity, in both readers and in full-width form too.
  for (const std::string& huge : {std::string("1e400"), std::string("-1e400"), four_hundred_digits,
                                  "-" + four_hundred_digits, std::string("１ｅ４００")}) {
    EXPECT_EQ(text_to_number(huge), 0) << huge;
    EXPECT_EQ(text_to_int(huge), 0) << huge;
  }
  // Underflow also reads 0, while the largest finite double still reads exactly.
  EXPECT_EQ(text_to_number("1e-400"), 0);
  EXPECT_EQ(text_to_number("1.7976931348623157e308"), std::numeric_limits<double>::max());
}

// number_text keeps enough digits for these values, including 13-digit integers, to read back
// bit-for-bit.
TEST(Numbers, NumberTextReadsBackExactly) {
  for (double v : {230.8, 1e-05, 63.66197723858, -0.003, 91929394959.0, 1234567890123.0})
    EXPECT_EQ(text_to_number(number_text(v)), v) << number_text(v);
}

TEST(Numbers, Rounding) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  };
  const Case cases[] = {
      {2.5, 0, 3},   {-2.5, 0, -3}, {2.4999, 0, 2}, {0.5, 0, 1},      {481.0, 0, 481},
      {1.005, 2, 1.01},  // 100.49999… lifted over the half by the nudge
      {-1.005, 2, -1.01}, {7.7 * 3, 0, 23},
  };
  // Halves round away from zero on both signs: 2.5 gives 3 and -2.5 gives -3.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_half_away(c.value, c.decimals), c.rounded) << c.value;
}

// integer_part truncates toward zero but snaps values within about 5e-13 of an integer onto it.
// to_int_saturating clamps to the int range and maps NaN to 0, and text_to_int clamps the same
// way.
TEST(Numbers, IntegerPartAndSaturation) {
  EXPECT_EQ(integer_part(2.7), 2);
  EXPECT_EQ(integer_part(-2.7), -2);
  EXPECT_EQ(integer_part(2.9999999999995), 3);
  EXPECT_EQ(integer_part(-2.9999999999995), -3);
  EXPECT_EQ(to_int_saturating(3.9), 3);
  EXPECT_EQ(to_int_saturating(-3.9), -3);
  EXPECT_EQ(to_int_saturating(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(to_int_saturating(-1e300), std::numeric_limits<int>::min());
  EXPECT_EQ(to_int_saturating(std::nan("")), 0);
  EXPECT_EQ(text_to_int("99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(text_to_int("12.9"), 12);
}

// Differences of 0.9e-7 count as equal and 1.1e-7 do not. exceeds needs a margin somewhere between
// 0.5e-7 and 2e-7.
TEST(Numbers, Tolerance) {
  EXPECT_TRUE(near_equal(1.0, 1.0 + 0.9e-7));
  EXPECT_FALSE(near_equal(1.0, 1.0 + 1.1e-7));
  EXPECT_TRUE(near_zero(-1e-7));
  EXPECT_FALSE(near_zero(2e-7));
  EXPECT_FALSE(exceeds(3.0 + 0.5e-7, 3.0));
  EXPECT_TRUE(exceeds(3.0 + 2e-7, 3.0));
}

}  // namespace
}  // namespace ohm
