// A rebuild that cannot get its memory, for real: the address space capped
// just above what the process holds with a large diagram open, then 刷 新.
// The cap is set in a child process (this program again, running one test),
// so that whatever it does to the allocator stays there; the child must end
// normally, having shown the refusal. Tests whose names hold "AddressSpace"
// cap the address space and are left out where a sanitizer reserves its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/qt_dialogs.h"
#include "diagram/window/diagram_window.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"
#include "huge_labs.h"
#include "lone_diagram_window.h"

extern char** environ;

namespace ohm {
namespace {

constexpr const char* child_variable = "OHM_ADDRESS_SPACE_CHILD";
constexpr const char* child_test = "DiagramAddressSpace.ChildRebuildsUnderTheCap";

// Rheostats with all three posts on the same three points, one resistor
// from the sliders' point to the "∨" pole: every group holds the one
// before, so the build's records grow with the square of the parts.
CircuitDocument hub_lab(int rheostats) {
  testing::huge::PointLab lab;
  const int up = lab.point(), down = lab.point(), third = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int k = 0; k < rheostats; ++k) {
    const std::string name = lab.add("变阻器", "变阻器");
    lab.at[up].push_back(name + testing::huge::left_post);
    lab.at[third].push_back(name + testing::huge::middle_post);
    lab.at[down].push_back(name + testing::huge::right_post);
  }
  lab.between("电阻", "电阻", third, down);
  return lab.wired();
}

long long address_space_bytes() {
  long long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// Run by the test below in a process of its own, never on its own.
TEST(DiagramAddressSpace, ChildRebuildsUnderTheCap) {
  if (std::getenv(child_variable) == nullptr) GTEST_SKIP() << "run as a child of RefusedRebuildInACappedProcess";
  const int rheostats = std::atoi(std::getenv(child_variable));
  const CircuitDocument lab = hub_lab(rheostats), board;
  // The toolkit's own message box, as the user would see it: it needs
  // memory of its own. Whatever box comes up is read and closed.
  install_qt_dialogs();
  std::vector<std::string> shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.push_back(from_qstring(box->windowTitle()) + "|" + from_qstring(box->text()));
      box->accept();
    }
  });
  closer.start(20);
  testing::init_lone_diagram_windows(lab, board);
  open_simplified_diagram(1);
  ASSERT_NE(diagram_window(), nullptr);
  QApplication::processEvents();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit capped = saved;
  // 64 kB above what it holds: the rebuild's records find no room, while
  // the canvas, as large as before, is kept.
  capped.rlim_cur = static_cast<rlim_t>(address_space_bytes() + (64 << 10));
  ASSERT_TRUE(saved.rlim_cur == RLIM_INFINITY || capped.rlim_cur <= saved.rlim_cur) << "already capped";
  ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
  diagram_window()->findChild<QPushButton*>(to_qstring("刷新按钮"))->click();
  const bool gone = diagram_window() == nullptr;
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_TRUE(gone);
  EXPECT_EQ(diagram_state().diagram_shown, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"提示|您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。"});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The hub of 103 rheostats, whose diagram (about 240 MB of canvas) is open
// when the cap is set: the child lives, tells the user and closes the
// window, and its test passes.
TEST(DiagramAddressSpace, RefusedRebuildInACappedProcess) {
  const std::string output = ::testing::TempDir() + "ohm_address_space_" + std::to_string(::getpid()) + ".txt";
  std::vector<std::string> arguments = {"/proc/self/exe", std::string("--gtest_filter=") + child_test};
  std::vector<std::string> environment = {std::string(child_variable) + "=103"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind(std::string(child_variable) + "=", 0) != 0) environment.emplace_back(*e);
  const auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
  };
  std::vector<char*> argv = pointers(arguments), envp = pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::ifstream in(output);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(output.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << said;
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find(std::string("[       OK ] ") + child_test), std::string::npos) << said;
}

}  // namespace
}  // namespace ohm
