// What opening the simplified diagram costs a teacher, from the press on
// "电路图" to the window's first picture on the screen: the build, the
// layout, the drawing onto the canvas and the first paint of the window as
// an expose delivers it, in CPU time (user and system), and the most
// resident memory the whole process ever held, the lab's own included.
//
// Memory is the point here, and a process's peak cannot be reset for the
// next lab, so every lab runs in a process of its own: the program runs
// itself once per lab and repetition (`--one CASE N M`), and keeps the
// fastest of three. The labs are those whose diagram is largest for their
// parts (hubs of rheostats on three shared points, grids of resistors,
// pairs along branches, a labelled classroom lab), labs grown until their
// canvas just stays within the drawing's pixel limit (a grid, one parallel,
// floating circuits), some of the huge-lab benchmark's shapes at 8,000 to
// 32,000 parts, and rebuilds in a window that already shows a diagram near
// the limit: from the board's toolbar (the board's drawing of the same
// lab, or of another lab near the limit, whose canvas has another shape),
// and on the other power direction.
//
// Then what a teacher does with a window that shows a diagram near the
// limit, tall (lamps in parallel) and wide (resistors in series): maximise
// it, widen it by hand past the diagram, make it 4000 x 3000 and then 1 x 1,
// rebuild it maximised (刷 新, the other power direction, another lab from
// the board), minimise and restore it, and 保 存 its picture through the
// real save path into a temporary file; 保 存 also on the hub of 96
// rheostats, the grid of 109 x 109 and the largest parallel of lamps. Each
// step runs in a process of its own, after the open and whatever the step
// needs first (4000 x 3000 before 1 x 1, maximised before a rebuild); the
// peak is reset (5 into /proc/self/clear_refs) just before the step, so it
// is the step's own, the lab, the diagram and the open window included.
// Each such process may take no more address space than it had at its
// start plus OHM_WINDOW_CAP_MB (6,000 MB by default), and never more than
// the memory the system has free less 2,000 MB: a step that asks for more
// is refused its buffer rather than taking the machine down.
//
//   diagram_window_bench            every case, a table at the end
//   diagram_window_bench grid hub   the cases whose names hold any word given
//   diagram_window_bench steps      the steps alone (a step's name picks it too)
//   OHM_WINDOW_REPS=1               processes per case (3 by default)
//   OHM_WINDOW_SCREEN=1366x768      the offscreen screen (1920x1080 by default)
//   diagram_window_bench --layout grid 100   what the build and the layout
//                                   alone make of a lab: refused, or a canvas
//   diagram_window_bench --write grid 109 grid109.aie   the lab as an
//                                   experiment file, for the real program
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "diagram/builder/builder.h"
#include "diagram/drawn_size.h"
#include "diagram/layout/diagram_layout.h"
#include "diagram/window/diagram_window.h"
#include "app/shell.h"
#include "base/text.h"
#include "examples/examples.h"
#include "platform/files.h"
#include "platform/dialogs.h"
#include "platform/qt/bmp_file.h"
#include "platform/qt/qt_text.h"
#include "classroom_lab.h"
#include "huge_labs.h"
#include "lone_diagram_window.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using namespace testing::huge;

// ---- The labs ----

// Rheostats with all three posts on the same three points: the left end on
// the source's "∧" pole, the right end on its "∨" pole, the slider on a
// third point, which one resistor joins to the "∨" pole. Every group holds
// the one before, so the diagram grows with the square of the parts: at 95
// rheostats it is 9,372 x 5,532 pixels.
CircuitDocument hub_lab(int rheostats) {
  PointLab lab;
  const int up = lab.point(), down = lab.point(), third = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int k = 0; k < rheostats; ++k) {
    const std::string name = lab.add("变阻器", "变阻器");
    lab.at[up].push_back(name + left_post);
    lab.at[third].push_back(name + middle_post);
    lab.at[down].push_back(name + right_post);
  }
  lab.between("电阻", "电阻", third, down);
  return lab.wired();
}

