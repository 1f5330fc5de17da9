#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "not_a_file.h"
#include "other_account.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

// What the system writes out for this process's command line: a plain file
// whose size reads 0, read here without the code under test.
std::string own_command_line() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// Content made piece by piece lands whole; content that fails half-way, or
// a piece the disk refuses, leaves the old file as it was and no temporary.
TEST(Files, ContentWrittenInPiecesLandsWholeOrNotAtAll) {
  TempDir dir;
  const fs::path file = dir.path / "a.bmp";
  ASSERT_TRUE(write_whole_file(file, std::string("old")));
  const auto pieces = [](bool fail_after_first) {
    return [fail_after_first](const WritePiece& put) {
      if (!put("ab", 2)) return false;
      if (fail_after_first) return false;
      return put("", 0) && put("cd", 2);
    };
  };
  EXPECT_FALSE(write_file_by_parts(file, pieces(true)));
  EXPECT_EQ(read_whole_file(file), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  ASSERT_TRUE(write_file_by_parts(file, pieces(false)));
  EXPECT_EQ(read_whole_file(file), "abcd");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// Only a plain file is read, links followed; anything else is refused at
// once, however it was named.
TEST(Files, OnlyAPlainFileIsReadAndNothingElseWaits) {
  TempDir dir;
  ASSERT_TRUE(write_whole_file(dir.path / "plain.aie", std::string("lab\0bytes", 9)));
  ASSERT_TRUE(write_whole_file(dir.path / "empty.aie", ""));
  fs::create_symlink("plain.aie", dir.path / "to-plain.aie");
  fs::create_symlink(dir.path / "to-plain.aie", dir.path / "chain.aie");
  fs::create_symlink("empty.aie", dir.path / "to-empty.aie");
  fs::create_symlink("gone.aie", dir.path / "dangling.aie");
  fs::create_symlink("loop.aie", dir.path / "loop.aie");
  fs::create_symlink("/proc/self/cmdline", dir.path / "to-cmdline.aie");
  const std::string command_line = own_command_line();
  ASSERT_FALSE(command_line.empty());
  // Larger than any document, yet no disk space taken.
  {
    const fs::path huge = dir.path / "huge.aie";
    ASSERT_TRUE(write_whole_file(huge, ""));
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(largest_document_bytes) + 1), 0);
  }
  struct Case {
    std::string name;
    fs::path path;
    std::optional<std::string> read;
  };
  std::vector<Case> cases = {
      {"plain", dir.path / "plain.aie", std::string("lab\0bytes", 9)},
      {"empty", dir.path / "empty.aie", ""},
      {"link", dir.path / "to-plain.aie", std::string("lab\0bytes", 9)},
      {"link to a link", dir.path / "chain.aie", std::string("lab\0bytes", 9)},
      {"link to empty", dir.path / "to-empty.aie", ""},
      {"dangling link", dir.path / "dangling.aie", std::nullopt},
      {"link to itself", dir.path / "loop.aie", std::nullopt},
      {"past the document bound", dir.path / "huge.aie", std::nullopt},
      // Read to its end although its size reads 0.
      {"link to a file whose size reads 0", dir.path / "to-cmdline.aie", command_line},
      {"a file whose size reads 0", "/proc/self/cmdline", command_line},
  };
  for (const not_a_file::Case& c : not_a_file::make(dir.path, ".aie")) cases.push_back({c.name, c.path, std::nullopt});
  for (const Case& c : cases) {
    const not_a_file::Watchdog watchdog("read_whole_file " + c.name);
    EXPECT_EQ(read_whole_file(c.path), c.read) << c.name;
    EXPECT_LT(watchdog.seconds(), 1.0) << c.name;
  }
  // The memory map differs from one read to the next; its stack comes near
  // the end, so that only a read that went on past the size finds it.
  const std::optional<std::string> map = read_whole_file(not_a_file::size_reads_zero(dir.path, ".aie").path);
  ASSERT_TRUE(map.has_value());
  EXPECT_NE(map->find("[stack]"), std::string::npos);
  // A pipe is refused even while a writer holds it open.
  const fs::path pipe = dir.path / "pipe.aie";
  const not_a_file::Watchdog watchdog("a pipe with a writer");
  const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "x", 1), 1);
  EXPECT_EQ(read_whole_file(pipe), std::nullopt);
  ::close(writer);
}

