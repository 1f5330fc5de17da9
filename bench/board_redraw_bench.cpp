// The schematic board's redraw at 1920 x 1080 on generated drawings of
// growing size: symbols of every kind with their labels (meters and motors
// with names inside their circles), one wire from each symbol to the next
// in its row, a branch from every third wire down to the row below (each
// making a junction dot), annotations and arrows; the grid shown, the slider
// marks on and the meter signs hidden, so that every drawing step runs. Timed
// plainly, while a symbol is dragged, and while the whole drawing is panned.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "board/board_geometry.h"
#include "board/board_redraw.h"
#include "board/board_wiring.h"
#include "board/shape_codes.h"

namespace ohm {
namespace {

const BoardPictures& pictures() {
  static const BoardPictures loaded = load_board_pictures();
  return loaded;
}

struct World {
  CircuitDocument board;
  BoardGrid grid;
  BoardDisplayOptions options;
  BoardToolState tools;
  BoardGestureState gesture;
  FontSpec font;
  BoardTarget target;

  BoardView view() { return {board, grid, options, tools, gesture, pictures(), font}; }
};

// Horizontal codes with their terminals left and right, so that a row of
// them can be wired end to end.
constexpr int codes[] = {1, 5, 6, 9, 10, 21, 23, 25, 27, 29, 33, 35, 39, 43, 47, 51};

void wire_between(CircuitDocument& board, PointRecord from, PointRecord to) {
  WireRecord wire;
  wire.number = ++board.last_wire_number;
  wire.points.push_back(from);
  if (from.x != to.x && from.y != to.y) wire.points.push_back({from.x, to.y});
  wire.points.push_back(to);
  int j = 0, v = 0;
  if (const int w = find_wire_at_node(board.wires, from, j, v)) link_wire_to_wire(board, wire.number, 0, "", w, from, j, v);
  else add_board_junction(board.junctions, from, wire.number, 0, 0, 0, board_terminal_at_node(board.components, from), "");
  if (const int w = find_wire_at_node(board.wires, to, j, v)) link_wire_to_wire(board, 0, wire.number, "", w, to, j, v);
  else add_board_junction(board.junctions, to, 0, 0, wire.number, 0, board_terminal_at_node(board.components, to), "");
  board.wires.push_back(wire);
}

void generate(World& w, int count) {
  w.target.back = Canvas(1920, 1080);
  w.target.front = Canvas(1920, 1080);
  compute_board_grid(w.grid, 1920, 1080);  // 62 columns, 34 rows
  w.options.board_show_slider_p = 1;
  w.options.board_show_meter_signs = 0;
  const int per_row = 15;
  const int rows = (count + per_row - 1) / per_row;
  const int row_step = std::max(1, 33 / rows);
  for (int i = 0; i < count; ++i) {
    ComponentRecord e;
    e.picture = codes[i % std::size(codes)];
    e.kind = std::string(shape_code_kind(e.picture));
    e.name = e.kind + std::to_string(i + 1);
    e.label = e.picture >= 33 && e.picture <= 46 && i % 2 ? std::string("A").append(std::to_string(i % 10)) : std::string("R").append(std::to_string(i + 1));
    e.label_is_ascii = 1;
    e.x = 1 + (i % per_row) * 4;
    e.y = (i / per_row) * row_step;
    w.board.components.push_back(e);
    reconnect_board_part(w.board, w.board.components.size());
  }
  // Each symbol wired to the next in its row; then from every third of these
  // wires a branch down to the wire below it, joining both in a dot.
  std::vector<PointRecord> branches;
  for (int i = 1; i < count; ++i) {
    const ComponentRecord& a = w.board.components[i];
    const ComponentRecord& b = w.board.components[i + 1];
    if (b.y != a.y) continue;
    const PointRecord from = board_side_node(a, side_right), to = board_side_node(b, side_left);
    wire_between(w.board, from, to);
    if (i % 3 == 0 && i + per_row < count) branches.push_back({from.x + 1, from.y});
  }
  for (PointRecord p : branches) wire_between(w.board, p, {p.x, p.y + row_step});
  for (int k = 0; k < 3; ++k) {
    AnnotationRecord note;
    note.left = 100 + 500 * k;
    note.top = 960;
    note.line_height = 16;
    note.text = "电路图\r\n第二行";
    w.board.annotations.push_back(note);
    w.board.arrows.push_back(ArrowRecord{k % 2, 0x0000FF, 15, 3 + k, 300 + 400 * k, 900, 120, 40});
  }
}

void BM_RedrawBoard(benchmark::State& state) {
  World w;
  generate(w, static_cast<int>(state.range(0)));
  const int mode = static_cast<int>(state.range(1));
  if (mode == 1) {
    w.tools.selected_board_element = w.board.components.size() / 2;
    w.gesture.board_part_dragging = 1;
    w.gesture.board_drop_x = 911;
    w.gesture.board_drop_y = 517;
  } else if (mode == 2) {
    w.gesture.board_panning = 1;
    w.gesture.board_pan_dx = 47;
    w.gesture.board_pan_dy = -23;
  }
  const BoardView view = w.view();
  for (auto _ : state) {
    redraw_board(view, w.target);
    benchmark::DoNotOptimize(w.target.front.image().constBits());
  }
  int dots = 0;
  for (const JunctionRecord& j : w.board.junctions) dots += j.dot;
  state.counters["wires"] = w.board.wires.size();
  state.counters["junctions"] = w.board.junctions.size();
  state.counters["dots"] = dots;
}

BENCHMARK(BM_RedrawBoard)
    ->ArgNames({"symbols", "plain0_drag1_pan2"})
    ->ArgsProduct({{50, 200, 400}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ohm::pictures();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