// `rows` branches from pole to pole, each `columns` resistors in series:
// one row is one series, one column a parallel.
CircuitDocument grid_lab(int rows, int columns) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int r = 0; r < rows; ++r)
    for (int c = 0, from = up; c < columns; ++c) {
      const int to = c + 1 == columns ? down : lab.point();
      lab.between("电阻", "电阻", from, to);
      from = to;
    }
  return lab.wired();
}

// One resistor across the source, and `circuits` chains of `length`
// resistors hanging from its "∧" pole, each leading nowhere: a floating
// circuit a row each under the diagram.
CircuitDocument floating_lab(int circuits, int length) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  lab.between("电阻", "电阻", up, down);
  for (int k = 0; k < circuits; ++k)
    for (int c = 0, from = up; c < length; ++c) {
      const int to = lab.point();
      lab.between("电阻", "电阻", from, to);
      from = to;
    }
  return lab.wired();
}

// `lamps` lamps side by side across the source: the tallest diagram for
// its parts.
CircuitDocument lamps_lab(int lamps) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int k = 0; k < lamps; ++k) lab.between("电灯", "电灯", up, down);
  return lab.wired();
}

CircuitDocument tree_lab(int parts) {
  testing::Generator gen(static_cast<unsigned>(parts));
  CircuitDocument doc;
  gen.to_lab(gen.series_parallel_circuit(parts), doc.components, doc.wires);
  return doc;
}

// A lab by shape and size: the size is the number that grows it (the
// rheostats of a hub, the rows of a square grid, the circuits of a
// floating lab), else its parts.
CircuitDocument lab_of(const std::string& shape, int n) {
  if (shape == "hub") return hub_lab(n);
  if (shape == "grid") return grid_lab(n, n);
  if (shape == "parallel") return grid_lab(n, 1);
  if (shape == "lamps") return lamps_lab(n);
  if (shape == "series") return grid_lab(1, n);
  if (shape == "floating") return floating_lab(n, 10);
  if (shape == "pairs") return pairs_across_branches_lab(n);
  if (shape == "classroom") return testing::classroom_lab(n);
  if (shape == "tree") return tree_lab(n);
  if (const HubShape* hub = testing::huge::hub_shape(shape)) return testing::huge::hub_lab(*hub, n);
  std::fprintf(stderr, "no lab shape %s\n", shape.c_str());
  std::exit(2);
}

// ---- The cases ----

enum class Action {
  open,          // "电路图" on the lab's toolbar, the window closed
  from_board,    // the window shows the lab's diagram; "电路图" on the board's toolbar
  from_board_floating,  // the same, the board holding floating circuits filling the canvas
  new_direction  // the window shows the lab's diagram; "右侧" chosen in "电源方向组合框"
};

// What is done to a window that shows the lab's diagram, measured alone.
enum class Step {
  none,               // the open is what is measured
  maximise,
  widen,              // by hand, to 1,000 pixels across the diagram's short side
  large,              // resized to 4000 x 3000
  tiny,               // resized to 4000 x 3000, then (measured) to 1 x 1
  maximised_refresh,  // maximised, then (measured) "刷 新"
  maximised_direction,  // maximised, then (measured) "右侧"
  maximised_other_lab,  // maximised, then (measured) "电路图" on the board holding another lab
  minimise_restore,
  save                // "保 存" into a temporary file, answered No
};

// The step's name as the program's texts hold them (GBK).
const char* step_name(Step step) {
  switch (step) {
    case Step::none: return "open";
    case Step::maximise: return "maximise";
    case Step::widen: return "widen by hand past the diagram";
    case Step::large: return "resize to 4000 x 3000";
    case Step::tiny: return "then to 1 x 1";
    case Step::maximised_refresh: return "maximised, 刷 新";
    case Step::maximised_direction: return "maximised, the other power direction";
    case Step::maximised_other_lab: return "maximised, another lab";
    case Step::minimise_restore: return "minimise and restore";
    case Step::save: return "保 存";
  }
  return "";
}

