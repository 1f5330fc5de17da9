// The help document's copy, the stored option texts and the file dialog's
// filter.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>
#include <QTreeView>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/help_file.h"
#include "app/option_store.h"
#include "app/qt_dialogs.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "../platform/other_account.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

ino_t inode(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(HelpFile, IntactCopyIsUsedDamagedOneRestored) {
  TempFolder folder;
  const std::string document = "compiled help";
  const std::string md5 = md5_hex(document);
  EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  const std::filesystem::path copy = folder.path / "help.chm";

  // Missing: written.
  EXPECT_EQ(ensure_help_file({folder.path}, "help.chm", document, md5), copy);
  EXPECT_EQ(read_whole_file(copy), document);
  // Intact: opened as it is, not written again.
  const ino_t before = inode(copy);
  EXPECT_EQ(ensure_help_file({folder.path}, "help.chm", document, md5), copy);
  EXPECT_EQ(inode(copy), before);
  // Edited, truncated, replaced: restored.
  for (const std::string damaged : {"compiled hel", "compiled help!", "other"}) {
    ASSERT_TRUE(write_whole_file(copy, damaged));
    EXPECT_EQ(ensure_help_file({folder.path}, "help.chm", document, md5), copy);
    EXPECT_EQ(read_whole_file(copy), document);
  }
}

TEST(HelpFile, ReadOnlyProgramFolderFallsBackThenFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  TempFolder program, data;
  std::filesystem::permissions(program.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string document = "compiled help";
  EXPECT_EQ(ensure_help_file({program.path, data.path}, "help.chm", document, md5_hex(document)),
            data.path / "help.chm");
  std::filesystem::permissions(data.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::filesystem::remove(data.path / "help.chm");
  EXPECT_EQ(ensure_help_file({program.path, data.path}, "help.chm", document, md5_hex(document)), std::nullopt);
}

TEST(HelpFile, NoFolderTakesItIsReported) {
  // A file where the folders should be: nothing can be written under it.
  TempFolder folder;
  const std::filesystem::path blocker = folder.path / "blocker";
  ASSERT_TRUE(write_whole_file(blocker, "x"));
  EXPECT_EQ(ensure_help_file({blocker / "a", blocker / "b"}, "help.chm", "doc", md5_hex("doc")), std::nullopt);
}

TEST(HelpFile, NoFolderIsMadeWhereAnotherAccountsLinkLeads) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link of another account";
  // Root's copy started with a user's home, whose data folder is the user's
  // link to a folder of root's: the copy goes elsewhere, and nothing is made
  // where the link leads.
  TempFolder folder;
  const std::filesystem::path roots = folder.path / "root's", home = folder.path / "home";
  std::filesystem::create_directories(roots);
  std::filesystem::create_directories(home);
  const std::filesystem::path link = home / "share";
  std::filesystem::create_directory_symlink(roots, link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  EXPECT_EQ(ensure_help_file({link / "Quorvale", folder.path}, "help.chm", "doc", md5_hex("doc")),
            folder.path / "help.chm");
  EXPECT_TRUE(std::filesystem::is_empty(roots));
}

// Root's copy started with a user's home (sudo -E, su -m), where some of
// the folders its saves go into are missing: what it makes there, folders
// and files, is the user's, with the group of the folder it was made in,
// so that the user's own copy goes on saving the options and the help
// document's copy afterwards. Nothing under the home is left root's.
TEST(RootWithAUsersHome, WhatRootMakesThereIsTheUsers) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  const test_support::Account user = test_support::store_owner;
  const struct {
    const char* missing;
    std::vector<const char*> there;  // the user's folders under the home
  } cases[] = {
      {"the store's folder", {".config", ".local/share/Quorvale"}},
      {"~/.config", {".local/share/Quorvale"}},
      {"the help copy's folder", {".config/Quorvale", ".local/share"}},
  };
  const test_support::SharedScratch scratch("ohm-root-home-");
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.missing) + " missing");
    const std::filesystem::path home = scratch.path / std::to_string(number++);
    std::filesystem::create_directories(home);
    ASSERT_TRUE(test_support::give(home, user, 0755));
    std::set<std::filesystem::path> laid;  // the folders there before, under the home
    for (const char* folder : c.there) {
      std::filesystem::create_directories(home / folder);
      for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        laid.insert(at);
        ASSERT_TRUE(test_support::give(home / at, user, 0700));
      }
    }
    const std::filesystem::path store = choose_settings_place("/usr/lib/lab", false, home / ".config").file;
    const std::filesystem::path help = home / ".local" / "share" / "Quorvale";
    ScriptedDialogs script;
    const auto save = [&](std::string_view value, const std::string& document) {
      set_settings_file(store, false);
      return write_setting("DXCX", value) &&
             ensure_help_file({help}, "help.chm", document, md5_hex(document)) == help / "help.chm";
    };
    EXPECT_TRUE(save("T", "root's copy"));
    std::vector<std::string> roots;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
      struct stat st {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
      const std::filesystem::path under = entry.path().lexically_relative(home);
      if (st.st_uid != user.uid || st.st_gid != user.gid) roots.push_back(under);
      // The folders made are open to their owner alone.
      if (S_ISDIR(st.st_mode) && !laid.contains(under)) {
        EXPECT_EQ(st.st_mode & 07777, 0700u) << under;
      }
    }
    EXPECT_EQ(roots, std::vector<std::string>{}) << "left root's, or another group's";
    // The user's own copy changes both afterwards.
    EXPECT_TRUE(test_support::run_as(user, [&] { return save("C", "the user's copy"); }));
    EXPECT_EQ(read_ini_file(store), "[ohmvsys]\r\nDXCX=C\r\n");
    EXPECT_EQ(read_whole_file(help / "help.chm"), "the user's copy");
    EXPECT_TRUE(script.messages.empty());
    set_settings_file({}, false);
  }
}

