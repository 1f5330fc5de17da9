// The probe lead tables, the bell's wave and the embedded help document.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"

namespace {

using namespace ohm::assets;

// Each lead table is a flat run of x,y pairs. The test checks the pair count, the opening pairs,
// the final point, the bounding box over every point, and that no two consecutive points lie more
// than `step` pixels apart. For example, table a holds 295 points, so 590 ints, and ends at (-40,
// 83).
TEST(LeadTables, ShapesKeepTheirFixedPointsBoundsAndSteps) {
  struct Case {
    std::span<const int> table;
    int points;
    std::vector<int> head;
    int last_x, last_y, xmin, xmax, ymin, ymax;
    double step;
  };
  const Case cases[] = {
      {multimeter_table_a(), 295, {0, 0, -1, -1, -1, -1, -2, -1, -3, -1, -5, -1}, -40, 83, -74, 0, -3, 83, 3},
      {multimeter_table_b(), 285, {0, 0, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1}, -23, 86, -23, 45, -1, 86, 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.table.size(), static_cast<size_t>(2 * c.points));
    for (size_t k = 0; k < c.head.size(); ++k) EXPECT_EQ(c.table[k], c.head[k]) << k;
    EXPECT_EQ(c.table[c.table.size() - 2], c.last_x);
    EXPECT_EQ(c.table.back(), c.last_y);
    // The ±1000 starting extremes only work while every coordinate stays inside that range; the
    // expected bounds reach at most 86 in magnitude.
    int xmin = 1000, xmax = -1000, ymin = 1000, ymax = -1000;
    double longest = 0;
    for (size_t k = 0; k < c.table.size(); k += 2) {
      xmin = std::min(xmin, c.table[k]), xmax = std::max(xmax, c.table[k]);
      ymin = std::min(ymin, c.table[k + 1]), ymax = std::max(ymax, c.table[k + 1]);
      // The first pair has no predecessor. table[k - 2] and table[k - 1] are the previous point's
      // x and y.
      if (k) longest = std::max(longest, std::hypot(c.table[k] - c.table[k - 2], c.table[k + 1] - c.table[k - 1]));
    }
    EXPECT_EQ(xmin, c.xmin);
    EXPECT_EQ(xmax, c.xmax);
    EXPECT_EQ(ymin, c.ymin);
    EXPECT_EQ(ymax, c.ymax);
    EXPECT_LE(longest, c.step);
  }
}

// The header is read at fixed offsets of the plain 44-byte layout, with "data" at byte 36 and
// 16-bit samples from byte 44. n counts two-byte samples, so a trailing odd byte is ignored.
TEST(BellSound, IsAWaveThatLoopsWithoutAClick) {
  std::string_view w = bell_sound();
  ASSERT_GT(w.size(), 44u);
  EXPECT_EQ(w.substr(0, 4), "RIFF");
  EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(w.substr(36, 4), "data");
  const size_t n = (w.size() - 44) / 2;
  // Little-endian bytes are cast through short so they sign-extend: bytes 0xFF 0xFF give -1, not
  // 65535.
  auto sample = [&w](size_t i) {
    return static_cast<int>(static_cast<short>(static_cast<unsigned char>(w[44 + 2 * i]) |
                                               (static_cast<unsigned char>(w[45 + 2 * i]) << 8)));
  };
  // Only the low 16 bits of the sample-rate field at byte 24 are read. At 22050 the check asks for
  // more than 4410 samples.
  const int rate = static_cast<unsigned char>(w[24]) | (static_cast<unsigned char>(w[25]) << 8);
  EXPECT_GT(n, static_cast<size_t>(rate / 5));  // a few hundred milliseconds
  int largest_step = 0;
  for (size_t i = 1; i < n; ++i) largest_step = std::max(largest_step, std::abs(sample(i) - sample(i - 1)));
  // Wrapping from the last sample to the first is no larger a jump than any
  // step inside the loop.
  EXPECT_LE(std::abs(sample(0) - sample(n - 1)), largest_step);
}

// The document must open with the "ITSF" signature. The stored digest must match the lowercase
// 32-character hex that toHex produces for the MD5 of the embedded bytes.
TEST(HelpDocument, DigestIsTheEmbeddedCopys) {
  std::string_view chm = help_document();
  ASSERT_FALSE(chm.empty());
  EXPECT_EQ(chm.substr(0, 4), "ITSF");
  QByteArray digest = QCryptographicHash::hash(QByteArray(chm.data(), static_cast<int>(chm.size())),
                                               QCryptographicHash::Md5)
                          .toHex();
  EXPECT_EQ(help_document_md5(), std::string_view(digest.constData(), 32));
}

}  // namespace
