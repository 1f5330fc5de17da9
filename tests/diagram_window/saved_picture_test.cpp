// The picture a user saves from the diagram window, on real builds through
// the window's own handlers: after the first build, a refresh, a shrink and
// a grow by hand, a minimise and restore, and a rebuild for the other power
// direction. The digests of the saved files were recorded from the window
// as it first drew; however the window keeps its canvas, what is saved must
// not change by a byte. A diagram at the pixel limit saves the canvas byte
// for byte; a save that fails says so and leaves the file it would have
// replaced as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "diagram/window/diagram_window.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/bmp_file.h"
#include "huge_labs.h"
#include "random_circuits.h"
#include "resident_memory.h"
#include "school_labs.h"

namespace ohm {
namespace {

CircuitDocument generated_tree(int elements) {
  testing::Generator gen(elements);
  CircuitDocument doc;
  gen.to_lab(gen.series_parallel_circuit(elements), doc.components, doc.wires);
  return doc;
}

// Windows whose 保 存 goes through the program's own save, on real builds.
void init_saving_windows(const CircuitDocument& lab, const CircuitDocument& board) {
  init_diagram_windows(DiagramWindowContext{.lab = lab,
                                            .board = board,
                                            .frame_height_extra = 6,
                                            .build = build_diagram_answer,
                                            .save_canvas_picture = [](const Canvas& c) { save_canvas_picture(c); },
                                            .focus_lab_canvas = [] {},
                                            .focus_board_canvas = [] { return false; },
                                            .owner = {}});
}

// The saved file's digest after each step, in the order of the steps.
std::vector<std::string> saved_digests(const CircuitDocument& lab) {
  const CircuitDocument board;
  ScriptedDialogs dialogs;
  init_saving_windows(lab, board);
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

// The lamps side by side across the source: 3,438 of them make a diagram
// of 348 x 192,670 pixels, just under the limit of 2^26.
CircuitDocument lamps_in_parallel(int lamps) {
  testing::huge::PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int k = 0; k < lamps; ++k) lab.between("电灯", "电灯", up, down);
  return lab.wired();
}


std::filesystem::path temporary_file(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("ohm_" + name + "_" + std::to_string(::getpid()) + ".bmp");
}

// Some 200 MB of file against what Qt makes of the canvas, a block at a
// time, so that the test holds no third copy of the picture.
TEST(SavedDiagramPicture, AtThePixelLimitTheCanvasByteForByte) {
  const CircuitDocument lab = lamps_in_parallel(3438), board;
  ScriptedDialogs dialogs;
  init_saving_windows(lab, board);
  open_simplified_diagram(1);
  ASSERT_NE(diagram_window(), nullptr);
  const Canvas& canvas = *diagram_canvas();
  ASSERT_GT(static_cast<long long>(canvas.width()) * canvas.height(), 66'000'000LL);
  const std::filesystem::path file = temporary_file("limit_diagram");
  dialogs.files.push_back(file);
  // The file is written as it is made: saving adds a block to what the
  // process holds, never a second picture beside the canvas.
  const bool peak_reset = testing::reset_peak();
  const long long resident = testing::resident_bytes("VmRSS");
  on_diagram_save();
  if (peak_reset) {
    EXPECT_LT(testing::resident_bytes("VmHWM") - resident, 4LL * canvas.width() * canvas.height() / 8);
  }
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  QByteArray expected;
  {
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.image().save(&buffer, "BMP"));
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> block(1 << 20);
  qsizetype at = 0;
  bool same = true;
  while (in && same) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<qsizetype>(in.gcount());
    same = at + got <= expected.size() && std::equal(block.data(), block.data() + got, expected.constData() + at);
    at += got;
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(at, expected.size());
  std::filesystem::remove(file);
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A file that cannot be made whole, be it that the canvas holds no picture
// or that the disk refuses it half-way (here, a file size limit below the
// picture's), is reported with its name, and the file it would have
// replaced keeps what it held; nothing is offered for viewing.
TEST(SavedDiagramPicture, AFailedSaveSaysSoAndKeepsTheOldFile) {
  const CircuitDocument lab = testing::school_lab(testing::school_labs()[2].parts, testing::school_labs()[2].wires);
  const CircuitDocument board;
  const std::filesystem::path file = temporary_file("old_picture");
  const std::string old = "the picture saved before";
  for (const bool empty_canvas : {true, false}) {
    ASSERT_TRUE(write_whole_file(file, old));
    ScriptedDialogs dialogs;
    dialogs.files.push_back(file);
    dialogs.answers.push_back(true);
    if (empty_canvas) {
      save_canvas_picture(Canvas{});
    } else {
      init_saving_windows(lab, board);
      open_simplified_diagram(1);
      ASSERT_NE(diagram_window(), nullptr);
      ASSERT_GT(bmp_file_bytes(diagram_canvas()->width(), diagram_canvas()->height()), 64u << 10);
      rlimit saved{};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
      rlimit capped = saved;
      capped.rlim_cur = 64 << 10;
      // Past the limit a write fails instead of ending the process.
      const sighandler_t before = ::signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
      on_diagram_save();
      setrlimit(RLIMIT_FSIZE, &saved);
      ::signal(SIGXFSZ, before);
      close_diagram_window();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(dialogs.messages.size(), 1u) << empty_canvas;
    EXPECT_EQ(dialogs.messages[0].text, "图片保存失败：" + file.string()) << empty_canvas;
    EXPECT_TRUE(dialogs.questions.empty()) << empty_canvas;
    EXPECT_EQ(read_whole_file(file), old) << empty_canvas;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << empty_canvas;
    // Nothing is left beside it either.
    int beside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
      beside += entry.path().filename().string().rfind(".save-", 0) == 0 &&
                entry.path().filename().string().find("-" + std::to_string(::getpid()) + "-") != std::string::npos;
    EXPECT_EQ(beside, 0) << empty_canvas;
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace ohm
