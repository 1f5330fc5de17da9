#include "model/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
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
// a copy that keeps the store, even briefly. It tries the lock once and,
// finding it held, goes with the next change instead.
constexpr std::chrono::milliseconds repair_wait{0};

struct SettingsStore {
  SettingsPlace place;
  int writes = 0;
  int reads = 0;
  // The store's entries as last read or written by us. Options are read
  // one by one, a dozen at start-up, and walking the file again for each
  // made a large store cost seconds.
  std::optional<IniSection> entries;
  // Changes the store refused, in their order, each key once: they stay in
  // force for this run and go into the file with the next change that can
  // be written, each only where another copy has not stored the key since.
  std::vector<IniEntry> unsaved;
  // Open SettingsCommand scopes, and whether a change of the one open was
  // refused: the command then has shown its message and waited its time.
  int command_depth = 0;
  bool command_refused = false;
};

SettingsStore& store() {
  static SettingsStore current;
  return current;
}

// The file's text as it is now; nothing when it is there but cannot be read.
std::optional<std::string> read_store_file() {
  ++store().reads;
  return read_ini_store(store().place.file);
}

const IniSection& stored_entries() {
  SettingsStore& s = store();
  // A store that cannot be read gives every option its default.
  if (!s.entries) s.entries = ini_section(read_store_file().value_or(std::string()), settings_section);
  return *s.entries;
}

void report_failed_write(const fs::path& file) { show_message("设置无法保存：" + utf8_to_gbk(file.string()), "提示"); }

// A refused change goes with the next write, but only over the value the
// file holds now: whatever another copy stores under its key in the
// meantime is newer and stays. The file is read without the lock, which
// is safe since every write replaces it whole.
void carry_refused_changes() {
  SettingsStore& s = store();
  std::optional<IniSection> now;
  for (IniEntry& entry : s.unsaved) {
    if (entry.carried) continue;
    if (!now) {
      ++s.reads;
      const std::optional<std::string> text = read_ini_store(s.place.file);
      // A file that cannot be read now is weighed as we last saw it.
      now = text ? ini_section(*text, settings_section) : stored_entries();
    }
    entry.carried = true;
    entry.held_value = ini_section_value(*now, entry.key);
  }
}

// What the store holds after a write that went through: the file, and the
// carried changes that another copy had overtaken are dropped, so that its
// value is read from now on.
void take_written(IniWrite result) {
  SettingsStore& s = store();
  s.unsaved.clear();
  s.entries = ini_section(std::move(result.text), settings_section);
  if (!result.written) return;
  ++s.writes;
  // Also when the user has shown the file meanwhile: it stays out of sight.
  if (s.place.portable_mode == 1) set_file_hidden(s.place.file);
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
  // Once a change of a command was refused, the store is most likely still
  // held: the command's other changes try the lock once and are otherwise
  // carried too, and the command shows one message.
  const bool refused_before = s.command_depth > 0 && s.command_refused;
  if (refused_before) wait = std::chrono::milliseconds(0);
  const auto refuse = [&] {
    if (report && !refused_before) report_failed_write(place.file);
    if (s.command_depth > 0) s.command_refused = true;
    return false;
  };
  if (place.file.empty() || !ini_entry_fits_one_line(settings_section, key, text)) return refuse();
  // A new change of a key replaces one carried for it: it is the user's
  // latest word, written as made.
  std::erase_if(s.unsaved, [&](const IniEntry& e) { return e.key == key; });
  s.unsaved.push_back({std::string(key), std::string(text)});
  // The per-user folder does not exist before the first option is saved;
  // made private, another account cannot even see what lies in it.
  if (place.file.has_parent_path()) make_private_folders(place.file.parent_path());
  // The file is read afresh for every change: another running copy of the
  // program may have written its own options since we last looked, and the
  // entries are merged into what the file holds now, not into our old copy.
  // A value the file already holds is not written again: every write is
  // synced to the disk, which an undo step restoring unchanged options
  // would otherwise pay for each time.
  ++s.reads;
  std::optional<IniWrite> result = write_ini_values(place.file, settings_section, s.unsaved, wait);
  if (!result) {
    // Also a file there but unreadable, which is never written over, and a
    // store another copy keeps locked.
    carry_refused_changes();
    return refuse();
  }
  take_written(std::move(*result));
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

bool save_unsaved_settings() {
  SettingsStore& s = store();
  if (s.unsaved.empty()) return true;
  ++s.reads;
  std::optional<IniWrite> result = write_ini_values(s.place.file, settings_section, s.unsaved, ini_lock_wait);
  if (!result) {
    report_failed_write(s.place.file);
    return false;
  }
  take_written(std::move(*result));
  return true;
}

SettingsCommand::SettingsCommand() {
  if (store().command_depth++ == 0) store().command_refused = false;
}

SettingsCommand::~SettingsCommand() { --store().command_depth; }

int settings_write_count() { return store().writes; }

int settings_read_count() { return store().reads; }

}  // namespace ohm
