#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "not_a_file.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("ohm-ini-" + std::to_string(::getpid()) +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// "\x81\x41" and "\x81\x61" are two different GBK characters whose second
// bytes happen to be "A" and "a"; "\x81\x5D" has "]" as its second byte.
const std::string fixture =
    "; options\n"
    "[other]\n"
    "XSDMB=from other\n"
    "[OhmvSys]\r\n"
    "  xsdmb =  1  \r\n"
    "DXCX=\r\n"
    "; SDTL=Z\r\n"
    "URL=a=b\r\n"
    "\x81\x41=upper\r\n"
    "no entry here\r\n"
    "[ohmvsys]\n"
    "SHBBY=second section is never read\n"
    "[\x81\x5D]\n"
    "K=gbk section\n";

TEST(IniFile, ReadsTheFirstMatchingEntry) {
  struct Case {
    std::string section, key;
    std::optional<std::string> value;
  } const cases[] = {
      {"ohmvsys", "XSDMB", "1"},                       // names fold case, blanks trimmed
      {"OHMVSYS", "dxcx", ""},                         // an empty value is a value
      {"ohmvsys", "SDTL", std::nullopt},               // comment line
      {"ohmvsys", "URL", "a=b"},                       // split at the first "="
      {"ohmvsys", "\x81\x41", "upper"},                //
      {"ohmvsys", "\x81\x61", std::nullopt},           // second bytes never fold
      {"ohmvsys", "SHBBY", std::nullopt},              // only the first section counts
      {"ohmvsys", "no entry here", std::nullopt},      //
      {"other", "XSDMB", "from other"},                //
      {"\x81\x5D", "K", "gbk section"},                // "]" inside a character
      {"missing", "XSDMB", std::nullopt},              //
  };
  for (const auto& c : cases) EXPECT_EQ(ini_text_value(fixture, c.section, c.key), c.value) << c.key;
}

TEST(IniFile, WritesInPlaceAfterTheSectionOrInANewSection) {
  const std::string text =
      "[a]\n"
      "K=1\n"
      ";note\n"
      "\n"
      "[b]\n"
      "Z=9";
  EXPECT_EQ(ini_text_with_value(text, "A", "k", "2"), "[a]\r\nk=2\r\n;note\r\n\r\n[b]\r\nZ=9\r\n");
  EXPECT_EQ(ini_text_with_value(text, "a", "N", "电源"), "[a]\r\nK=1\r\n;note\r\nN=电源\r\n\r\n[b]\r\nZ=9\r\n");
  EXPECT_EQ(ini_text_with_value(text, "c", "N", ""), "[a]\r\nK=1\r\n;note\r\n\r\n[b]\r\nZ=9\r\n\r\n[c]\r\nN=\r\n");
  EXPECT_EQ(ini_text_with_value("", "ohmvsys", "XSDMB", "1"), "[ohmvsys]\r\nXSDMB=1\r\n");
}

TEST(IniFile, RefusesEntriesThatWouldReadBackAsSomethingElse) {
  struct Case {
    std::string section, key, value;
  } const cases[] = {
      {"s", "", "v"},     {"s", "a=b", "v"}, {"s", " k", "v"}, {"s", "[k", "v"}, {"s", ";k", "v"},
      {"s", "k", "a\nb"}, {"s", "k", "a\r"}, {"", "k", "v"},   {"s]", "k", "v"}, {"s\n", "k", "v"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(ini_text_with_value("", c.section, c.key, c.value).has_value()) << c.section << "|" << c.key;
  // A "]" that is the second byte of a character is no bracket.
  EXPECT_TRUE(ini_text_with_value("", "\x81\x5D", "k", "v").has_value());
}

TEST(IniFile, FileRoundTripAndFailures) {
  TempDir dir;
  const fs::path file = dir.path / "a.ini";
  EXPECT_EQ(read_ini_file(file), "");  // no file yet: an empty one
  std::optional<std::string> text = write_ini_value(file, "", "s", "k", "电阻");
  ASSERT_TRUE(text.has_value());
  text = write_ini_value(file, *text, "s", "j", "x");
  EXPECT_EQ(text, "[s]\r\nk=电阻\r\nj=x\r\n");
  EXPECT_EQ(read_ini_file(file), text);
  EXPECT_EQ(ini_text_value(*read_ini_file(file), "S", "K"), "电阻");

  // An entry that cannot be one line leaves the file as it was.
  EXPECT_FALSE(write_ini_value(file, *text, "s", "a=b", "v").has_value());
  EXPECT_EQ(read_ini_file(file), text);
  EXPECT_FALSE(write_ini_value(dir.path / "missing" / "a.ini", "", "s", "k", "v").has_value());
  // A folder where the file should be cannot be replaced by a file.
  fs::create_directories(dir.path / "taken.ini");
  EXPECT_FALSE(write_ini_value(dir.path / "taken.ini", "", "s", "k", "v").has_value());
}

// A store that is no plain file, or far too large to be one of ours, is an
// unreadable store, not an empty one (which a writer would replace), and
// nothing is waited for.
TEST(IniFile, AStoreThatIsNoFileIsUnreadable) {
  TempDir dir;
  const std::vector<not_a_file::Case> cases = not_a_file::not_a_store(dir.path, "[s]\r\nk=v\r\n");
  ASSERT_FALSE(cases.empty());
  for (const not_a_file::Case& c : cases) {
    const not_a_file::Watchdog watchdog("settings store " + c.name);
    EXPECT_FALSE(read_ini_file(c.path).has_value()) << c.name;
    EXPECT_LT(watchdog.seconds(), 1.0) << c.name;
  }
}

}  // namespace
}  // namespace ohm
