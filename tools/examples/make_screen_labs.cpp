// Writes the labs the by-hand diagram screen check opens into the folder
// named on the command line: 25 resistors in series, 15 in parallel, and a
// hub of 95 rheostats on three shared points with one resistor, whose
// diagram is some 9,400 x 5,500 pixels, far larger than any screen.
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "examples/examples.h"
#include "examples/lab_builder.h"
#include "platform/files.h"

namespace ohm::examples {
namespace {

// `parts` parts of one kind on a grid of the lab canvas, `columns` to a
// row, `dx` and `dy` apart.
std::vector<ComponentRecord> add_grid(LabBuilder& b, const char* kind, int parts, int columns, int dx, int dy) {
  std::vector<ComponentRecord> added;
  for (int k = 0; k < parts; ++k) added.push_back(b.add(kind, 60 + k % columns * dx, 60 + k / columns * dy));
  return added;
}

CircuitDocument series_lab(int parts) {
  LabBuilder b;
  const std::vector<ComponentRecord> r = add_grid(b, "电阻", parts, 6, 165, 100);
  const ComponentRecord s = b.add("电源", 60, 60 + (parts + 5) / 6 * 100);
  b.wire(s, "∧", r.front(), "∧");
  for (int k = 1; k < parts; ++k) b.wire(r[k - 1], "∨", r[k], "∧");
  b.wire(r.back(), "∨", s, "∨");
  return b.take();
}

CircuitDocument parallel_lab(int parts) {
  LabBuilder b;
  const std::vector<ComponentRecord> r = add_grid(b, "电阻", parts, 3, 200, 90);
  const ComponentRecord s = b.add("电源", 700, 200);
  b.wire(s, "∧", r.front(), "∧");
  b.wire(s, "∨", r.front(), "∨");
  for (int k = 1; k < parts; ++k) {
    b.wire(r[k - 1], "∧", r[k], "∧");
    b.wire(r[k - 1], "∨", r[k], "∨");
  }
  return b.take();
}

// Every rheostat's left end on the source's "∧" pole, its right end on the
// "∨" pole, its slider on a third point, which one resistor joins to the
// "∨" pole.
CircuitDocument hub_lab(int rheostats) {
  LabBuilder b;
  const std::vector<ComponentRecord> h = add_grid(b, "变阻器", rheostats, 10, 160, 80);
  const int bottom = 60 + (rheostats + 9) / 10 * 80;
  const ComponentRecord s = b.add("电源", 60, bottom);
  const ComponentRecord r = b.add("电阻", 400, bottom);
  b.wire(s, "∧", h.front(), "左∧");
  b.wire(s, "∨", h.front(), "右∨");
  for (int k = 1; k < rheostats; ++k)
    for (const char* post : {"左∧", "左∨", "右∨"}) b.wire(h[k - 1], post, h[k], post);
  b.wire(h.back(), "左∨", r, "∧");
  b.wire(r, "∨", s, "∨");
  return b.take();
}

}  // namespace
}  // namespace ohm::examples

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ohm_make_screen_labs <folder>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  using namespace ohm::examples;
  const std::filesystem::path folder = argv[1];
  bool all = true;
  all = ohm::write_whole_file(folder / "series25.aie", experiment_file_bytes(series_lab(25))) && all;
  all = ohm::write_whole_file(folder / "parallel15.aie", experiment_file_bytes(parallel_lab(15))) && all;
  all = ohm::write_whole_file(folder / "hub95.aie", experiment_file_bytes(hub_lab(95))) && all;
  return all ? 0 : 1;
}
