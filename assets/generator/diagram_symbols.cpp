// The 59 symbol pictures of the simplified diagram: one-pixel black line art
// on pure white, 34 x 24, drawn from a pixel table. Each picture is a list of
// named parts; a picture may start from another one (as it is, or mirrored)
// and then drop parts, replace them or add new ones, so a blade or a frame is
// swapped by its name.
//
// Notation of a part, its primitives joined by " + ":
//   col X rows A-B          one column
//   cols X1-X2 rows A-B     a filled block
//   row Y cols A-B and C-D  runs of one row
//   rows A-B = e, e, ...    one entry per row: columns "a-b" or "c", joined by "and"
//   px x,y x,y ...          single pixels
//   line x1,y1 x2,y2        a one-pixel diagonal, both ends included
//   outline x1,y1 x2,y2     a one-pixel rectangle outline
//   ring x,y                the six-pixel ring with its top-left corner there
//   grey x,y v              one pixel of grey v (red, green and blue)
//   soft                    light tints beside the part's pixels (letters)
//   circle, rect, leads, plus-left, minus-right, minus-left, plus-right
//   @N                      the part of the same name of picture N
//   @N x34                  the same, column x moved to 34 - x
// A picture line: "N: part | part ..." or "N = M [mx|my] [without a,b] | part ...";
// mx mirrors left to right (x to 33 - x), my about row 12 (y to 24 - y).
#include <QColor>
#include <QImage>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures.h"