// Root's copy makes each new file under a temporary name in the user's
// folder, where the user may rename it the moment it has the name and
// leave a link to a file of root's under that name: at once where the file
// system makes no files without a name, else once the file is written and
// linked in. What root gives the user is the file it made, through its
// descriptor, never what a name leads to: root's file keeps its owner,
// mode and bytes, and the save is refused or made again, as it says.
TEST(RootWithAUsersHome, ATemporarySwappedForALinkGivesNothingOfRootsAway) {
  if (!test_support::can_become_other_accounts()) GTEST_SKIP() << test_support::needs_root;
  namespace fs = std::filesystem;
  const test_support::Account user = test_support::store_owner;
  const test_support::SharedScratch scratch("ohm-root-temporary-");
  const fs::path roots = scratch.path / "root's";
  fs::create_directories(roots);
  ASSERT_EQ(::chmod(roots.c_str(), 0700), 0);
  const fs::path store_folder = ".config/Quorvale", help_folder = ".local/share/Quorvale";
  const struct {
    const char* what;
    fs::path file;  // under the home
    std::function<bool(const fs::path&)> save;
  } cases[] = {
      {"a new document", "lab.aie", [](const fs::path& file) { return write_whole_file(file, "root's copy"); }},
      {"a new store", store_folder / "ohmvsys.ini",
       [](const fs::path& file) {
         set_settings_file(file, false);
         const bool saved = write_setting("DXCX", "T");
         set_settings_file({}, false);
         return saved;
       }},
      {"the help document's copy", help_folder / "help.chm",
       [](const fs::path& file) {
         return ensure_help_file({file.parent_path()}, "help.chm", "root's copy", md5_hex("root's copy")) == file;
       }},
  };
  struct HookPutBack {
    ~HookPutBack() { file_system_calls() = {}; }
  } put_back;
  int number = 0;
  for (const bool nameless : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (nameless ? "" : ", no files without a name"));
      file_system_calls().make_nameless = nameless ? nullptr : std::function<int(int, mode_t)>([](int, mode_t) {
        errno = EOPNOTSUPP;
        return -1;
      });
      const std::string n = std::to_string(number++);
      const fs::path secret = roots / n, home = scratch.path / n;
      ASSERT_TRUE(write_whole_file(secret, "root's own"));
      ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
      for (const fs::path& folder : {store_folder, help_folder}) fs::create_directories(home / folder);
      ASSERT_TRUE(test_support::give(home, user, 0755));
      for (const fs::path& folder : {store_folder, help_folder})
        for (fs::path at = folder; !at.empty(); at = at.parent_path())
          ASSERT_TRUE(test_support::give(home / at, user, 0700));
      const fs::path file = home / c.file;
      // The user's swap, at the first step at which root's copy's temporary
      // has a name.
      bool swapped = false;
      file_system_calls().between_steps = [&](std::string_view) {
        if (swapped) return;
        swapped = test_support::run_as(user, [&] {
          int found = 0;
          for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.is_regular_file() && entry.path().extension() == ".tmp") {
              const fs::path temporary = entry.path();
              found += ::rename(temporary.c_str(), (temporary.string() + ".away").c_str()) == 0 &&
                       ::symlink(secret.c_str(), temporary.c_str()) == 0;
            }
          return found == 1;
        });
      };
      ScriptedDialogs script;
      const bool saved = c.save(file);
      file_system_calls() = {};
      EXPECT_TRUE(swapped) << "the temporary was not swapped";
      struct stat st {};
      ASSERT_EQ(::lstat(secret.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 0u) << "root's file was given away";
      EXPECT_EQ(st.st_gid, 0u) << "root's file was given away";
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_EQ(read_whole_file(secret), "root's own");
      // Saved: the file is there, the user's; refused: nothing under its name,
      // and a refused option says so.
      const bool there = ::lstat(file.c_str(), &st) == 0;
      EXPECT_EQ(there, saved);
      if (there) {
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, user.uid);
      }
      EXPECT_EQ(script.messages.size(), c.file.filename() == "ohmvsys.ini" && !saved ? 1u : 0u);
    }
}

