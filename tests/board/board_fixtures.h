// Small drawings for the board's tests, written in the document text that
// drawing files and undo snapshots use, and short descriptions of the wires
// and junctions a test expects.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "model/document_text.h"
#include "model/records.h"
#include "base/text.h"
#include "board/shape_codes.h"

namespace ohm {
inline void PrintTo(const PointRecord& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace ohm

namespace ohm::test {

// An element record: its kind follows from the code; `label` defaults to a
// short ASCII name.
inline std::string element(const std::string& name, int x, int y, int code, const std::string& label = "X1") {
  const std::string kind(shape_code_kind(code));
  std::string text;
  for (const std::string& field : {name, kind, std::string("0"), std::string("0"), std::to_string(x),
                                   std::to_string(y), std::string("0"), std::string("0"), std::string("0"),
                                   std::string("0"), std::string("0"), std::string("假"), std::string("0"),
                                   std::string("0"), std::string("0"), std::string("0"), label,
                                   std::to_string(code), std::string("5.7")})
    text += field + "■";
  return text + "‖";
}

// Points as "x,y x,y ...".
inline std::string point_items(const std::string& points) {
  std::istringstream in(points);
  std::string item, text;
  while (in >> item) {
    const size_t comma = item.find(',');
    text += item.substr(0, comma) + "|" + item.substr(comma + 1) + "┇";
  }
  return text;
}

inline std::string wire(int number, const std::string& points, int colour = 0) {
  return "⊙⊙" + point_items(points) + "⊙" + std::to_string(colour) + "⊙" + std::to_string(number) + "⊙‖";
}

// Lists as space-separated items.
inline std::string list_items(const std::string& items) {
  std::istringstream in(items);
  std::string item, text;
  while (in >> item) text += item + "┇";
  return text;
}

inline std::string junction(const std::string& position, bool dot, const std::string& wires_a,
                            const std::string& wires_b, const std::string& terminals) {
  const size_t comma = position.find(',');
  return position.substr(0, comma) + "┇" + position.substr(comma + 1) + "▲" + (dot ? "真" : "假") + "▲" +
         list_items(wires_a) + "▲" + list_items(wires_b) + "▲" + list_items(terminals) + "▲‖";
}

inline CircuitDocument drawing(const std::string& text) {
  CircuitDocument board;
  parse_circuit_text(text, board_document, board);
  return board;
}

// "n:x,y x,y; ..." in list order.
inline std::string describe_wires(const CircuitDocument& board) {
  std::string text;
  for (const WireRecord& w : board.wires) {
    if (!text.empty()) text += "; ";
    text += std::to_string(w.number);
    text += ":";
    for (int k = 1; k <= w.points.size(); ++k) {
      if (k > 1) text += " ";
      text += std::to_string(w.points[k].x);
      text += ",";
      text += std::to_string(w.points[k].y);
    }
  }
  return text;
}

// "x,y[*] a[..] b[..] t[..]; ..." in list order, * for a dot.
inline std::string describe_junctions(const CircuitDocument& board) {
  std::string text;
  for (const JunctionRecord& j : board.junctions) {
    if (!text.empty()) text += "; ";
    text += std::to_string(j.position.x) + "," + std::to_string(j.position.y) + (j.dot ? "*" : "");
    const auto numbers = [](const List<int>& list) {
      std::string s;
      for (int n : list) {
        if (!s.empty()) s += " ";
        s += std::to_string(n);
      }
      return s;
    };
    std::string terminals;
    for (const std::string& t : j.terminals) {
      if (!terminals.empty()) terminals += " ";
      terminals += t;
    }
    text += " a[" + numbers(j.wires_a) + "] b[" + numbers(j.wires_b) + "] t[" + terminals + "]";
  }
  return text;
}

// Compares GBK texts, shown readably when they differ.
#define EXPECT_GBK_EQ(actual, expected) EXPECT_EQ(::ohm::gbk_to_utf8(actual), ::ohm::gbk_to_utf8(expected))

}  // namespace ohm::test