// The same for a terminal and for the words on the command line.
std::string step_label(Step step) { return gbk_to_utf8(step_name(step)); }

struct Case {
  std::string name;
  std::string shape;
  int n = 0;  // 0: the largest that is still drawn (searched)
  Action action = Action::open;
  Step step = Step::none;
  // The lab the board holds when the step rebuilds from it.
  std::string other_shape = {};
  int other_n = 0;
};

// Every step on a tall and on a wide lab near the limit (the other's
// drawing is the "another lab" of each) and on a labelled classroom lab
// larger than the screen both ways, and 保 存 on three more.
std::vector<Case> step_cases() {
  std::vector<Case> all;
  const struct {
    const char* name;
    const char* shape;
    int n;
    const char* other_shape;
    int other_n;
  } labs[] = {{"tall: lamps in parallel", "lamps", 3438, "series", 3390},
              {"wide: resistors in series", "series", 3390, "lamps", 3438},
              // Larger than the screen both ways, every part with its label
              // to draw, as the labs of a lesson carry them.
              {"square: classroom parts, labelled", "classroom", 900, "grid", 109}};
  for (const auto& lab : labs)
    for (Step step : {Step::maximise, Step::widen, Step::large, Step::tiny, Step::maximised_refresh,
                      Step::maximised_direction, Step::maximised_other_lab, Step::minimise_restore, Step::save})
      all.push_back({lab.name, lab.shape, lab.n, Action::open, step, lab.other_shape, lab.other_n});
  all.push_back({"hub of 96 rheostats + 1 resistor", "hub", 96, Action::open, Step::save});
  all.push_back({"grid 109 x 109", "grid", 109, Action::open, Step::save});
  all.push_back({"lamps in parallel", "lamps", 3441, Action::open, Step::save});
  return all;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"hub of 95 rheostats + 1 resistor", "hub", 95},
      {"hub of 150 rheostats + 1 resistor", "hub", 150},
      {"grid 100 x 100", "grid", 100},
      {"pairs along 8 branches", "pairs", 8000},
      {"classroom lab, labelled", "classroom", 1000},
      {"grid filling the canvas", "grid", 0},
      {"parallel filling the canvas", "parallel", 0},
      {"floating circuits filling the canvas", "floating", 0},
      {"huge: parallel", "parallel", 8000},
      {"huge: parallel", "parallel", 32000},
      {"huge: series", "series", 8000},
      {"huge: series", "series", 32000},
      {"huge: tree", "tree", 8000},
      {"huge: tree", "tree", 32000},
      {"huge: classroom", "classroom", 8000},
      {"huge: classroom", "classroom", 32000},
      {"huge: pairs along 8 branches", "pairs", 14000},
      {"huge: pairs along 8 branches", "pairs", 16000},
      {"huge: pairs along 8 branches", "pairs", 32000},
      {"huge: hub sharing all three posts", "HubRheostatLeftSliderRight", 16000},
      {"huge: hub sharing all three posts", "HubRheostatLeftSliderRight", 32000},
      {"huge: hub sharing left end and slider", "HubRheostatLeftSliderRail", 32000},
      {"rebuild from the board, grid filling", "grid", 0, Action::from_board},
      {"rebuild from the board, grid filling, then floating circuits filling", "grid", 0,
       Action::from_board_floating},
      {"rebuild on the other power direction, grid filling", "grid", 0, Action::new_direction},
  };
  static const std::vector<Case> with_steps = [] {
    std::vector<Case> cases = all;
    for (const Case& c : step_cases()) cases.push_back(c);
    return cases;
  }();
  return with_steps;
}