namespace ohm::gen {

namespace {

constexpr int symbol_width = 34, symbol_height = 24;

const char* const shared_parts = R"(
circle: rows 2-21 = 15-18, 12-14 and 19-21, 11 and 22, 10 and 23, 9 and 24, 8 and 25, 8 and 25, 8 and 25, 7 and 26, 7 and 26, 7 and 26, 7 and 26, 8 and 25, 8 and 25, 8 and 25, 9 and 24, 10 and 23, 11 and 22, 12-14 and 19-21, 15-18
rect: outline 7,8 26,16
leads: row 12 cols 2-6 and 27-31
plus-left: col 2 rows 5-9 + row 7 cols 0-3
minus-right: row 7 cols 30-33
minus-left: row 7 cols 0-4
plus-right: col 32 rows 5-9 + row 7 cols 30-33
)";

const char* const symbol_table = R"(
1: plate: col 13 rows 2-22 | thick: cols 18-20 rows 7-17 + px 19,6 19,18 | leads: row 12 cols 2-12 and 21-31
2: thick: cols 14-16 rows 7-17 + px 15,6 15,18 | plate: col 21 rows 1-22 | leads: row 12 cols 2-13 and 22-31
3: ring: ring 7,9 | lead: row 12 cols 1-6 | contact: row 12 cols 24-32 | blade: rows 1-11 = 21, 20-22, 18-23, 17-22, 16-21, 15-19, 13-18, 12-17, 11-16, 12-14, 13 | tint: grey 21,1 37 + grey 23,3 99
4 = 3 without blade,tint | blade: rows 9-12 = 18-26, 12-26, 13-26, 13-18
5: circle: circle | leads: leads | cross: line 11,6 23,18 + line 23,6 10,19
6: dome: rows 1-7 = 14-19, 12-13 and 20-21, 10-11 and 22-23, 9 and 24, 8 and 25, 8 and 25, 7 and 26 | base: row 8 cols 7-26 | stems: col 13 rows 9-12 + col 20 rows 9-12 | leads: row 12 cols 2-12 and 21-31
7: rect: rect | leads: leads
8: rect: rect | leads: leads | arrow: line 9,20 24,5 + row 4 cols 23-25 + col 25 rows 4-6
9: circle: circle | leads: leads | letter: col 13 rows 7-15 + col 20 rows 7-15 + px 14,8 15,9 15,10 16,11 19,8 18,9 18,10 17,11
10: tri: col 10 rows 3-22 + rows 4-11 = 11-12, 13, 14, 15-16, 17, 18, 19-20, 21 + rows 13-21 = 21, 19-20, 18, 17, 16, 15, 13-14, 12, 11 | bar: col 22 rows 3-21 | leads: row 12 cols 2-9 and 23-31 | rays: line 25,7 28,4 + line 28,9 31,6 + px 27,4 28,3 28,5 30,6 31,5 31,7
11: tri: @10 x34 | bar: @10 x34 | leads: row 12 cols 0-11 and 25-33 | rays: line 9,7 6,4 + line 6,9 3,6 + px 6,3 7,4 8,4 3,5 4,6 5,6
12 = 10 without rays
13 = 11 without rays
14: circle: circle | leads: leads | signs: plus-left + minus-right | letter: rows 7-16 = 15-19, 14 and 19-20, 13-14 and 20, 13, 13, 13 and 17-20, 13 and 20, 13-14 and 20, 14-15 and 19-20, 15-19 + soft
15 = 14 | signs: minus-left + plus-right
16: circle: circle | leads: leads | signs: plus-left + minus-right | letter: rows 7-16 = 16-17, 16-17, 15 and 18, 15 and 18, 14 and 19, 14 and 19, 13 and 15-19, 13 and 20, 12 and 20, 12 and 21
17 = 16 | signs: minus-left + plus-right
18: circle: circle | leads: leads | signs: plus-left + minus-right | letter: rows 8-17 = 12 and 21, 13 and 21, 13 and 20, 14 and 20, 14 and 19, 15 and 19, 15 and 19, 16 and 18, 16 and 18, 17
19 = 18 | signs: minus-left + plus-right
20: circle: circle | leads: leads | signs: plus-left + minus-right | letter: rows 7-16 = 15-18, 14-15 and 19, 13-14 and 19-20, 13 and 20, 13 and 20, 13 and 20, 13 and 20, 14 and 19-20, 14-15 and 19, 13-15 and 18-20 + soft
21 = 20 | signs: minus-left + plus-right
22: circle: circle | leads: leads | signs: plus-left + minus-right
23 = 22 | signs: minus-left + plus-right
24: ring: ring 15,1 | blade: cols 16-18 rows 6-17 + px 17,18 | leads: row 12 cols 0-6 and 28-33
25: ring: ring 15,1 | blade: rows 5-15 = 14-15, 13-16, 12-16, 11-15, 10-14, 9-13, 8-12, 7-11, 6-10, 6-9, 6-8 | leads: @24
26 = 25 mx
27 = 24 my
28 = 25 my
29 = 26 my
30 = 24 | frame: row 1 cols 0-33 + col 0 rows 1-12 + col 33 rows 1-12
31 = 25 | frame: @30
32 = 26 | frame: @30
33: ring: ring 13,1 | blade: cols 15-17 rows 6-17 + px 16,18 | leads: row 12 cols 0-5 and 27-33 | frame: row 3 cols 0-13 + col 0 rows 3-12
34 = 33 | blade: rows 5-15 = 12-13, 11-14, 10-14, 9-13, 8-12, 7-11, 6-10, 5-9, 4-8, 4-7, 4-6
35 = 33 | blade: rows 5-15 = 18-19, 17-20, 17-21, 18-22, 19-23, 20-24, 21-25, 22-26, 23-27, 24-27, 25-27
36 = 33 mx
37 = 35 mx
38 = 34 mx
39: ring: ring 22,9 | blade: cols 11-22 rows 10-12 + px 10,11 | lead: row 12 cols 28-33 | stubs: row 1 cols 1-16 + row 22 cols 1-16 | frame: col 1 rows 1-22 + row 12 cols 0-1
40 = 39 | blade: rows 13-21 = 21-22, 20-23, 19-23, 18-22, 17-21, 16-20, 15-19, 14-18, 14-17
41 = 39 mx
42 = 40 mx
43 = 39 | frame: col 1 rows 12-22 + row 12 cols 0-1
44 = 43 | blade: rows 2-10 = 14-17, 14-18, 15-19, 16-20, 17-21, 18-22, 19-23, 20-23, 21-22
45 = 43 | blade: @40
46 = 43 mx
47 = 44 mx
48 = 45 mx
49: ring: ring 19,2 | blade: cols 21-23 rows 7-18 + px 22,19 | stub: row 12 cols 7-12 | lead: row 12 cols 32-33 | frame: row 4 cols 1-19 + col 1 rows 4-12
50 = 49 | blade: rows 6-15 = 24-25, 23-26, 23-27, 24-28, 25-29, 26-30, 27-31, 28-32, 29-32, 30-32
51: rect: rect | leads: leads | slider: col 17 rows 2-7 + px 15,5 16,6 18,6 19,5
52 = 51 my
53 = 51 | frame: row 2 cols 2-32 + col 2 rows 2-12 + col 32 rows 2-11
54 = 51 | frame: row 2 cols 2-17 + col 2 rows 2-12
55 = 51 | frame: row 2 cols 17-32 + col 32 rows 2-11
56: rect: outline 13,5 20,18 | stems: col 17 rows 2-4 + col 17 rows 19-21 | frame: row 2 cols 2-17 + row 22 cols 2-17 + col 2 rows 2-22 | slider: row 12 cols 21-31 + px 22,11 23,10 22,13 23,14
57: rect: @56 | stems: @56 | frame: row 2 cols 17-32 + row 22 cols 17-32 + col 32 rows 2-22 | slider: row 12 cols 2-12 + px 11,11 10,10 11,13 10,14
58: rect: rect | lead: row 12 cols 2-6 | slider: @51 | frame: row 2 cols 17-32 + col 32 rows 2-12
59: rect: rect | lead: row 12 cols 27-31 | slider: @51 | frame: row 2 cols 2-17 + col 2 rows 2-12
)";

