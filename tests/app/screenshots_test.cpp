// Pictures of the main window as a person sees it, written to the build
// folder: at the smallest size and at 1920 x 1080, empty and with each
// example experiment, with either panel.
#include <QCoreApplication>
#include <QPixmap>

#include "examples/examples.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using Screenshots = ShellTest;

const std::filesystem::path examples_dir = OHM_EXAMPLES_DIR;

void save(const std::string& name) {
  QWidget* window = program().window;
  window->show();
  QCoreApplication::processEvents();
  const QPixmap shot = window->grab();
  EXPECT_TRUE(shot.save(QString::fromStdString(std::filesystem::current_path() / ("screenshot_" + name + ".png"))));
  window->hide();
}

TEST_F(Screenshots, MainWindowAtTheSmallestSizeAndFullHd) {
  struct Size {
    const char* name;
    int client_width, client_height;
  };
  // The smallest outer size, 850 x 650, less the design frame; a maximised
  // window on a 1920 x 1080 screen.
  const Size sizes[] = {{"min", 850 - 8, 650 - 34}, {"1920x1080", 1920, 1080}};
  std::vector<std::string> files = {""};
  for (const examples::Example& e : examples::all_examples()) files.push_back(e.file_name);
  for (const Size& s : sizes)
    for (const std::string& file : files) {
      start(file.empty() ? std::vector<std::string>{} : std::vector<std::string>{(examples_dir / file).string()});
      resize_client(s.client_width, s.client_height);
      save(std::string(s.name) + "_" + (file.empty() ? "empty" : file.substr(0, file.size() - 4)));
    }
}

}  // namespace
}  // namespace ohm::test