// What the window would make of the lab, from the build and the layout
// alone with the window's own settings: refused by the build, refused by
// the layout, or drawn on a canvas of that size.
struct Headless {
  std::string outcome;
  int canvas_w = 0, canvas_h = 0;
  bool drawn() const { return outcome == "drawn"; }
};
Headless headless(const CircuitDocument& lab) {
  const DiagramBuildAnswer answer = build_diagram_answer(lab, 1);
  if (answer.refused) return {"refused-by-build"};
  const DiagramLayout layout = layout_diagram({.final_nodes = answer.final_nodes,
                                               .pseudo_components = answer.pseudo_components,
                                               .numbered_floating_circuits = answer.numbered_floating_circuits,
                                               .source_direction = 0,
                                               .cell_width = 96,
                                               .cell_height = 56,
                                               .frame_height_extra = 6});
  if (layout.kind == DiagramCase::too_large) return {"refused-by-layout"};
  return {"drawn", layout.canvas_width, layout.canvas_height};
}
bool drawn_headless(const CircuitDocument& lab) { return headless(lab).drawn(); }

// The largest size of a shape still drawn, by doubling then halving.
int largest_drawn(const std::string& shape) {
  static std::map<std::string, int> found;
  if (auto it = found.find(shape); it != found.end()) return it->second;
  int lo = 8, hi = 16;
  while (drawn_headless(lab_of(shape, hi))) lo = hi, hi *= 2;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (drawn_headless(lab_of(shape, mid)) ? lo : hi) = mid;
  }
  return found[shape] = lo;
}

// ---- One case in this process ----

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status in MB ("VmHWM", the peak, or "VmRSS").
double status_mb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) * 1024 / 1e6;
  return 0;
}

// Counts the paint events the diagram window's widgets receive, as the
// toolkit delivers them after an expose, and the pixels asked for: those
// of the canvas control apart.
struct PaintCounter : QObject {
  int paints = 0;
  double painted = 0, canvas_painted = 0;
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::Paint || !target->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(target);
    QWidget* window = diagram_window();
    if (window == nullptr || widget->window() != window) return false;
    ++paints;
    double area = 0;
    for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
      area += static_cast<double>(r.width()) * r.height();
    painted += area;
    if (widget->objectName() == to_qstring("电路图画板")) canvas_painted += area;
    return false;
  }
};

// Lets the toolkit deliver what showing the window queued, the expose and
// its paint among it, until a paint has come and nothing more is waiting.
void settle(const PaintCounter& counter) {
  for (int round = 0; round < 100; ++round) {
    const int before = counter.paints;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    if (diagram_window() == nullptr) return;  // refused: nothing to paint
    if (counter.paints > 0 && counter.paints == before) return;
  }
}

int run_one(int argc, char** argv, const Case& c, int n, int board_n) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The lab as a document the program holds, and the board's drawing of it
  // when a rebuild comes from the board.
  const CircuitDocument lab = lab_of(c.shape, n);
  const CircuitDocument board = c.action == Action::from_board            ? drawing_of(lab)
                                : c.action == Action::from_board_floating ? drawing_of(lab_of("floating", board_n))
                                                                          : CircuitDocument{};
  ScriptedDialogs dialogs;
  testing::init_lone_diagram_windows(lab, board);
  PaintCounter counter;
  app.installEventFilter(&counter);

  if (c.action != Action::open) {
    open_simplified_diagram(1);
    settle(counter);
    if (diagram_window() == nullptr) {
      std::printf("result refused-first 0 0 0 0 0 0 0 %d\n", lab.components.size());
      return 0;
    }
    counter.paints = 0, counter.painted = 0, counter.canvas_painted = 0;
  }

  const double loaded_mb = status_mb("VmRSS");
  const double start = cpu_seconds();
  switch (c.action) {
    case Action::open: open_simplified_diagram(1); break;
    case Action::from_board:
    case Action::from_board_floating: open_simplified_diagram(2); break;
    case Action::new_direction: on_power_direction_selected(1); break;
  }
  settle(counter);
  const double cpu = cpu_seconds() - start;
  const double peak = status_mb("VmHWM");

  const bool drawn = diagram_window() != nullptr;
  const int canvas_w = drawn ? diagram_canvas()->width() : 0, canvas_h = drawn ? diagram_canvas()->height() : 0;
  const int client_w = drawn ? diagram_window()->width() : 0, client_h = drawn ? diagram_window()->height() : 0;
  // A drawn window that never painted its canvas measured nothing.
  if (drawn && counter.canvas_painted == 0) std::fprintf(stderr, "%s: the canvas was never painted\n", c.name.c_str());
  std::printf("result %s %d %d %d %d %.3f %.1f %.1f %d %.1f\n", drawn ? "drawn" : "refused", canvas_w, canvas_h,
              client_w, client_h, cpu, peak, loaded_mb, lab.components.size(), counter.canvas_painted / 1e6);
  return 0;
}