// A file whose size is past the bound is refused on its size; one whose
// size reads 0 on the bytes that come.
TEST(Files, ReadingStopsAtTheBoundGiven) {
  TempDir dir;
  const fs::path five = dir.path / "five", empty = dir.path / "empty", stream = dir.path / "stream";
  ASSERT_TRUE(write_whole_file(five, "12345"));
  ASSERT_TRUE(write_whole_file(empty, ""));
  fs::create_symlink("/proc/self/cmdline", stream);
  const std::string command_line = own_command_line();
  ASSERT_FALSE(command_line.empty());
  struct Case {
    const char* what;
    fs::path path;
    size_t largest;
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {"at the bound", five, 5, "12345"},
      {"a byte over", five, 4, std::nullopt},
      {"nothing allowed", five, 0, std::nullopt},
      {"empty, nothing allowed", empty, 0, ""},
      {"streamed, at the bound", stream, command_line.size(), command_line},
      {"streamed, a byte over", stream, command_line.size() - 1, std::nullopt},
      {"streamed, nothing allowed", stream, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_whole_file(c.path, c.largest), c.read) << c.what;
}

// The head check sees the first bytes and the size the file gives, and a
// refusal ends the read.
TEST(Files, AHeadCheckSeesTheStartAndTheSize) {
  TempDir dir;
  const fs::path text = dir.path / "text", two = dir.path / "two", empty = dir.path / "empty",
                 stream = dir.path / "stream";
  ASSERT_TRUE(write_whole_file(text, "12345678abc"));
  ASSERT_TRUE(write_whole_file(two, "12"));
  ASSERT_TRUE(write_whole_file(empty, ""));
  fs::create_symlink("/proc/self/cmdline", stream);
  const std::string command_line = own_command_line();
  struct Case {
    const char* what;
    fs::path path;
    bool accept;
    std::string head;
    std::uint64_t size;
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {"accepted", text, true, "1234", 11, "12345678abc"},
      {"refused", text, false, "1234", 11, std::nullopt},
      {"shorter than the head", two, true, "12", 2, "12"},
      {"empty", empty, true, "", 0, ""},
      {"size reads 0", stream, true, command_line.substr(0, 4), 0, command_line},
      {"size reads 0, refused", stream, false, command_line.substr(0, 4), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    const HeadCheck check{4, [&](std::string_view head, std::uint64_t size) {
                            seen.emplace_back(std::string(head), size);
                            return c.accept;
                          }};
    EXPECT_EQ(read_whole_file(c.path, largest_document_bytes, check), c.read) << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].first, c.head) << c.what;
    EXPECT_EQ(seen[0].second, c.size) << c.what;
  }
  // A file refused on its size is not looked at.
  bool asked = false;
  EXPECT_EQ(read_whole_file(text, 10, {4, [&](std::string_view, std::uint64_t) { return asked = true; }}),
            std::nullopt);
  EXPECT_FALSE(asked);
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

// The save walks the path itself; it must land where the system would
// open the same path: ".." after a link leaves the folder the link led to,
// and a path from the working folder starts there. A path that can only
// name a folder saves nothing.
TEST(Files, AWriteLandsWhereTheSystemWouldOpenThePath) {
  TempDir dir;
  fs::create_directories(dir.path / "real" / "inner");
  fs::create_directories(dir.path / "sub");
  fs::create_directory_symlink("real/inner", dir.path / "linked");
  const struct {
    fs::path path;
    fs::path lands;  // nothing: refused
  } cases[] = {
      {dir.path / "sub" / ".." / "a.aie", dir.path / "a.aie"},
      {dir.path / "linked" / ".." / "b.aie", dir.path / "real" / "b.aie"},
      {dir.path / "." / "linked" / "." / "c.aie", dir.path / "real" / "inner" / "c.aie"},
      {"relative.aie", dir.path / "relative.aie"},
      {"linked/../relative.aie", dir.path / "real" / "relative.aie"},
      {dir.path.string() + "//sub///d.aie", dir.path / "sub" / "d.aie"},
      {dir.path / "sub" / "", {}},
      {dir.path / "sub" / ".", {}},
      {dir.path / "sub" / "..", {}},
      {dir.path / "linked" / "", {}},
      {"", {}},
  };
  const fs::path before = fs::current_path();
  fs::current_path(dir.path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(write_whole_file(c.path, "x"), !c.lands.empty());
    if (!c.lands.empty()) {
      EXPECT_EQ(read_whole_file(c.lands), "x");
    }
  }
  fs::current_path(before);
  // Nothing but the files meant, and no folder replaced by a file.
  EXPECT_EQ(entries(dir.path), 5);
  EXPECT_EQ(entries(dir.path / "real"), 3);
  EXPECT_EQ(entries(dir.path / "real" / "inner"), 1);
  EXPECT_EQ(entries(dir.path / "sub"), 1);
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

// In a folder everyone may write, a file whose bits let only its owner
// write is not replaced by another account, though the folder would let it
// rename a file over it.
TEST(Files, AFileTheSaverMayNotWriteIsNotReplaced) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  TempDir dir;
  const fs::path folder = dir.path / "shared", file = folder / "lab.aie";
  fs::create_directories(folder);
  ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_TRUE(write_whole_file(file, "the owner's"));
  ASSERT_TRUE(test_support::give(file, test_support::store_owner, 0644));
  EXPECT_TRUE(test_support::run_as(test_support::stranger, [&] { return !write_whole_file(file, "new"); }));
  EXPECT_EQ(read_whole_file(file), "the owner's");
}

TEST(Files, HiddenListNamesTheFileOnce) {
  TempDir dir;
  const fs::path file = dir.path / "settings.ifo";
  ASSERT_TRUE(set_file_hidden(file));
  ASSERT_TRUE(set_file_hidden(file));
  EXPECT_EQ(read_whole_file(dir.path / ".hidden"), "settings.ifo\n");
}

// A list that is there but cannot be read is no empty list: written over,
// every name it hid would show again. It is left as it was, and the file
// is not hidden. A list of 1 MiB is still read and kept; one past that is
// none of ours. The saver is the folder's owner, not root, whom no mode
// keeps from reading.
TEST(Files, AHiddenListThatCannotBeReadIsLeftAsItWas) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account saver = test_support::store_owner;
  TempDir dir;
  const std::string long_list = std::string((size_t{1} << 20) - 11, 'x') + "\nother.txt\n";
  ASSERT_EQ(long_list.size(), size_t{1} << 20);
  const struct {
    const char* what;
    std::function<void(const fs::path& list)> make;
    bool hidden;
  } cases[] = {
      {"a list the saver may write but not read (0200)",
       [&](const fs::path& list) {
         ASSERT_TRUE(write_whole_file(list, "other.txt\n"));
         ASSERT_TRUE(test_support::give(list, saver, 0200));
       },
       false},
      {"a list over 1 MiB",
       [&](const fs::path& list) {
         ASSERT_TRUE(write_whole_file(list, long_list + "more.txt\n"));
         ASSERT_TRUE(test_support::give(list, saver, 0644));
       },
       false},
      {"a folder under the list's name", [](const fs::path& list) { fs::create_directories(list / "inside"); }, false},
      {"a list of 1 MiB",
       [&](const fs::path& list) {
         ASSERT_TRUE(write_whole_file(list, long_list));
         ASSERT_TRUE(test_support::give(list, saver, 0644));
       },
       true},
  };
  int case_number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir.path / std::to_string(case_number++);
    fs::create_directories(folder);
    ASSERT_TRUE(test_support::give(folder, saver, 0755));
    const fs::path list = folder / ".hidden";
    c.make(list);
    struct stat before {};
    ASSERT_EQ(::lstat(list.c_str(), &before), 0);
    const std::optional<std::string> bytes_before = read_whole_file(list);

    EXPECT_EQ(test_support::run_as(saver, [&] { return set_file_hidden(folder / "settings.ifo"); }), c.hidden);
    struct stat after {};
    ASSERT_EQ(::lstat(list.c_str(), &after), 0);
    // Compared, not printed: a list of a megabyte would fill the report.
    const std::optional<std::string> bytes_after = read_whole_file(list);
    if (c.hidden) {
      EXPECT_TRUE(bytes_after == *bytes_before + "settings.ifo\n") << "the name was not added at the list's end";
    } else {
      EXPECT_EQ(after.st_ino, before.st_ino) << "the list was replaced";
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_TRUE(bytes_after == bytes_before) << "the list's bytes changed";
    }
    EXPECT_EQ(entries(folder), 1) << "a temporary was left";
  }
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