using Services = ShellTest;

TEST_F(Services, UnwritableHelpIsReported) {
  start();
  // The program folder is a file: no copy can go beside the program; the
  // user's data folder is another file.
  const std::filesystem::path blocker = folder.path / "blocker";
  ASSERT_TRUE(write_whole_file(blocker, "x"));
  p().program_dir = blocker / "program";
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const std::string saved = data_home ? data_home : "";
  ::setenv("XDG_DATA_HOME", (blocker / "data").c_str(), 1);
  open_help_file();
  if (data_home)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
}

// What a setter stores is what start-up reads back.
TEST(OptionStore, StoredTextsReadBack) {
  TempFolder folder;
  set_settings_file(folder.path / "o.ini", false);
  MainOptions o;
  o.large_panel_shown = false;
  o.bulb_effect_off = true;
  o.manual_zeroing = true;
  o.wire_pen_width = 3;
  o.short_hint_text_only = true;
  o.large_label_font = false;
  o.rheostat_marking_mode = 2;
  o.label_visibility = "全部隐藏";
  o.lab_arrow_style = 1;
  o.lab_arrow_head_length = 22;
  o.lab_arrow_shaft_width = 5;
  for (const char* key : {"XSDMB", "SHBBY", "SDTL", "DXCX", "BXSZH", "SYJDZT", "BZQBS", "XSYJBQ", "SWJLX", "SWJRC",
                          "SWJBC"})
    write_setting(key, stored_option_text(key, o));
  MainOptions read;
  read_main_options(read);
  EXPECT_EQ(read.large_panel_shown, o.large_panel_shown);
  EXPECT_EQ(read.bulb_effect_off, o.bulb_effect_off);
  EXPECT_EQ(read.manual_zeroing, o.manual_zeroing);
  EXPECT_EQ(read.wire_pen_width, o.wire_pen_width);
  EXPECT_EQ(read.short_hint_text_only, o.short_hint_text_only);
  EXPECT_EQ(read.large_label_font, o.large_label_font);
  EXPECT_EQ(read.rheostat_marking_mode, o.rheostat_marking_mode);
  EXPECT_EQ(read.label_visibility, o.label_visibility);
  EXPECT_EQ(read.lab_arrow_style, o.lab_arrow_style);
  EXPECT_EQ(read.lab_arrow_head_length, o.lab_arrow_head_length);
  EXPECT_EQ(read.lab_arrow_shaft_width, o.lab_arrow_shaft_width);
  set_settings_file({}, false);
}

