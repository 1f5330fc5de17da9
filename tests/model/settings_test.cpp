#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/options.h"
#include "model/settings.h"
#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "../platform/lock_holder.h"
#include "../platform/not_a_file.h"

namespace ohm {
namespace {

namespace fs = std::filesystem;

// A private store file per test; the program's store is pointed at it.
struct TempStore {
  fs::path dir = fs::temp_directory_path() / ("ohm-settings-" + std::to_string(::getpid()) +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "ohmvsys.ini";
  explicit TempStore(bool portable = false) {
    fs::create_directories(dir);
    set_settings_file(file, portable);
  }
  ~TempStore() {
    set_settings_file({}, false);
    fs::remove_all(dir);
  }
};

struct EnvVar {
  std::string name;
  std::optional<std::string> saved;
  EnvVar(std::string n, const char* value) : name(std::move(n)) {
    if (const char* old = std::getenv(name.c_str())) saved = old;
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvVar() {
    if (saved) ::setenv(name.c_str(), saved->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

TEST(Settings, StorePlace) {
  const auto portable = choose_settings_place("/media/stick/lab", true, "/home/u/.config");
  EXPECT_EQ(portable.file, fs::path("/media/stick/lab") / gbk_to_utf8("设置信息.ifo"));
  EXPECT_EQ(portable.portable_mode, 1);
  const auto user = choose_settings_place("/usr/lib/lab", false, "/home/u/.config");
  EXPECT_EQ(user.file, fs::path("/home/u/.config/Quorvale/ohmvsys.ini"));
  EXPECT_EQ(user.portable_mode, 0);

  EnvVar home("HOME", "/home/u");
  {
    EnvVar config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(user_config_dir(), fs::path("/cfg"));
  }
  {
    EnvVar config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(user_config_dir(), fs::path("/home/u/.config"));
  }
  EnvVar config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(user_config_dir(), fs::path("/home/u/.config"));
}

TEST(Settings, ReadsDefaultsAndRoundTripsGbkText) {
  TempStore store;
  EXPECT_EQ(read_setting("XSYJBQ", "全部显示"), "全部显示");  // no file yet
  ASSERT_TRUE(write_setting("XSYJBQ", "隐藏电源"));
  ASSERT_TRUE(write_setting("XSDMB", ""));
  EXPECT_EQ(read_setting("XSYJBQ", "全部显示"), "隐藏电源");
  EXPECT_EQ(read_setting("XSDMB", "default"), "");  // stored empty text is not absent
  EXPECT_EQ(read_setting("SDTL", "default"), "default");
  EXPECT_FALSE(fs::exists(store.dir / ".hidden"));
}

// Each write syncs the file to the disk: a value already stored costs none,
// and the file stays the very one it was.
TEST(Settings, AValueAlreadyStoredIsNotWrittenAgain) {
  TempStore store;
  const int start = settings_write_count();
  ASSERT_TRUE(write_setting("SDTL", ""));  // absent until now: written
  ASSERT_TRUE(write_setting("SDTL", "Z"));
  EXPECT_EQ(settings_write_count(), start + 2);
  const fs::path file = settings_place().file;
  const auto inode = [&] {
    struct stat s {};
    return ::stat(file.c_str(), &s) == 0 ? s.st_ino : 0;
  };
  const auto before = inode();
  ASSERT_TRUE(write_setting("SDTL", "Z"));
  EXPECT_EQ(settings_write_count(), start + 2);
  EXPECT_EQ(inode(), before);
  ASSERT_TRUE(write_setting("SDTL", ""));
  EXPECT_EQ(settings_write_count(), start + 3);
  EXPECT_EQ(read_setting("SDTL", "none"), "");
}

TEST(Settings, PerUserFolderIsCreatedOnFirstWrite) {
  TempStore store;
  set_settings_file(store.dir / "Quorvale" / "ohmvsys.ini", false);
  EXPECT_TRUE(write_setting("DXCX", "T"));
  EXPECT_EQ(read_setting("DXCX", ""), "T");
}

TEST(Settings, PortableFileStaysHidden) {
  TempStore store(true);
  const fs::path file = store.dir / gbk_to_utf8("设置信息.ifo");
  set_settings_file(file, true);
  ASSERT_TRUE(write_setting("SDTL", "Z"));
  EXPECT_EQ(read_whole_file(store.dir / ".hidden"), gbk_to_utf8("设置信息.ifo") + "\n");
  // Shown again by the user, hidden again by the next write.
  fs::remove(store.dir / ".hidden");
  ASSERT_TRUE(write_setting("SDTL", ""));
  EXPECT_TRUE(fs::exists(store.dir / ".hidden"));
}

TEST(Settings, FirstFailedWriteIsReportedOnce) {
  TempStore store;
  ScriptedDialogs script;
  // A plain file where the store's folder should be: fails even for root.
  ASSERT_TRUE(write_whole_file(store.dir / "blocker", "x"));
  const fs::path file = store.dir / "blocker" / "ohmvsys.ini";
  set_settings_file(file, false);
  EXPECT_FALSE(write_setting("DXCX", "T"));
  EXPECT_FALSE(write_setting("DXCX", "C"));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "设置无法保存：" + utf8_to_gbk(file.string()));
  EXPECT_EQ(script.messages[0].title, "提示");
  EXPECT_FALSE(fs::exists(file));
  // Not saved, but not forgotten in this run either.
  EXPECT_EQ(read_setting("DXCX", "none"), "C");
}

// Another copy of the program holds the store's lock and does not let go
// (stopped in a debugger, say). A change waits for it no longer than the
// bound, is refused as a store that cannot be written is, and stays in
// force; the changes right after it, and a repair, do not wait again. Once
// the holder lets go, the next change takes every one of them into the file
// with what was there.
TEST(Settings, AStoreHeldByAnotherCopyRefusesWithinTheBoundAndLosesNothing) {
  TempStore store;
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nDXCX=T\r\nOTHER=from another copy\r\n"));
  ASSERT_EQ(read_setting("DXCX", ""), "T");
  const std::string before = *read_whole_file(store.file);
  const double bound = std::chrono::duration<double>(ini_lock_wait).count();
  ScriptedDialogs script;
  {
    const not_a_file::Watchdog watchdog("a held settings store", 10);
    test_support::LockHolder holder(store.file);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(write_setting("DXCX", "C"));
    EXPECT_LT(test_support::seconds_since(start), bound + 0.4);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "设置无法保存：" + utf8_to_gbk(store.file.string()));
    EXPECT_EQ(read_setting("DXCX", ""), "C");

    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(write_setting("SDTL", "Z"));
    repair_setting("XSYJBQ", "全部显示");
    EXPECT_LT(test_support::seconds_since(start), 0.4);
    EXPECT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(read_whole_file(store.file), before);
  }
  ASSERT_TRUE(write_setting("BZQBS", "2"));
  EXPECT_EQ(script.messages.size(), 1u);
  const std::optional<std::string> after = read_whole_file(store.file);
  ASSERT_TRUE(after.has_value());
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"DXCX", "C"}, {"OTHER", "from another copy"}, {"SDTL", "Z"}, {"XSYJBQ", "全部显示"}, {"BZQBS", "2"}})
    EXPECT_EQ(ini_text_value(*after, "ohmvsys", key), value) << key;
  EXPECT_FALSE(fs::exists(store.file.string() + ".lock"));
}

// A repair waits briefly and says nothing: on a store that cannot be written
// it goes with the next change, whose failure is the one reported.
TEST(Settings, ARepairThatCannotBeWrittenWaitsForTheNextChange) {
  TempStore store;
  ScriptedDialogs script;
  ASSERT_TRUE(write_whole_file(store.dir / "blocker", "x"));
  set_settings_file(store.dir / "blocker" / "ohmvsys.ini", false);
  repair_setting("XSYJBQ", "全部显示");
  EXPECT_TRUE(script.messages.empty());
  EXPECT_EQ(read_setting("XSYJBQ", ""), "全部显示");
  EXPECT_FALSE(write_setting("DXCX", "T"));
  EXPECT_EQ(script.messages.size(), 1u);
}

// Options are looked up one by one; the file is read for the first look-up
// and again for each change only. Another running copy of the program may
// rewrite the file meanwhile: its entries are not seen until our next change,
// which is merged into the file as it is then, not into our old copy.
TEST(Settings, TheStoreIsReadOnceAndAgainForEachChange) {
  TempStore store;
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nA=1\r\nB=2\r\n"));
  for (int round = 0; round < 3; ++round)
    for (const char* key : {"A", "b", "C"}) read_setting(key, "");
  EXPECT_EQ(read_setting("B", ""), "2");
  EXPECT_EQ(settings_read_count(), 1);

  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nA=9\r\nD=4\r\n"));
  EXPECT_EQ(read_setting("A", ""), "1");
  EXPECT_EQ(read_setting("D", "none"), "none");
  EXPECT_EQ(settings_read_count(), 1);
  // What we read says A is 1 already, the file says 9: it is written.
  const int writes = settings_write_count();
  ASSERT_TRUE(write_setting("A", "1"));
  EXPECT_EQ(settings_write_count(), writes + 1);
  EXPECT_EQ(settings_read_count(), 2);
  EXPECT_EQ(read_whole_file(store.file), "[ohmvsys]\r\nA=1\r\nD=4\r\n");
  EXPECT_EQ(read_setting("D", ""), "4");
  EXPECT_EQ(read_setting("B", "none"), "none");

  // A value the file holds by now costs a read but no write, and what else
  // the file says is taken in.
  ASSERT_TRUE(write_whole_file(store.file, "[ohmvsys]\r\nA=5\r\nC=3\r\n"));
  ASSERT_TRUE(write_setting("C", "3"));
  EXPECT_EQ(settings_write_count(), writes + 1);
  EXPECT_EQ(settings_read_count(), 3);
  EXPECT_EQ(read_setting("A", ""), "5");
  EXPECT_EQ(settings_read_count(), 3);
}

// A store that is no plain file, or far too large to be one of ours, gives
// the defaults and is never written over, also when it became so after the
// first look-up; nothing is waited for.
TEST(Settings, AStoreThatCannotBeReadIsNotWrittenOver) {
  TempStore store;
  const std::vector<not_a_file::Case> cases = not_a_file::not_a_store(store.dir, "[ohmvsys]\r\nk=v\r\n");
  ASSERT_FALSE(cases.empty());
  for (const not_a_file::Case& c : cases) {
    const not_a_file::Watchdog watchdog("settings store " + c.name);
    ScriptedDialogs script;
    const fs::file_status before = fs::symlink_status(c.path);
    set_settings_file(c.path, false);
    EXPECT_EQ(read_setting("k", "default"), "default") << c.name;
    EXPECT_FALSE(write_setting("k", "w")) << c.name;
    EXPECT_EQ(script.messages.size(), 1u) << c.name;
    EXPECT_EQ(fs::symlink_status(c.path).type(), before.type()) << c.name;
    EXPECT_LT(watchdog.seconds(), 1.0) << c.name;
  }
  EXPECT_EQ(fs::file_size(cases.back().path), uintmax_t{64} << 20);

  // Readable at the first look-up, a folder by the time of the change.
  set_settings_file(store.file, false);
  ASSERT_TRUE(write_setting("k", "v"));
  fs::remove(store.file);
  fs::create_directories(store.file);
  ScriptedDialogs script;
  EXPECT_FALSE(write_setting("k", "w"));
  EXPECT_TRUE(fs::is_directory(store.file));
  EXPECT_EQ(read_setting("k", ""), "w");  // in force for this run
}

std::vector<std::string> ticked_items(const MainOptions& options) {
  std::vector<std::string> ticked;
  for (const auto& group : main_option_ticks(options))
    for (const auto& item : group.items)
      if (item.ticked) ticked.push_back(item.menu_text);
  return ticked;
}

TEST(MainOptions, FirstRunGivesEveryDefaultAndWritesNothing) {
  TempStore store;
  MainOptions o;
  read_main_options(o);
  EXPECT_TRUE(o.large_panel_shown);
  EXPECT_FALSE(o.bulb_effect_off);
  EXPECT_FALSE(o.manual_zeroing);
  EXPECT_EQ(o.wire_pen_width, 4);
  EXPECT_FALSE(o.short_hint_text_only);
  EXPECT_TRUE(o.large_label_font);
  EXPECT_EQ(o.rheostat_marking_mode, 0);
  EXPECT_EQ(o.label_visibility, "全部显示");
  EXPECT_EQ(o.lab_arrow_style, 0);
  EXPECT_EQ(o.lab_arrow_head_length, 15);
  EXPECT_EQ(o.lab_arrow_shaft_width, 3);
  EXPECT_EQ(ticked_items(o), (std::vector<std::string>{"大面板", "灯泡发黑（默认）", "已调零免操作",
                                                       "文字提示加着火效果", "中", "隐藏全部标识",
                                                       "显示所有元件标签", "大字体"}));
  EXPECT_FALSE(fs::exists(store.file));
}

TEST(MainOptions, MenuGroupsInMenuOrder) {
  MainOptions o;
  std::vector<std::string> keys;
  std::vector<std::vector<std::string>> texts;
  for (const auto& group : main_option_ticks(o)) {
    keys.push_back(group.key);
    texts.emplace_back();
    for (const auto& item : group.items) texts.back().push_back(item.menu_text);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"XSDMB", "SHBBY", "SDTL", "BXSZH", "DXCX", "BZQBS", "XSYJBQ", "SYJDZT"}));
  EXPECT_EQ(texts, (std::vector<std::vector<std::string>>{
                       {"小面板", "大面板"},
                       {"灯泡发黑（默认）", "灯泡外观无变化"},
                       {"已调零免操作", "需手动调零"},
                       {"仅文字提示", "文字提示加着火效果"},
                       {"特粗", "粗", "中", "细"},
                       {"显示全部标识", "只显动触头标识", "隐藏全部标识"},
                       {"显示所有元件标签", "只隐藏电源标签", "隐藏所有元件标签"},
                       {"小字体", "大字体"},
                   }));
}