// ---- One step in this process ----

// Each step starts from a peak of its own: the kernel sets the peak back to
// what the process holds now.
bool reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Keeps the address space within OHM_WINDOW_CAP_MB more than the process
// holds now, and within what the system has free less a margin, so that a
// step that would grow without bound is refused its memory instead.
void cap_address_space() {
  double cap_mb = 6000;
  if (const char* c = std::getenv("OHM_WINDOW_CAP_MB")) cap_mb = std::max(100.0, std::atof(c));
  std::ifstream meminfo("/proc/meminfo");
  for (std::string key; meminfo >> key;) {
    double kb = 0;
    meminfo >> kb;
    if (key == "MemAvailable:") cap_mb = std::min(cap_mb, std::max(100.0, kb * 1024 / 1e6 - 2000));
    meminfo.ignore(1 << 10, '\n');
  }
  const double size_mb = status_mb("VmSize");
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>((size_mb + cap_mb) * 1e6);
  if (limit.rlim_max != RLIM_INFINITY) limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
  setrlimit(RLIMIT_AS, &limit);
}

// The digest of the canvas's top-left `width` x `height` pixels, read where
// they lie: empty when the canvas is smaller.
QByteArray rectangle_digest(const Canvas& canvas, int width, int height) {
  if (canvas.width() < width || canvas.height() < height) return {};
  const QImage& image = canvas.image();
  QCryptographicHash hash(QCryptographicHash::Md5);
  for (int y = 0; y < height; ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), width * 4));
  return hash.result();
}