// A pixel of a part: black (grey 0) or a grey level; -1 marks a soft tint.
struct Pixel {
  int x, y, grey;
};
using Part = std::vector<Pixel>;
// Parts in their order of drawing.
using Symbol = std::vector<std::pair<std::string, Part>>;

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<std::string> split(const std::string& s, const std::string& by) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t next; (next = s.find(by, at)) != std::string::npos; at = next + by.size()) out.push_back(trim(s.substr(at, next - at)));
  out.push_back(trim(s.substr(at)));
  return out;
}

[[noreturn]] void bad(const std::string& what) { throw std::runtime_error("diagram symbol table: " + what); }

// "a-b" or "a".
std::pair<int, int> range(const std::string& s) {
  const size_t dash = s.find('-');
  try {
    if (dash == std::string::npos) return {std::stoi(s), std::stoi(s)};
    return {std::stoi(s.substr(0, dash)), std::stoi(s.substr(dash + 1))};
  } catch (const std::exception&) {
    bad("not a range: " + s);
  }
}

std::pair<int, int> point(const std::string& s) {
  const size_t comma = s.find(',');
  if (comma == std::string::npos) bad("not a point: " + s);
  return {std::stoi(s.substr(0, comma)), std::stoi(s.substr(comma + 1))};
}

void run(Part& part, int y, const std::string& columns) {
  for (const std::string& r : split(columns, " and ")) {
    const auto [a, b] = range(r);
    for (int x = a; x <= b; ++x) part.push_back({x, y, 0});
  }
}

// The six-pixel ring: rows of 2, 2, 2, 2, 2, 2 pixels spreading to the middle.
void ring(Part& part, int x, int y) {
  const int offsets[6][2] = {{2, 3}, {1, 4}, {0, 5}, {0, 5}, {1, 4}, {2, 3}};
  for (int r = 0; r < 6; ++r)
    for (int c : offsets[r]) part.push_back({x + c, y + r, 0});
}

struct Table {
  std::map<std::string, std::string> shared;
  std::map<int, Symbol> symbols;
};

void add_primitive(Table& table, Part& part, const std::string& name, const std::string& text) {
  std::istringstream in(text);
  std::string word;
  in >> word;
  if (word == "col") {
    std::string x, rows, r;
    in >> x >> rows >> r;
    const auto [a, b] = range(r);
    for (int y = a; y <= b; ++y) part.push_back({std::stoi(x), y, 0});
  } else if (word == "cols") {
    std::string xs, rows, r;
    in >> xs >> rows >> r;
    const auto [x0, x1] = range(xs);
    const auto [y0, y1] = range(r);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) part.push_back({x, y, 0});
  } else if (word == "row") {
    std::string y, cols;
    in >> y >> cols;
    std::string rest;
    std::getline(in, rest);
    run(part, std::stoi(y), trim(rest));
  } else if (word == "rows") {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) bad("row list without '=': " + text);
    const auto [a, b] = range(trim(text.substr(5, eq - 5)));
    const std::vector<std::string> entries = split(text.substr(eq + 1), ",");
    if (static_cast<int>(entries.size()) != b - a + 1) bad("row list of the wrong length: " + text);
    for (int y = a; y <= b; ++y) run(part, y, entries[y - a]);
  } else if (word == "px") {
    for (std::string p; in >> p;) {
      const auto [x, y] = point(p);
      part.push_back({x, y, 0});
    }
  } else if (word == "line") {
    std::string p, q;
    in >> p >> q;
    const auto [x0, y0] = point(p);
    const auto [x1, y1] = point(q);
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    if (std::abs(x1 - x0) != std::abs(y1 - y0)) bad("a diagonal that is not at 45 degrees: " + text);
    for (int k = 0; k <= n; ++k) part.push_back({x0 + k * (x1 > x0 ? 1 : -1), y0 + k * (y1 > y0 ? 1 : -1), 0});
  } else if (word == "outline") {
    std::string p, q;
    in >> p >> q;
    const auto [x0, y0] = point(p);
    const auto [x1, y1] = point(q);
    for (int x = x0; x <= x1; ++x) part.push_back({x, y0, 0}), part.push_back({x, y1, 0});
    for (int y = y0; y <= y1; ++y) part.push_back({x0, y, 0}), part.push_back({x1, y, 0});
  } else if (word == "ring") {
    std::string p;
    in >> p;
    const auto [x, y] = point(p);
    ring(part, x, y);
  } else if (word == "grey") {
    std::string p, v;
    in >> p >> v;
    const auto [x, y] = point(p);
    part.push_back({x, y, std::stoi(v)});
  } else if (word == "soft") {
    // Light tints on the white beside the letter, as a smoothed capital has:
    // warm on the left of a stroke, cool on its right.
    Part tints;
    auto dark = [&part](int x, int y) {
      for (const Pixel& p : part)
        if (p.x == x && p.y == y) return true;
      return false;
    };
    for (const Pixel& p : part)
      for (int dx : {-1, 1}) {
        const int x = p.x + dx;
        if (x < 12 || x > 21 || dark(x, p.y)) continue;
        tints.push_back({x, p.y, dx < 0 ? -1 : -2});
      }
    part.insert(part.end(), tints.begin(), tints.end());
  } else if (word[0] == '@') {
    const int from = std::stoi(word.substr(1));
    std::string transform;
    in >> transform;
    if (!table.symbols.count(from)) bad("a part of a picture not yet drawn: " + text);
    for (const auto& [n, p] : table.symbols[from])
      if (n == name)
        for (Pixel px : p) part.push_back({transform == "x34" ? 34 - px.x : px.x, px.y, px.grey});
  } else if (table.shared.count(word)) {
    for (const std::string& prim : split(table.shared[word], " + ")) add_primitive(table, part, word, prim);
  } else {
    bad("unknown primitive: " + text);
  }
}