// Each stored text as the setters write it, and the one item of its group it
// must tick after a restart (empty: none).
TEST(MainOptions, StoredTextsTickTheirItem) {
  struct Case {
    std::string key, stored, ticked;
  } const cases[] = {
      {"XSDMB", "1", "小面板"},
      {"XSDMB", "", "大面板"},
      {"SHBBY", "Z", "灯泡外观无变化"},
      {"SHBBY", "", "灯泡发黑（默认）"},
      {"SDTL", "Z", "需手动调零"},
      {"SDTL", "", "已调零免操作"},
      {"BXSZH", "Z", "仅文字提示"},
      {"BXSZH", "", "文字提示加着火效果"},
      {"DXCX", "T", "特粗"},
      {"DXCX", "C", "粗"},
      {"DXCX", "", "中"},
      {"DXCX", "X", "细"},
      {"DXCX", "x", ""},  // exact bytes: no setter writes lower case
      {"DXCX", "6", ""},
      {"BZQBS", "2", "显示全部标识"},
      {"BZQBS", "1.9", "只显动触头标识"},  // truncated
      {"BZQBS", "0", "隐藏全部标识"},
      {"BZQBS", "7", ""},
      {"XSYJBQ", "全部显示", "显示所有元件标签"},
      {"XSYJBQ", "隐藏电源", "只隐藏电源标签"},
      {"XSYJBQ", "全部隐藏", "隐藏所有元件标签"},
      {"SYJDZT", "D", "大字体"},
      {"SYJDZT", "X", "小字体"},
      {"SYJDZT", "", "小字体"},
  };
  for (const auto& c : cases) {
    TempStore store;
    ASSERT_TRUE(write_setting(c.key, c.stored));
    MainOptions o;
    read_main_options(o);
    for (const auto& group : main_option_ticks(o)) {
      if (group.key != c.key) continue;
      std::string ticked;
      int count = 0;
      for (const auto& item : group.items)
        if (item.ticked) ticked = item.menu_text, ++count;
      EXPECT_EQ(ticked, c.ticked) << c.key << "=" << c.stored;
      EXPECT_LE(count, 1) << c.key << "=" << c.stored;
    }
  }
}