int run_step(int argc, char** argv, const Case& c, int n, int other_n) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  cap_address_space();
  QApplication app(argc, argv);
  const CircuitDocument lab = lab_of(c.shape, n);
  const CircuitDocument board =
      c.step == Step::maximised_other_lab ? drawing_of(lab_of(c.other_shape, other_n)) : CircuitDocument{};
  ScriptedDialogs dialogs;
  testing::init_lone_diagram_windows(lab, board);
  // 保 存 as the program saves, into a file that goes again at the end.
  diagram_window_context()->save_canvas_picture = [](const Canvas& canvas) { save_canvas_picture(canvas); };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ohm_window_bench_" + std::to_string(::getpid()) + ".bmp");
  PaintCounter counter;
  app.installEventFilter(&counter);

  const double open_start = cpu_seconds();
  open_simplified_diagram(1);
  settle(counter);
  const double open_cpu = cpu_seconds() - open_start;
  const double open_peak = status_mb("VmHWM");
  if (diagram_window() == nullptr) {
    std::printf("step refused-first 0 0 0 0 0 0 %.3f %.1f %d -\n", open_cpu, open_peak, lab.components.size());
    return 0;
  }
  QWidget& window = *diagram_window();
  // The diagram as opened: the canvas then holds it whole, from its
  // top-left corner.
  const int drawn_w = diagram_canvas()->width(), drawn_h = diagram_canvas()->height();
  const QByteArray drawn = rectangle_digest(*diagram_canvas(), drawn_w, drawn_h);

  const auto settled = [&] {
    counter.paints = 0;
    settle(counter);
  };
  switch (c.step) {
    case Step::tiny: window.resize(4000, 3000); settled(); break;
    case Step::maximised_refresh:
    case Step::maximised_direction:
    case Step::maximised_other_lab: window.showMaximized(); settled(); break;
    default: break;
  }

  if (!reset_peak()) std::fprintf(stderr, "the peak could not be reset: the step's peak is the process's\n");
  const double start = cpu_seconds();
  switch (c.step) {
    case Step::maximise: window.showMaximized(); break;
    case Step::widen:
      // Across the diagram's short side: wider for a tall diagram, taller
      // for a wide one.
      if (drawn_w < drawn_h) window.resize(1000, window.height());
      else window.resize(window.width(), 1000);
      break;
    case Step::large: window.resize(4000, 3000); break;
    case Step::tiny: window.resize(1, 1); break;
    case Step::maximised_refresh: on_diagram_refresh(); break;
    case Step::maximised_direction: on_power_direction_selected(1); break;
    case Step::maximised_other_lab: open_simplified_diagram(2); break;
    case Step::minimise_restore:
      window.setWindowState(Qt::WindowMinimized);
      settled();
      window.setWindowState(Qt::WindowNoState);
      break;
    case Step::save:
      dialogs.files.push_back(file);
      on_diagram_save();
      break;
    case Step::none: break;
  }
  settled();
  const double cpu = cpu_seconds() - start;
  const double peak = status_mb("VmHWM");

  const bool shown = diagram_window() != nullptr;
  const Canvas* canvas = shown ? diagram_canvas() : nullptr;
  std::string outcome = shown ? "shown" : "closed";
  // Kept: the diagram's pixels as they were before the step. A rebuild
  // draws anew, so only its canvas's size is said; a save says whether the
  // file is a whole picture of the canvas.
  std::string kept = "-";
  const bool rebuild = c.step == Step::maximised_refresh || c.step == Step::maximised_direction ||
                       c.step == Step::maximised_other_lab;
  if (c.step == Step::save) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    outcome = !dialogs.messages.empty() ? "save-failed" : error ? "no-file" : "saved";
    kept = canvas != nullptr && !error && bytes == bmp_file_bytes(canvas->width(), canvas->height()) ? "whole" : "no";
    std::filesystem::remove(file, error);
  } else if (canvas != nullptr && !rebuild) {
    kept = rectangle_digest(*canvas, drawn_w, drawn_h) == drawn ? "yes" : "LOST";
  }
  std::printf("step %s %d %d %d %d %.3f %.1f %.3f %.1f %d %s\n", outcome.c_str(), canvas ? canvas->width() : 0,
              canvas ? canvas->height() : 0, shown ? window.width() : 0, shown ? window.height() : 0, cpu, peak,
              open_cpu, open_peak, lab.components.size(), kept.c_str());
  return 0;
}

// ---- The driver ----

struct Outcome {
  bool ok = false;
  std::string outcome;
  int canvas_w = 0, canvas_h = 0, client_w = 0, client_h = 0, parts = 0;
  double cpu = 0, peak = 0, loaded = 0, painted = 0;
  // A step's run: the open before it, and whether the diagram was kept.
  double open_cpu = 0, open_peak = 0;
  std::string kept;
};

