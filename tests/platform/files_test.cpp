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

size_t entries(const fs::path& dir) { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }

fs::perms mode_of(const fs::path& p) { return fs::status(p).permissions(); }

// The temporary file must not lengthen the name: every name the folder
// accepts can be saved, up to the 255 bytes a name may have.
TEST(Files, LongestNamesSave) {
  TempDir dir;
  for (size_t length : {246u, 250u, 255u}) {
    const fs::path file = dir.path / std::string(length, 'n');
    ASSERT_TRUE(write_whole_file(file, "old")) << length;
    ASSERT_TRUE(write_whole_file(file, "new")) << length;
    EXPECT_EQ(read_whole_file(file), "new") << length;
    fs::remove(file);
    EXPECT_EQ(entries(dir.path), 0) << length;
  }
  EXPECT_FALSE(write_whole_file(dir.path / std::string(256, 'n'), "x"));
  EXPECT_EQ(entries(dir.path), 0);
}

TEST(Files, WritingThroughALinkReplacesTheFileItNames) {
  TempDir dir;
  fs::create_directories(dir.path / "real");
  const fs::path file = dir.path / "real" / "lab.aie";
  ASSERT_TRUE(write_whole_file(file, "old"));
  fs::create_symlink("real/lab.aie", dir.path / "link.aie");            // relative
  fs::create_symlink(dir.path / "link.aie", dir.path / "chain.aie");    // a link to a link
  fs::create_symlink("real/later.aie", dir.path / "dangling.aie");      // names a file not yet there
  ASSERT_TRUE(write_whole_file(dir.path / "link.aie", "one"));
  EXPECT_EQ(read_whole_file(file), "one");
  ASSERT_TRUE(write_whole_file(dir.path / "chain.aie", "two"));
  EXPECT_EQ(read_whole_file(file), "two");
  ASSERT_TRUE(write_whole_file(dir.path / "dangling.aie", "three"));
  EXPECT_EQ(read_whole_file(dir.path / "real" / "later.aie"), "three");
  for (const char* link : {"link.aie", "chain.aie", "dangling.aie"})
    EXPECT_TRUE(fs::is_symlink(dir.path / link)) << link;
  EXPECT_EQ(entries(dir.path), 4);
  EXPECT_EQ(entries(dir.path / "real"), 2);

  // Links that go round in a circle name no file.
  fs::create_symlink("b", dir.path / "a");
  fs::create_symlink("a", dir.path / "b");
  EXPECT_FALSE(write_whole_file(dir.path / "a", "x"));
  EXPECT_EQ(entries(dir.path), 6);
}

TEST(Files, AReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const fs::path file = dir.path / "lab.aie";
  for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0755)}) {
    ASSERT_TRUE(write_whole_file(file, "old"));
    fs::permissions(file, mode);
    ASSERT_TRUE(write_whole_file(file, "new"));
    EXPECT_EQ(mode_of(file), mode);
    EXPECT_EQ(read_whole_file(file), "new");
  }
}

// Tests may run as the administrator, who may write any file: the refusal
// must come from the file's own permission bits.
TEST(Files, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const fs::path file = dir.path / "lab.aie";
  ASSERT_TRUE(write_whole_file(file, "kept"));
  fs::permissions(file, fs::perms(0444));
  fs::create_symlink("lab.aie", dir.path / "link.aie");
  EXPECT_FALSE(write_whole_file(file, "new"));
  EXPECT_FALSE(write_whole_file(dir.path / "link.aie", "new"));
  EXPECT_EQ(read_whole_file(file), "kept");
  EXPECT_EQ(mode_of(file), fs::perms(0444));
  EXPECT_EQ(entries(dir.path), 2);
  // Nor is a folder or anything else that is not a plain file.
  fs::create_directories(dir.path / "folder.aie");
  EXPECT_FALSE(write_whole_file(dir.path / "folder.aie", "new"));
  EXPECT_TRUE(fs::is_directory(dir.path / "folder.aie"));
  EXPECT_EQ(entries(dir.path), 3);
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