TEST(MainOptions, NumbersAreTakenAsReadWithoutRangeTests) {
  TempStore store;
  ASSERT_TRUE(write_setting("DXCX", "Q"));
  ASSERT_TRUE(write_setting("BZQBS", "7"));
  ASSERT_TRUE(write_setting("SWJLX", "3"));
  ASSERT_TRUE(write_setting("SWJRC", "45.8mm"));
  ASSERT_TRUE(write_setting("SWJBC", "-2"));
  MainOptions o;
  read_main_options(o);
  EXPECT_EQ(o.wire_pen_width, 0);
  EXPECT_EQ(o.rheostat_marking_mode, 7);
  EXPECT_EQ(o.lab_arrow_style, 3);
  EXPECT_EQ(o.lab_arrow_head_length, 45);
  EXPECT_EQ(o.lab_arrow_shaft_width, -2);
}

TEST(MainOptions, UnknownLabelVisibilityIsRepairedInTheStore) {
  for (const std::string stored : {"隐藏", ""}) {
    TempStore store;
    ASSERT_TRUE(write_setting("XSYJBQ", stored));
    MainOptions o;
    read_main_options(o);
    EXPECT_EQ(o.label_visibility, "全部显示");
    EXPECT_EQ(read_setting("XSYJBQ", "default"), "全部显示");
  }
}

}  // namespace
}  // namespace ohm
