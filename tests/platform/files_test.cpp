#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("ohm-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

TEST(Files, WriteReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path file = dir.path / "a.aie";
  ASSERT_TRUE(write_whole_file(file, std::string("long old content")));
  ASSERT_TRUE(write_whole_file(file, std::string("new\0x", 5)));
  EXPECT_EQ(read_whole_file(file), std::string("new\0x", 5));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(Files, FailedWriteKeepsTheTarget) {
  TempDir dir;
  EXPECT_FALSE(write_whole_file(dir.path / "missing-folder" / "a.aie", "x"));
  EXPECT_FALSE(read_whole_file(dir.path / "nothing-here").has_value());
}

TEST(Files, HiddenListNamesTheFileOnce) {
  TempDir dir;
  const fs::path file = dir.path / "settings.ifo";
  ASSERT_TRUE(set_file_hidden(file));
  ASSERT_TRUE(set_file_hidden(file));
  EXPECT_EQ(read_whole_file(dir.path / ".hidden"), "settings.ifo\n");
}

TEST(Files, ProgramDirCanBeReplaced) {
  const fs::path real = program_dir();
  EXPECT_TRUE(fs::exists(real));
  EXPECT_FALSE(is_on_removable_media(fs::temp_directory_path()));
  set_program_dir("/tmp/elsewhere");
  EXPECT_EQ(program_dir(), "/tmp/elsewhere");
  set_program_dir({});
  EXPECT_EQ(program_dir(), real);
}

TEST(Dialogs, ScriptedAnswersAndDefaultExtension) {
  {
    ScriptedDialogs script;
    script.files.push_back(fs::path("/tmp/x"));
    script.answers.push_back(true);
    show_message("你好", "提示");
    EXPECT_TRUE(ask_question("?", "提示"));
    EXPECT_FALSE(ask_question("?", "提示"));  // queue empty: no
    EXPECT_EQ(choose_file({}), fs::path("/tmp/x"));
    EXPECT_FALSE(choose_file({}).has_value());
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].title, "提示");
  }
  EXPECT_FALSE(choose_file({}).has_value());  // headless again
  EXPECT_EQ(with_default_extension("/a/b", "aie"), fs::path("/a/b.aie"));
  EXPECT_EQ(with_default_extension("/a/b.txt", "aie"), fs::path("/a/b.txt"));
}

}  // namespace
}  // namespace ohm
