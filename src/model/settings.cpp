#include "model/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace ohm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view settings_section = "ohmvsys";

struct SettingsStore {
  SettingsPlace place;
  bool failure_reported = false;
  int writes = 0;
};

SettingsStore& store() {
  static SettingsStore current;
  return current;
}

void report_failed_write(const fs::path& file) {
  if (store().failure_reported) return;
  store().failure_reported = true;
  show_message("设置无法保存：" + utf8_to_gbk(file.string()), "提示");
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
  store() = SettingsStore{{file, portable ? 1 : 0}, false, 0};
}

std::string read_setting(std::string_view key, std::string_view default_text) {
  if (store().place.file.empty()) return std::string(default_text);
  return read_ini_value(store().place.file, settings_section, key).value_or(std::string(default_text));
}

bool write_setting(std::string_view key, std::string_view text) {
  const SettingsPlace& place = store().place;
  // A value the store already holds is not written again: every write is
  // synced to the disk, which an undo step restoring unchanged options
  // would otherwise pay for each time.
  if (!place.file.empty() && read_ini_value(place.file, settings_section, key) == text) return true;
  // The per-user folder does not exist before the first option is saved.
  std::error_code ec;
  if (place.file.has_parent_path()) fs::create_directories(place.file.parent_path(), ec);
  if (!place.file.empty()) ++store().writes;
  const bool written = !place.file.empty() && write_ini_value(place.file, settings_section, key, text);
  if (!written) {
    report_failed_write(place.file);
    return false;
  }
  // Also when the user has shown the file meanwhile: it stays out of sight.
  if (place.portable_mode == 1) set_file_hidden(place.file);
  return true;
}

int settings_write_count() { return store().writes; }

}  // namespace ohm
