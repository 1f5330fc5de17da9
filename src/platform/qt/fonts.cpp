#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <deque>

#include <fontconfig/fontconfig.h>

#include "base/number.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

const QString chinese_fallback = QStringLiteral("WenQuanYi Micro Hei");

struct FaceMapping {
  const char* face;  // GBK, as documents and drawing routines name it
  const char* family;
};

// The Song faces become the Ming face (its Simplified Chinese cut), Arial the
// metric-compatible Liberation Sans.
const FaceMapping face_mappings[] = {
    {"宋体", "AR PL UMing CN"},
    {"华文中宋", "AR PL UMing CN"},
    {"Arial", "Liberation Sans"},
};

bool is_installed_family(const QString& family) {
  static const QStringList families = QFontDatabase::families();
  return families.contains(family, Qt::CaseInsensitive);
}

}  // namespace

// The tallest em we ask the font engine for. It is above the side of any
// screen a classroom has (an 8K screen is 7,680 pixels wide), so every size a
// canvas can show keeps its own height; and it stays well inside what the
// engine computes with: FreeType holds pixels per em in 16 bits (65,535), and
// Qt measures text in 26.6 fixed point, 2^25 pixels, which a line of 4,096
// em-wide characters at this size still fits. A document may name any size
// at all, up to the int range and beyond.
constexpr int largest_font_pixels = 8192;

int font_pixel_size(double points) {
  const double pixels = std::floor(std::fabs(points) * 96.0 / 72.0 + 0.5);
  return std::clamp(to_int_saturating(pixels), 1, largest_font_pixels);
}

QStringList font_families_for(const std::string& face) {
  for (const FaceMapping& m : face_mappings)
    if (face == m.face) return {QString::fromLatin1(m.family), chinese_fallback};
  const QString family = to_qstring(face);
  if (!family.isEmpty() && family.compare(chinese_fallback, Qt::CaseInsensitive) != 0 && is_installed_family(family))
    return {family, chinese_fallback};
  return {chinese_fallback};
}

std::thread start_reading_font_configuration() {
  // The library keeps one configuration for the process and builds it once,
  // whichever thread asks first; the toolkit then finds it built.
  return std::thread([] { FcInit(); });
}

void install_font_substitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const FaceMapping& m : face_mappings)
    QFont::insertSubstitutions(to_qstring(m.face), font_families_for(m.face));
}

QFont qt_font(const FontSpec& wanted) {
  QFont font;
  font.setFamilies(font_families_for(wanted.face));
  font.setPixelSize(font_pixel_size(wanted.size));
  font.setBold(wanted.bold);
  font.setItalic(wanted.italic);
  font.setUnderline(wanted.underline);
  font.setStrikeOut(wanted.strikeout);
  return font;
}

const CachedFont& cached_font(const FontSpec& wanted) {
  // A deque keeps the entries where they are, so callers may hold on to them.
  static std::deque<CachedFont> cache;
  static const CachedFont* last = nullptr;
  if (last && last->wanted == wanted) return *last;
  for (const CachedFont& entry : cache)
    if (entry.wanted == wanted) return *(last = &entry);
  install_font_substitutions();
  QFont font = qt_font(wanted);
  // Canvas text is not smoothed, as GDI's standard text is not; the Song
  // face then uses the hand-tuned bitmaps it carries for small sizes.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  cache.push_back(CachedFont{wanted, font, metrics, metrics.ascent(), metrics.ascent() + metrics.descent()});
  return *(last = &cache.back());
}

std::vector<std::string> installed_font_families() {
  std::vector<std::string> names;
  for (const FaceMapping& m : face_mappings) names.emplace_back(m.face);
  for (const QString& family : QFontDatabase::families()) {
    const std::string gbk = from_qstring(family);
    if (to_qstring(gbk) != family) continue;  // GBK cannot name it faithfully
    bool known = false;
    for (const std::string& n : names) known = known || n == gbk;
    if (!known) names.push_back(gbk);
  }
  return names;
}

}  // namespace ohm
