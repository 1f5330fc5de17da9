// For the fuzz targets that paint: a window system without a screen, and a
// look at every text the canvas is asked to draw. The link step routes the
// canvas's text call through check_drawn_text (tools/fuzz.sh passes the
// call's symbol as OHM_CANVAS_TEXT and links with --wrap), so that the
// drawing code itself stays as it is.
#pragma once
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "model/document_text.h"
#include "pipeline.h"
#include "platform/qt/canvas.h"
#include "random_documents.h"

namespace ohm::fuzz {

inline bool& drawn_texts_checked() {
  static bool checked = true;
  return checked;
}

// FUZZ_SKIP_DIAGRAM=1 leaves the diagram out, to look at the other stages
// alone while a known fault of the diagram would stop every run.
inline bool diagram_wanted() {
  static const bool wanted = std::getenv("FUZZ_SKIP_DIAGRAM") == nullptr;
  return wanted;
}

inline void start_window_system(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
}

// Pictures decoded once for the process.
template <auto load>
const auto& pictures_once() {
  static const auto loaded = load();
  return loaded;
}

// The document an input stands for, with the drawn-text check set for it;
// nothing when the reader refuses it.
inline std::optional<CircuitDocument> read_input(const std::uint8_t* data, size_t size, int document) {
  CircuitDocument doc;
  if (parse_circuit_text(document_text(data, size, document), document, doc).refused) return std::nullopt;
  check_stored_numbers(doc);
  drawn_texts_checked() = texts_checkable(doc);
  return doc;
}

}  // namespace ohm::fuzz

#ifdef OHM_CANVAS_TEXT
void real_canvas_text(ohm::Canvas* canvas, int x, int y, std::string_view gbk) __asm__("__real_" OHM_CANVAS_TEXT);
void check_drawn_text(ohm::Canvas* canvas, int x, int y, std::string_view gbk) __asm__("__wrap_" OHM_CANVAS_TEXT);
void check_drawn_text(ohm::Canvas* canvas, int x, int y, std::string_view gbk) {
  if (ohm::fuzz::drawn_texts_checked())
    ohm::fuzz::require(!ohm::fuzz::spells_non_number(gbk), "a drawn text spells a non-number");
  real_canvas_text(canvas, x, y, gbk);
}
#endif
