#include "model/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace ohm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view settings_section = "ohmvsys";

// A repair is no change of the user's: it does not hold up the start-up for
// a copy that keeps the store, it goes with the next change instead.
constexpr std::chrono::milliseconds repair_wait{100};

// Right after a refusal the store is most likely still held. A command that
// stores several options at once then waits once, not once for each: the
// changes that follow within this time try the lock once, and otherwise go
// with the next change.
constexpr std::chrono::milliseconds after_refusal{1000};

struct SettingsStore {
  SettingsPlace place;
  bool failure_reported = false;
  int writes = 0;
  int reads = 0;
  // The store's entries as last read or written by us. Options are read
  // one by one, a dozen at start-up, and walking the file again for each
  // made a large store cost seconds.
  std::optional<IniSection> entries;
  // Changes the store refused, in their order, each key once: they stay in
  // force for this run and go into the file with the next change that can
  // be written.
  std::vector<IniEntry> unsaved;
  // When the last refused change (and its message, if any) ended.
  std::optional<std::chrono::steady_clock::time_point> refused_at;
};

SettingsStore& store() {
  static SettingsStore current;
  return current;
}

// The file's text as it is now; nothing when it is there but cannot be read.
std::optional<std::string> read_store_file() {
  ++store().reads;
  return read_ini_file(store().place.file);
}

const IniSection& stored_entries() {
  SettingsStore& s = store();
  // A store that cannot be read gives every option its default.
  if (!s.entries) s.entries = ini_section(read_store_file().value_or(std::string()), settings_section);
  return *s.entries;
}

void report_failed_write(const fs::path& file) {
  if (store().failure_reported) return;
  store().failure_reported = true;
  show_message("设置无法保存：" + utf8_to_gbk(file.string()), "提示");
}

const IniEntry* unsaved_entry(std::string_view key) {
  for (const IniEntry& entry : store().unsaved)
    if (entry.key == key) return &entry;
  return nullptr;
}

// Writes `key` with every change still unsaved, the newest last, waiting at
// most `wait` for another copy that is changing the store. A change that
// cannot be written stays unsaved; `report` says whether the user hears of
// it.
bool store_entry(std::string_view key, std::string_view text, std::chrono::milliseconds wait, bool report) {
  SettingsStore& s = store();
  const SettingsPlace& place = s.place;
  if (place.file.empty() || !ini_entry_fits_one_line(settings_section, key, text)) {
    if (report) report_failed_write(place.file);
    return false;
  }
  std::erase_if(s.unsaved, [&](const IniEntry& e) { return e.key == key; });
  s.unsaved.push_back({std::string(key), std::string(text)});
  // The per-user folder does not exist before the first option is saved.
  std::error_code ec;
  if (place.file.has_parent_path()) fs::create_directories(place.file.parent_path(), ec);
  // The file is read afresh for every change: another running copy of the
  // program may have written its own options since we last looked, and the
  // entries are merged into what the file holds now, not into our old copy.
  // A value the file already holds is not written again: every write is
  // synced to the disk, which an undo step restoring unchanged options
  // would otherwise pay for each time.
  ++s.reads;
  const auto now = std::chrono::steady_clock::now();
  if (s.refused_at && now - *s.refused_at < after_refusal) wait = std::chrono::milliseconds(0);
  std::optional<IniWrite> result = write_ini_values(place.file, settings_section, s.unsaved, wait);
  if (!result) {
    // Also a file there but unreadable, which is never written over, and a
    // store another copy keeps locked.
    if (report) {
      report_failed_write(place.file);
      s.refused_at = std::chrono::steady_clock::now();
    }
    return false;
  }
  s.refused_at.reset();
  s.unsaved.clear();
  s.entries = ini_section(std::move(result->text), settings_section);
  if (!result->written) return true;
  ++s.writes;
  // Also when the user has shown the file meanwhile: it stays out of sight.
  if (place.portable_mode == 1) set_file_hidden(place.file);
  return true;
}

}  // namespace

const SettingsPlace& settings_place() { return store().place; }

fs::path user_config_dir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Relative values are invalid by the desktop convention and are ignored.
  if (config && fs::path(config).is_absolute()) return config;
  return home_folder() / ".config";
}

SettingsPlace choose_settings_place(const fs::path& program_folder, bool on_removable_media,
                                    const fs::path& config_dir) {
  if (on_removable_media) return {program_folder / gbk_to_utf8("设置信息.ifo"), 1};
  return {config_dir / "Quorvale" / "ohmvsys.ini", 0};
}

void init_settings_location() {
  const fs::path folder = program_dir();
  const SettingsPlace place = choose_settings_place(folder, is_on_removable_media(folder), user_config_dir());
  set_settings_file(place.file, place.portable_mode == 1);
}

void set_settings_file(const fs::path& file, bool portable) {
  store() = SettingsStore{};
  store().place = {file, portable ? 1 : 0};
}

std::string read_setting(std::string_view key, std::string_view default_text) {
  if (store().place.file.empty()) return std::string(default_text);
  if (const IniEntry* unsaved = unsaved_entry(key)) return unsaved->value;
  return ini_section_value(stored_entries(), key).value_or(std::string(default_text));
}

bool write_setting(std::string_view key, std::string_view text) {
  return store_entry(key, text, ini_lock_wait, true);
}

void repair_setting(std::string_view key, std::string_view text) { store_entry(key, text, repair_wait, false); }

int settings_write_count() { return store().writes; }

int settings_read_count() { return store().reads; }

}  // namespace ohm
