#include "model/circuit_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "model/document_text.h"
#include "model/envelope.h"
#include "base/text.h"
#include "../platform/not_a_file.h"
#include "document_fixtures.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("ohm-files-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  size_t file_count() const { return std::distance(fs::directory_iterator(path), fs::directory_iterator()); }
};

std::string file_bytes(const fs::path& p) { return read_whole_file(p).value_or("<unreadable>"); }

TEST(CircuitFiles, DocumentsSurviveSaveAndOpen) {
  struct Case {
    CircuitDocument doc;
    int document;
    const char* save_title;
    const char* open_title;
    const char* filter;
    const char* extension;
  };
  const Case cases[] = {
      {fixtures::sample_lab(), lab_document, "保存实验文件：", "打开实验文件：", "电路实验文件(*.aie)|*.aie", "aie"},
      {fixtures::sample_board(), board_document, "保存手绘文件：", "打开手绘文件：", "电路手绘文件(*.aip)|*.aip", "aip"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ScriptedDialogs dialogs;
    // Typed without an extension both times: the default one is added.
    dialogs.files = {dir.path / "saved", dir.path / "saved"};
    ASSERT_EQ(save_circuit_file(c.doc, c.document), FileResult::done);
    const fs::path written = dir.path / (std::string("saved.") + c.extension);
    ASSERT_TRUE(fs::exists(written)) << written;
    EXPECT_EQ(dir.file_count(), 1);

    CircuitDocument opened = fixtures::sample_lab();  // whatever was open is replaced whole
    const OpenOutcome outcome = open_circuit_file(opened, c.document);
    EXPECT_EQ(outcome.result, FileResult::done);
    EXPECT_FALSE(outcome.manual_zeroing_found);
    EXPECT_EQ(serialise_circuit_text(opened, c.document), serialise_circuit_text(c.doc, c.document));
    EXPECT_EQ(opened, c.doc);
    EXPECT_TRUE(dialogs.messages.empty());

    ASSERT_EQ(dialogs.file_requests.size(), 2);
    const FileDialogRequest& save = dialogs.file_requests[0];
    const FileDialogRequest& open = dialogs.file_requests[1];
    EXPECT_TRUE(save.save);
    EXPECT_FALSE(open.save);
    EXPECT_EQ(save.title, c.save_title);
    EXPECT_EQ(open.title, c.open_title);
    EXPECT_EQ(save.filter, c.filter);
    EXPECT_EQ(open.filter, c.filter);
    EXPECT_EQ(save.default_extension, c.extension);
    EXPECT_EQ(open.default_extension, c.extension);
  }
}

TEST(CircuitFiles, SavingReplacesAnOldFile) {
  TempDir dir;
  const fs::path target = dir.path / "a.aie";
  ASSERT_TRUE(write_whole_file(target, std::string(4000, 'x')));
  ScriptedDialogs dialogs;
  dialogs.files = {target};
  CircuitDocument lab;
  fixtures::add(lab, "开关", 1, 100, 200);
  ASSERT_EQ(save_circuit_file(lab, lab_document), FileResult::done);
  EXPECT_EQ(read_document_file(target), serialise_circuit_text(lab, lab_document));
  EXPECT_EQ(dir.file_count(), 1);
}

TEST(CircuitFiles, EmptyLabIsAnEmptyFile) {
  TempDir dir;
  ScriptedDialogs dialogs;
  dialogs.files = {dir.path / "empty.aie", dir.path / "empty.aie"};
  ASSERT_EQ(save_circuit_file(CircuitDocument{}, lab_document), FileResult::done);
  EXPECT_EQ(file_bytes(dir.path / "empty.aie"), "");

  CircuitDocument lab = fixtures::sample_lab();
  EXPECT_EQ(open_circuit_file(lab, lab_document).result, FileResult::done);
  EXPECT_EQ(lab, CircuitDocument{});
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(CircuitFiles, OpeningWhatCannotBeReadKeepsTheDocument) {
  TempDir dir;
  const std::string text = serialise_circuit_text(fixtures::sample_board(), board_document);
  const std::string sealed = envelope_encrypt(text, file_password);
  // Nothing is written for an empty text; the texts in angle brackets name
  // what is made instead.
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"missing.aie", ""},
      {"folder.aie", "<folder>"},
      {"short.aie", "1234567"},
      {"noise.aie", "12345678"},
      {"cut.aie", sealed.substr(0, sealed.size() - 8)},
      {"grown.aie", sealed + std::string(8, '\0')},
      {"other-password.aie", envelope_encrypt(text, "another")},
      // Read whole, it holds no document, however empty its size says it is.
      {"size-reads-0.aie", "<link to /proc/self/maps>"},
      // Zeros up to the largest document: refused on its first block.
      {"zeros.aie", "<zeros>"},
  };
  for (const auto& c : cases) {
    const fs::path path = dir.path / c.name;
    if (c.bytes == "<folder>") {
      fs::create_directory(path);
    } else if (c.bytes == "<link to /proc/self/maps>") {
      fs::create_symlink("/proc/self/maps", path);
    } else if (c.bytes == "<zeros>") {
      ASSERT_TRUE(write_whole_file(path, ""));
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(largest_document_bytes)), 0);
    } else if (!c.bytes.empty()) {
      ASSERT_TRUE(write_whole_file(path, c.bytes));
    }
    EXPECT_EQ(read_document_file(path), std::nullopt) << c.name;
    CircuitDocument lab = fixtures::sample_lab();
    const CircuitDocument before = lab;
    ScriptedDialogs dialogs;
    dialogs.files = {path};
    EXPECT_EQ(open_circuit_file(lab, lab_document).result, FileResult::failed) << c.name;
    EXPECT_EQ(lab, before) << c.name;
    ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
    EXPECT_EQ(dialogs.messages[0].title, "提示");
    EXPECT_EQ(dialogs.messages[0].text, "无法打开文件：" + utf8_to_gbk(path.string()));
  }
}

