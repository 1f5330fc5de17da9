// Fuzz inputs of two forms: a document text as it is (or inside the file
// envelope), or, after a first byte
// 0xFF (which no GBK text starts with), a random circuit made from a seed in
// the next four bytes and
// then damaged by the remaining bytes, pair by pair: a component, a field and
// a value from a table of the numbers that break arithmetic (the largest and
// smallest doubles, the edges of the tolerance, ints at their limits). The
// random circuit goes through the writer and the reader like any document.
#pragma once
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../circuit/random_circuits.h"
#include "model/document_text.h"
#include "model/envelope.h"
#include "board/shape_codes.h"

namespace ohm::fuzz {

inline constexpr std::uint8_t random_marker = 0xFF;

inline constexpr double extreme_reals[] = {
    0.0, -0.0, 1e-7, 1.0000001e-7, -1e-7, 1.0, -1.0, 91929394959.0, -91929394959.0, 1e154, 1e300, 1e308,
    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), 230.8, 82.4, 3.0,
};
inline constexpr int extreme_ints[] = {0, 1, -1, 2, 7, 20, 21, 64, 65, 1 << 20, -(1 << 20), INT_MAX, INT_MIN};

// The board codes whose picture shows the kind, for placing random parts.
inline std::vector<int> codes_of_kind(const std::string& kind) {
  std::vector<int> codes;
  for (int code = first_shape_code; code <= last_element_code; ++code)
    if (shape_code_kind(code) == kind) codes.push_back(code);
  return codes;
}

inline void place_randomly(CircuitDocument& doc, bool board, testing::Generator& gen) {
  for (ComponentRecord& c : doc.components) {
    if (board) {
      c.x = gen.below(40);
      c.y = gen.below(30);
      const std::vector<int> codes = codes_of_kind(c.kind);
      c.picture = codes.empty() ? 1 + gen.below(last_element_code) : codes[gen.below(static_cast<int>(codes.size()))];
      c.state = shape_code_state(c.picture);
    } else {
      c.x = gen.below(1100);
      c.y = gen.below(700);
    }
    if (c.label.empty()) c.label = c.name;
  }
  // Wire points where the parts are, so that the redraws draw them.
  for (WireRecord& w : doc.wires)
    if (w.points.empty())
      for (int k = 2 + gen.below(3); k > 0; --k)
        w.points.push_back(board ? PointRecord{gen.below(40), gen.below(30)} : PointRecord{gen.below(1100), gen.below(700)});
}

inline void damage(CircuitDocument& doc, const std::uint8_t* data, size_t size) {
  double ComponentRecord::*const reals[] = {&ComponentRecord::value, &ComponentRecord::resistance,
                                            &ComponentRecord::current_rating, &ComponentRecord::voltage_rating,
                                            &ComponentRecord::extra_value};
  int ComponentRecord::*const ints[] = {&ComponentRecord::state,    &ComponentRecord::aux_state,
                                        &ComponentRecord::x,        &ComponentRecord::y,
                                        &ComponentRecord::picture,  &ComponentRecord::probe1_x,
                                        &ComponentRecord::probe1_y, &ComponentRecord::probe2_x};
  constexpr int real_count = sizeof reals / sizeof reals[0];
  constexpr int int_count = sizeof ints / sizeof ints[0];
  for (size_t k = 0; k + 2 < size && !doc.components.empty(); k += 3) {
    ComponentRecord& c = doc.components[1 + data[k] % doc.components.size()];
    const int field = data[k + 1] % (real_count + int_count);
    if (field < real_count)
      c.*reals[field] = extreme_reals[data[k + 2] % std::size(extreme_reals)];
    else
      c.*ints[field - real_count] = extreme_ints[data[k + 2] % std::size(extreme_ints)];
  }
}

// Bytes as the program would take them from a file: the text inside an
// envelope, cut at its first zero byte, or else the bytes as a text.
inline std::string stored_text(const std::string& bytes) {
  std::string text = envelope_decrypt(bytes, file_password);
  if (text.empty()) return bytes;
  if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

// The document text a fuzz input stands for.
inline std::string document_text(const std::uint8_t* data, size_t size, int document) {
  if (size < 5 || data[0] != random_marker) return stored_text(std::string(reinterpret_cast<const char*>(data), size));
  const unsigned seed = data[1] | data[2] << 8 | data[3] << 16 | static_cast<unsigned>(data[4]) << 24;
  testing::Generator gen(seed);
  const bool board = document == board_document;
  CircuitDocument doc;
  if (board || gen.below(2) == 0) {
    testing::DiagramMaker maker(gen);
    doc = maker.make(board);
  } else {
    testing::LabMaker maker(gen);
    const int n = 1 + gen.below(10);
    doc = maker.make(gen.below(2) ? gen.series_parallel_circuit(n) : gen.any_circuit(n), testing::Extras::all).lab;
  }
  place_randomly(doc, board, gen);
  damage(doc, data + 5, size - 5);
  return serialise_circuit_text(doc, document);
}

}  // namespace ohm::fuzz
