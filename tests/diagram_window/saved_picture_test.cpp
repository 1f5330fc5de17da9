// The picture a user saves from the diagram window, on real builds through
// the window's own handlers: after the first build, a refresh, a shrink and
// a grow by hand, a minimise and restore, and a rebuild for the other power
// direction. The digests of the saved files were recorded from the window
// as it first drew; however the window keeps its canvas, what is saved must
// not change by a byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "diagram/window/diagram_window.h"
#include "platform/dialogs.h"
#include "random_circuits.h"
#include "school_labs.h"

namespace ohm {
namespace {

CircuitDocument generated_tree(int elements) {
  testing::Generator gen(elements);
  CircuitDocument doc;
  gen.to_lab(gen.series_parallel_circuit(elements), doc.components, doc.wires);
  return doc;
}

// The saved file's digest after each step, in the order of the steps.
std::vector<std::string> saved_digests(const CircuitDocument& lab) {
  const CircuitDocument board;
  ScriptedDialogs dialogs;
  init_diagram_windows(DiagramWindowContext{.lab = lab,
                                            .board = board,
                                            .frame_height_extra = 6,
                                            .build = build_diagram_answer,
                                            .save_canvas_picture = [](const Canvas& c) { save_canvas_picture(c); },
                                            .focus_lab_canvas = [] {},
                                            .focus_board_canvas = [] { return false; },
                                            .owner = {}});
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ohm_saved_diagram_" + std::to_string(::getpid()) + ".bmp");
  std::vector<std::string> digests;
  const auto save = [&] {
    dialogs.files.push_back(file);
    on_diagram_save();
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    digests.push_back(
        QCryptographicHash::hash(QByteArray::fromStdString(bytes.str()), QCryptographicHash::Md5).toHex().toStdString());
    std::filesystem::remove(file);
  };
  open_simplified_diagram(1);
  if (diagram_window() == nullptr) return {"refused"};
  QWidget& window = *diagram_window();
  save();
  on_diagram_refresh();
  save();
  const QSize full = window.size();
  window.resize(200, 150);
  QApplication::processEvents();
  window.resize(full + QSize(30, 20));
  QApplication::processEvents();
  save();
  window.setWindowState(Qt::WindowMinimized);
  window.setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  save();
  on_power_direction_selected(1);
  save();
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return digests;
}

TEST(SavedDiagramPicture, SameBytesAfterEveryStep) {
  const struct {
    const char* name;
    CircuitDocument lab;
    std::vector<std::string> digests;
  } cases[] = {
      {"bridge_of_five",
       testing::school_lab(testing::school_labs()[2].parts, testing::school_labs()[2].wires),
       {"585145d1d643e0951651827c9087829a", "585145d1d643e0951651827c9087829a", "700e526879948bedfda910a1926026dc",
        "700e526879948bedfda910a1926026dc", "fe4da65f0dbd116d3f1a35fccea97291"}},
      {"two_floating_branches",
       testing::school_lab(testing::school_labs()[3].parts, testing::school_labs()[3].wires),
       {"7c506becffda7afa9fb3706f7b6d2745", "7c506becffda7afa9fb3706f7b6d2745", "759caec4576abcaae35a7086f79f0dc4",
        "759caec4576abcaae35a7086f79f0dc4", "d4d6cc644bf0cd9c89fa80387f301fe9"}},
      {"tree_of_60",
       generated_tree(60),
       {"4807b0983806e727c6b723cdcf31365f", "4807b0983806e727c6b723cdcf31365f", "a41f6da2fb7f9fa7582929eecab61759",
        "a41f6da2fb7f9fa7582929eecab61759", "d773c8dde4f38346a058b7ae080497c0"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> digests = saved_digests(c.lab);
    EXPECT_EQ(digests, c.digests) << c.name;
  }
}

}  // namespace
}  // namespace ohm