// What this process has passed through read() and its kin so far, as the
// kernel counts it: a refusal that read the file whole would show here
// however fast the disk.
std::uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// A large file whose first block does not fit its size is turned away on
// that block: nothing past it is read, let alone deciphered. The outcome
// alone cannot tell, since the envelope refuses such a file whole as well.
TEST(CircuitFiles, LargeFileIsRefusedOnItsFirstBlock) {
  TempDir dir;
  const DesKey key = envelope_key(file_password);
  auto head_saying = [&](std::int32_t length) {
    std::string field(4, '\0');
    for (int k = 0; k < 4; ++k) field[k] = static_cast<char>((static_cast<std::uint32_t>(length) >> (8 * k)) & 0xFF);
    return des_ecb_encrypt(key, field + "abcd");
  };
  struct Case {
    const char* name;
    std::string head;  // the rest of the file is zeros up to its size
    std::uint64_t size;
  };
  const Case cases[] = {
      {"zeros.aie", std::string(8, '\0'), largest_document_bytes},
      {"short-length.aie", head_saying(8), largest_document_bytes},
      {"length-past-size.aie", head_saying(45'000'000), 64ULL << 20},
  };
  for (const Case& c : cases) {
    const fs::path path = dir.path / c.name;
    ASSERT_TRUE(write_whole_file(path, c.head));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    const std::uint64_t before = bytes_read_so_far();
    EXPECT_EQ(read_document_file(path), std::nullopt) << c.name;
    EXPECT_LT(bytes_read_so_far() - before, 64U << 10) << c.name;
  }
  // The count does see a whole read: a document of a megabyte.
  std::string text;
  while (text.size() < (1U << 20)) text += "电阻1■电阻■0■0■1■2■0■5■0■0■0■假■0■0■0■0■R1■13■5.7■‖";
  const fs::path whole = dir.path / "whole.aie";
  ASSERT_TRUE(write_whole_file(whole, envelope_encrypt(text, file_password)));
  const std::uint64_t before = bytes_read_so_far();
  EXPECT_EQ(read_document_file(whole), text);
  EXPECT_GE(bytes_read_so_far() - before, text.size());
}

// A name that leads to no plain file is refused as quickly as a missing one,
// for a lab and a drawing alike, and the open document stays.
TEST(CircuitFiles, OpeningWhatIsNoFileWaitsForNothing) {
  for (const auto& [document, extension] : {std::pair{lab_document, ".aie"}, std::pair{board_document, ".aip"}}) {
    TempDir dir;
    for (const not_a_file::Case& c : not_a_file::make(dir.path, extension)) {
      const not_a_file::Watchdog watchdog("打开 " + c.name);
      CircuitDocument open = document == lab_document ? fixtures::sample_lab() : fixtures::sample_board();
      const CircuitDocument before = open;
      ScriptedDialogs dialogs;
      dialogs.files = {c.path};
      EXPECT_EQ(open_circuit_file(open, document).result, FileResult::failed) << c.name;
      EXPECT_EQ(open, before) << c.name;
      ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
      EXPECT_EQ(dialogs.messages[0].text, "无法打开文件：" + utf8_to_gbk(c.path.string())) << c.name;
      EXPECT_EQ(read_document_file(c.path), std::nullopt) << c.name;
      EXPECT_LT(watchdog.seconds(), 1.0) << c.name;
    }
  }
}