Outcome run_child(const std::string& self, int index, int n, int board_n) {
  const std::string command =
      "'" + self + "' --one " + std::to_string(index) + " " + std::to_string(n) + " " + std::to_string(board_n);
  Outcome o;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return o;
  char line[512];
  while (std::fgets(line, sizeof line, child) != nullptr) {
    char outcome[32];
    if (std::sscanf(line, "result %31s %d %d %d %d %lf %lf %lf %d %lf", outcome, &o.canvas_w, &o.canvas_h,
                    &o.client_w, &o.client_h, &o.cpu, &o.peak, &o.loaded, &o.parts, &o.painted) == 10) {
      o.outcome = outcome;
      o.ok = true;
    }
    char kept[16];
    if (std::sscanf(line, "step %31s %d %d %d %d %lf %lf %lf %lf %d %15s", outcome, &o.canvas_w, &o.canvas_h,
                    &o.client_w, &o.client_h, &o.cpu, &o.peak, &o.open_cpu, &o.open_peak, &o.parts, kept) == 11) {
      o.outcome = outcome;
      o.kept = kept;
      o.ok = true;
    }
  }
  const int status = pclose(child);
  if (status != 0) o.ok = false, o.outcome = "crashed (status " + std::to_string(status) + ")";
  return o;
}

std::string size_text(int w, int h) { return w == 0 ? "-" : std::to_string(w) + " x " + std::to_string(h); }