TEST(Dialogs, ScriptedAnswers) {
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
}

// The name a save dialog's answer is saved under: the default extension only
// for a file name without a dot.
TEST(Dialogs, DefaultExtension) {
  struct Case {
    fs::path chosen;
    std::string extension;
    fs::path saved;
  } const cases[] = {
      {"/a/b", "aie", "/a/b.aie"},
      {"/a/b.aie", "aie", "/a/b.aie"},
      {"/a/b.txt", "aie", "/a/b.txt"},              // the user's own type stays
      {"/a/b.", "aie", "/a/b."},
      {"/a/.aie", "aie", "/a/.aie"},                // not ".aie.aie"
      {"/a/.profile", "BMP", "/a/.profile"},
      {"/a.v2/lab", "aie", "/a.v2/lab.aie"},        // dots in folders do not count
      {"/a.v2/.b/lab", "BMP", "/a.v2/.b/lab.BMP"},
      {"lab", "aip", "lab.aip"},
      {"/a/b/", "aie", "/a/b/"},                    // a folder's name, not a file's
      {"/a/.aie/", "aie", "/a/.aie/"},              // not "/a/.aie/.aie"
      {"/a/b.aie/", "aie", "/a/b.aie/"},
      {"/a/b//", "BMP", "/a/b//"},
      {"/a/..", "aie", "/a/.."},
      {"/a/.", "aie", "/a/."},
      {"/a/b", "", "/a/b"},                         // no default: as typed
  };
  for (const Case& c : cases) EXPECT_EQ(with_default_extension(c.chosen, c.extension), c.saved) << c.chosen;

  // A folder's name is then no file that can be written, whether the folder
  // is there or not, and nothing is left behind in it or beside it.
  TempDir dir;
  fs::create_directories(dir.path / "there");
  for (const char* name : {"there/", "missing/", ".aie/"}) {
    EXPECT_FALSE(write_whole_file(with_default_extension(dir.path / name, "aie"), "x")) << name;
    EXPECT_EQ(entries(dir.path), 1) << name;
    EXPECT_EQ(entries(dir.path / "there"), 0) << name;
  }
}

}  // namespace
}  // namespace ohm