TEST(CircuitFiles, OldVersionFileIsRefusedWhole) {
  TempDir dir;
  const fs::path path = dir.path / "old.aie";
  const std::string text = "电阻1■电阻■0■0■1■2■0■5■0■0■0■假■0■0■0■0■R1■13■5.7■‖电阻2■电阻■0■0■1■2■0■5■0■0■0■假■0■0■0■‖";
  ASSERT_TRUE(write_whole_file(path, envelope_encrypt(text, file_password)));
  CircuitDocument lab = fixtures::sample_lab();
  const CircuitDocument before = lab;
  ScriptedDialogs dialogs;
  dialogs.files = {path};
  EXPECT_EQ(open_circuit_file(lab, lab_document).result, FileResult::failed);
  EXPECT_EQ(lab, before);
  ASSERT_EQ(dialogs.messages.size(), 1);  // the reader's own message, no second one
  EXPECT_EQ(dialogs.messages[0].text, "这是以前版本的实验文件，3.7版后不再兼容。");
}

TEST(CircuitFiles, ManualZeroingAndTextCutAtZero) {
  TempDir dir;
  const fs::path path = dir.path / "zeroed.aie";
  const std::string meter = "理想电压表1■压表双■0■1■0■0■232.6■0■0■15■0■假■0■0■0■0■V1■24■5.7■‖";
  ASSERT_TRUE(write_whole_file(path, envelope_encrypt(meter + std::string(1, '\0') + "垃圾■‖", file_password)));
  EXPECT_EQ(read_document_file(path), meter);
  CircuitDocument lab;
  ScriptedDialogs dialogs;
  dialogs.files = {path};
  const OpenOutcome outcome = open_circuit_file(lab, lab_document);
  EXPECT_EQ(outcome.result, FileResult::done);
  EXPECT_TRUE(outcome.manual_zeroing_found);
  EXPECT_EQ(lab.components.size(), 1);
  EXPECT_EQ(lab.kind_counters[8], 1);
}

TEST(CircuitFiles, CancelledDialogsChangeNothing) {
  TempDir dir;
  ScriptedDialogs dialogs;  // no files queued: every dialog is cancelled
  CircuitDocument lab = fixtures::sample_lab();
  const CircuitDocument before = lab;
  EXPECT_EQ(open_circuit_file(lab, lab_document).result, FileResult::cancelled);
  EXPECT_EQ(save_circuit_file(lab, lab_document), FileResult::cancelled);
  EXPECT_EQ(lab, before);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.file_requests.size(), 2);
  // A document number that is neither a lab nor a drawing asks nothing.
  EXPECT_EQ(open_circuit_file(lab, 3).result, FileResult::cancelled);
  EXPECT_EQ(dialogs.file_requests.size(), 2);
}

TEST(CircuitFiles, SavingAtTheEdgesOfTheFileSystem) {
  TempDir dir;
  const CircuitDocument lab = fixtures::sample_lab();
  const std::string text = serialise_circuit_text(lab, lab_document);
  // A name of 255 bytes with its extension, typed with or without it.
  const fs::path longest = dir.path / (std::string(251, 'x') + ".aie");
  ScriptedDialogs dialogs;
  dialogs.files = {longest, dir.path / std::string(251, 'y')};
  ASSERT_EQ(save_circuit_file(lab, lab_document), FileResult::done);
  EXPECT_EQ(read_document_file(longest), text);
  ASSERT_EQ(save_circuit_file(lab, lab_document), FileResult::done);
  EXPECT_EQ(read_document_file(dir.path / (std::string(251, 'y') + ".aie")), text);
  EXPECT_EQ(dir.file_count(), 2);

  // Through a link: the file it names gets the document, the link stays.
  fs::create_symlink(longest.filename(), dir.path / "link.aie");
  const CircuitDocument empty;
  dialogs.files = {dir.path / "link.aie"};
  ASSERT_EQ(save_circuit_file(empty, lab_document), FileResult::done);
  EXPECT_TRUE(fs::is_symlink(dir.path / "link.aie"));
  EXPECT_EQ(file_bytes(longest), "");

  // A read-only file is refused like any save that fails.
  fs::permissions(longest, fs::perms(0444));
  dialogs.files = {longest};
  EXPECT_EQ(save_circuit_file(lab, lab_document), FileResult::failed);
  EXPECT_EQ(file_bytes(longest), "");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(dialogs.messages[0].text, "无法保存文件：" + utf8_to_gbk(longest.string()));
  EXPECT_EQ(dir.file_count(), 3);
}

TEST(CircuitFiles, FailedSaveLeavesNoFile) {
  TempDir dir;
  const fs::path target = dir.path / "missing" / "lab.aie";
  ScriptedDialogs dialogs;
  dialogs.files = {target};
  EXPECT_EQ(save_circuit_file(fixtures::sample_lab(), lab_document), FileResult::failed);
  EXPECT_FALSE(fs::exists(target.parent_path()));
  EXPECT_EQ(dir.file_count(), 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(dialogs.messages[0].text, "无法保存文件：" + utf8_to_gbk(target.string()));
}

}  // namespace
}  // namespace ohm