// The runs open their windows on one offscreen screen of a size a
// classroom's computer has (the default offscreen screen is 800 x 600): a
// window kept within its screen is measured as it would be there. Answers
// the platform setting, or nothing when the file cannot be written; the
// file is `written`.
std::string offscreen_screen(const std::string& size, std::string& file) {
  int width = 0, height = 0;
  if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) return {};
  char path[] = "/tmp/ohm_window_bench_screen_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  const std::string json = R"({"windowFrameMargins": false, "screens": [{"name": "bench", "x": 0, "y": 0, "width": )" +
                           std::to_string(width) + ", \"height\": " + std::to_string(height) + "}]}\n";
  const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
  close(fd);
  file = path;
  return written ? "offscreen:configfile=" + file : std::string();
}

int drive(const std::string& self, const std::vector<std::string>& words) {
  int reps = 3;
  if (const char* r = std::getenv("OHM_WINDOW_REPS")) reps = std::max(1, std::atoi(r));
  std::string screen = "the platform's own", screen_file;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    const char* size = std::getenv("OHM_WINDOW_SCREEN");
    screen = size != nullptr ? size : "1920x1080";
    const std::string platform = offscreen_screen(screen, screen_file);
    if (platform.empty()) return 2;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  }
  std::printf("pixel limit %lld; screen %s; fastest of %d, each run a process of its own\n", diagram_pixel_limit,
              screen.c_str(), reps);
  if (const char* cap = std::getenv("OHM_WINDOW_CAP_MB")) std::printf("a step's address space: %s MB more\n", cap);
  struct Row {
    const Case* c;
    int n;
    Outcome best;
    double most_peak = 0, least_peak = 0;
  };
  std::vector<Row> rows;
  for (size_t k = 0; k < cases().size(); ++k) {
    const Case& c = cases()[k];
    if (!words.empty() && std::none_of(words.begin(), words.end(), [&](const std::string& w) {
          return c.name.find(w) != std::string::npos || c.shape == w ||
                 (c.step != Step::none && (w == "steps" || step_label(c.step).find(w) != std::string::npos));
        }))
      continue;
    const int n = c.n > 0 ? c.n : largest_drawn(c.shape);
    const int board_n = c.action == Action::from_board_floating ? largest_drawn("floating")
                        : c.step == Step::maximised_other_lab ? (c.other_n > 0 ? c.other_n : largest_drawn(c.other_shape))
                                                              : 0;
    Row row{.c = &c, .n = n, .best = {}};
    for (int r = 0; r < reps; ++r) {
      const Outcome o = run_child(self, static_cast<int>(k), n, board_n);
      std::printf("  %s (%d)%s%s: %s, cpu %.3f s, peak %.1f MB\n", c.name.c_str(), n, c.step == Step::none ? "" : ", ",
                  c.step == Step::none ? "" : step_label(c.step).c_str(), o.outcome.c_str(), o.cpu, o.peak);
      std::fflush(stdout);
      if (!o.ok) {
        row.best = o;
        break;
      }
      if (r == 0 || o.cpu < row.best.cpu) row.best = o;
      row.most_peak = r == 0 ? o.peak : std::max(row.most_peak, o.peak);
      row.least_peak = r == 0 ? o.peak : std::min(row.least_peak, o.peak);
    }
    rows.push_back(row);
  }
  const auto peak_text = [](const Row& r) {
    char peak[64];
    std::snprintf(peak, sizeof peak, r.most_peak - r.least_peak >= 1 ? "%.0f-%.0f" : "%.0f", r.least_peak,
                  r.most_peak);
    return std::string(peak);
  };
  const bool any_open = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.c->step == Step::none; });
  if (any_open) {
    std::printf("\n| lab | size | components | outcome | canvas | window client | CPU s | peak MB | resident at the press MB | canvas painted Mpx |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  }
  for (const Row& r : rows) {
    if (r.c->step != Step::none) continue;
    const Outcome& o = r.best;
    const std::string peak = peak_text(r);
    std::printf("| %s | %d%s | %d | %s | %s | %s | %.2f | %s | %.0f | %.1f |\n", r.c->name.c_str(), r.n,
                r.c->n == 0 ? " (largest drawn)" : "", o.parts, o.outcome.c_str(),
                size_text(o.canvas_w, o.canvas_h).c_str(), size_text(o.client_w, o.client_h).c_str(), o.cpu,
                peak.c_str(), o.loaded, o.painted);
  }
  // The steps beside the open of the same run (the fastest step's run).
  if (std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.c->step != Step::none; })) {
    std::printf("\n| lab | size | step | outcome | canvas after | window after | step CPU s | step peak MB | open CPU s | open peak MB | diagram kept |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  }
  for (const Row& r : rows) {
    if (r.c->step == Step::none) continue;
    const Outcome& o = r.best;
    std::printf("| %s | %d | %s | %s | %s | %s | %.2f | %s | %.2f | %.0f | %s |\n", r.c->name.c_str(), r.n,
                step_label(r.c->step).c_str(), o.outcome.c_str(), size_text(o.canvas_w, o.canvas_h).c_str(),
                size_text(o.client_w, o.client_h).c_str(), o.cpu, peak_text(r).c_str(), o.open_cpu, o.open_peak,
                o.kept.empty() ? "-" : o.kept.c_str());
  }
  if (!screen_file.empty()) unlink(screen_file.c_str());
  return 0;
}

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--one") {
    const int index = std::atoi(argv[2]);
    if (index < 0 || index >= static_cast<int>(ohm::cases().size())) return 2;
    const ohm::Case& c = ohm::cases()[index];
    if (c.step != ohm::Step::none) return ohm::run_step(argc, argv, c, std::atoi(argv[3]), std::atoi(argv[4]));
    return ohm::run_one(argc, argv, c, std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (argc == 5 && std::string(argv[1]) == "--write") {
    // The lab as the program saves it, for the real program to open.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ohm::CircuitDocument lab = ohm::lab_of(argv[2], std::atoi(argv[3]));
    return ohm::write_whole_file(argv[4], ohm::examples::experiment_file_bytes(lab)) ? 0 : 1;
  }
  if (argc == 4 && std::string(argv[1]) == "--layout") {
    const ohm::Headless h = ohm::headless(ohm::lab_of(argv[2], std::atoi(argv[3])));
    std::printf("%s %s %s: %s %d x %d\n", argv[2], argv[3], "headless", h.outcome.c_str(), h.canvas_w, h.canvas_h);
    return 0;
  }
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 2;
  self[length] = 0;
  return ohm::drive(self, std::vector<std::string>(argv + 1, argv + argc));
}