// The file dialog as a person sees it, whatever the environment's locale:
// its texts Chinese (the file list's types, sizes and dates too), the date
// whole in its column. Only the names of files and folders stay as they are.
TEST_F(Services, FileDialogSpeaksChineseAndShowsWholeDates) {
  start();
  std::filesystem::create_directories(folder.path / "sub");
  ASSERT_TRUE(write_whole_file(folder.path / "a.aie", std::string(5000, 'x')));
  ASSERT_TRUE(write_whole_file(folder.path / "blob", std::string("\x01\x02\x00\xFF", 4)));
  FileDialogRequest request;
  request.save = true;
  request.title = "保存实验文件：";
  request.filter = "所有文件|*";
  request.folder = folder.path;
  const std::unique_ptr<QFileDialog> dialog(make_file_dialog(request, nullptr));
  dialog->show();
  auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(details, nullptr);
  const QAbstractItemModel* list = details->model();
  // The folder is read on a thread of the toolkit's, as soon as a loaded
  // machine lets it.
  for (int k = 0; k < 2000 && list->rowCount(details->rootIndex()) < 3; ++k) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  ASSERT_EQ(list->rowCount(details->rootIndex()), 3);
  details->doItemsLayout();
  QCoreApplication::processEvents();

  QStringList texts;
  for (const QLabel* l : dialog->findChildren<QLabel*>())
    if (l->isVisible()) texts << l->text();
  for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
    if (b->isVisible()) texts << b->text() << b->toolTip();
  for (int c = 0; c < list->columnCount(); ++c) texts << list->headerData(c, Qt::Horizontal).toString();
  std::map<QString, QStringList> rows;  // by file name: size, type, date
  for (int r = 0; r < list->rowCount(details->rootIndex()); ++r) {
    const QModelIndex name = list->index(r, 0, details->rootIndex());
    for (int c = 1; c < list->columnCount(); ++c) {
      const QString text = name.siblingAtColumn(c).data().toString();
      rows[name.data().toString()] << text;
      if (c != 1) texts << text;  // sizes: below
      if (c == 3) {
        EXPECT_LE(details->fontMetrics().horizontalAdvance(text) + 6, details->header()->sectionSize(c))
            << text.toStdString();
      }
    }
  }
  const QRegularExpression latin_word(QStringLiteral("[A-Za-z]{2,}"));
  for (const QString& text : texts)
    if (!text.contains(QStringLiteral("aie"))) {
      EXPECT_FALSE(text.contains(latin_word)) << text.toStdString();
    }
  EXPECT_EQ(rows[QStringLiteral("sub")].value(1), to_qstring("文件夹"));
  EXPECT_EQ(rows[QStringLiteral("blob")].value(1), to_qstring("未知"));
  // Sizes in the units a Chinese desktop writes, not "KiB".
  EXPECT_EQ(rows[QStringLiteral("a.aie")].value(0), QStringLiteral("4.88 kB"));
  EXPECT_EQ(rows[QStringLiteral("blob")].value(0), to_qstring("4 字节"));
  const QDateTime modified = QFileInfo(QString::fromStdString((folder.path / "a.aie").string())).lastModified();
  EXPECT_EQ(rows[QStringLiteral("a.aie")].value(2), modified.toString(QStringLiteral("yyyy/M/d HH:mm")));
  details->window()->grab().save(QStringLiteral("file_dialog.png"));
}

TEST(QtDialogs, FiltersInTheDialogsForm) {
  EXPECT_EQ(from_qstring(qt_file_filter("电路实验文件(*.aie)|*.aie")), "电路实验文件(*.aie)");
  EXPECT_EQ(from_qstring(qt_file_filter(
                "图片文件(*.BMP)|*.BMP|支持的图象文件(JPG,BMP,GIF)|*.jpg;*.bmp;*.gif|所有文件(*.*)|*.*")),
            "图片文件(*.BMP);;支持的图象文件(JPG,BMP,GIF) (*.jpg *.bmp *.gif);;所有文件(*.*)");
}

}  // namespace
}  // namespace ohm::test