Part parse_part(Table& table, const std::string& name, const std::string& body) {
  Part part;
  for (const std::string& prim : split(body, " + ")) add_primitive(table, part, name, prim);
  return part;
}

void set_part(Symbol& symbol, const std::string& name, Part part) {
  for (auto& [n, p] : symbol)
    if (n == name) {
      p = std::move(part);
      return;
    }
  symbol.emplace_back(name, std::move(part));
}

Table read_table() {
  Table table;
  for (const std::string& line : split(shared_parts, "\n")) {
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    table.shared[line.substr(0, colon)] = trim(line.substr(colon + 1));
  }
  for (const std::string& line : split(symbol_table, "\n")) {
    if (line.empty()) continue;
    std::vector<std::string> fields = split(line, " | ");
    std::string head = fields[0];
    Symbol symbol;
    int number = 0;
    const size_t eq = head.find(" = ");
    if (eq != std::string::npos && (head.find(':') == std::string::npos || eq < head.find(':'))) {
      std::istringstream in(head);
      std::string eq_sign, word;
      int from = 0;
      in >> number >> eq_sign >> from;
      if (!table.symbols.count(from)) bad("picture " + std::to_string(number) + " starts from one not yet drawn");
      symbol = table.symbols[from];
      while (in >> word) {
        if (word == "mx" || word == "my")
          for (auto& [n, p] : symbol)
            for (Pixel& px : p) (word == "mx" ? px.x : px.y) = (word == "mx" ? 33 - px.x : 24 - px.y);
        else if (word == "without") {
          std::string names;
          in >> names;
          for (const std::string& drop : split(names, ","))
            std::erase_if(symbol, [&drop](const auto& entry) { return entry.first == drop; });
        } else {
          bad("unknown word in: " + head);
        }
      }
      fields.erase(fields.begin());
    } else {
      const size_t colon = head.find(':');
      number = std::stoi(head.substr(0, colon));
      fields[0] = trim(head.substr(colon + 1));
    }
    table.symbols[number] = {};  // parts of this picture may not refer to itself
    for (const std::string& field : fields) {
      const size_t colon = field.find(':');
      if (colon == std::string::npos) bad("a part without a name: " + field);
      const std::string name = field.substr(0, colon);
      set_part(symbol, name, parse_part(table, name, trim(field.substr(colon + 1))));
    }
    table.symbols[number] = std::move(symbol);
  }
  if (table.symbols.size() != 59) bad("not 59 pictures");
  return table;
}

const Table& table() {
  static const Table t = read_table();
  return t;
}

}  // namespace

QImage draw_diagram_symbol(int index) {
  QImage image(symbol_width, symbol_height, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  const auto found = table().symbols.find(index);
  if (found == table().symbols.end()) return image;
  // Tints first, so that a stroke drawn over one wins.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& [name, part] : found->second)
      for (const Pixel& p : part) {
        if ((p.grey < 0) != (pass == 0)) continue;
        if (p.x < 0 || p.y < 0 || p.x >= symbol_width || p.y >= symbol_height) continue;
        QColor c = p.grey == -1 ? QColor(255, 226, 170) : p.grey == -2 ? QColor(190, 214, 255) : QColor(p.grey, p.grey, p.grey);
        image.setPixel(p.x, p.y, c.rgb());
      }
  return image;
}

}  // namespace ohm::gen
