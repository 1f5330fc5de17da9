// Fonts by the face names the program and its documents use ("宋体",
// "华文中宋", "Arial", or any installed family), sized in points at 96 dpi.
// The Windows faces are served by installed free fonts; every font falls back
// to a Chinese face for the characters its own face lacks, so Chinese text
// never shows as empty boxes.
#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <string>
#include <thread>
#include <vector>

namespace ohm {

struct FontSpec {
  std::string face = "宋体";  // GBK
  double size = 9;            // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool operator==(const FontSpec&) const = default;
};

// Height of the em in pixels for a size in points at 96 dpi, rounded as
// Windows rounds it (9 points give 12 pixels); never below 1 nor above the
// largest em the font engine is asked for (8,192 pixels), whatever the size
// (a negative size counts as its magnitude; NaN as nothing).
int font_pixel_size(double points);

// The installed families that stand for a face, best first; the last one is
// always the Chinese fallback.
QStringList font_families_for(const std::string& face);

// Registers the Windows faces as substitutes with Qt, so that widgets given
// one of these names find an installed font too. Needs a QGuiApplication;
// repeated calls do nothing.
void install_font_substitutions();

// Reads the system's font configuration on a thread of its own, so that it is
// ready, or nearly, when the first widget asks for a font: the toolkit reads
// it only then, on the way to the first frame. Join the thread before the
// program ends.
std::thread start_reading_font_configuration();

QFont qt_font(const FontSpec& wanted);

// A font prepared once and kept for the program's life: the drawing routines
// switch fonts for every label, and building a font each time would cost
// more than drawing the text.
struct CachedFont {
  FontSpec wanted;
  QFont font;
  QFontMetrics metrics;
  int ascent = 0;
  int cell_height = 0;  // ascent + descent
};
const CachedFont& cached_font(const FontSpec& wanted);

// The face names a user can choose (GBK): the program's own faces first, then
// the installed families whose names GBK can hold.
std::vector<std::string> installed_font_families();

}  // namespace ohm
