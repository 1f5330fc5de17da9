// The settings store: one text value per option key, kept between runs.
// Normally it is the per-user file ~/.config/Quorvale/ohmvsys.ini; started
// from a removable drive, the program keeps its options next to itself in
// the hidden file "设置信息.ifo", so that they travel with the stick.
// Both are INI files with the one section "ohmvsys".
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace ohm {

struct SettingsPlace {
  std::filesystem::path file;
  int portable_mode = 0;  // 1: the file beside the program on removable media
};

// The program's store. Empty until init_settings_location (or a test's
// set_settings_file) has chosen it.
const SettingsPlace& settings_place();

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config.
std::filesystem::path user_config_dir();

// Where the store lives for a program in `program_folder`.
SettingsPlace choose_settings_place(const std::filesystem::path& program_folder, bool on_removable_media,
                                    const std::filesystem::path& config_dir);

// Decides once at start-up where the options live.
void init_settings_location();

// Points the store at another file (tests, tools), forgetting the changes
// the old one refused.
void set_settings_file(const std::filesystem::path& file, bool portable);

// The stored text of `key`, or `default_text` when the store, its section or
// the key is absent; a change the store refused this run answers as made
// until a later write finds another copy's newer value in its place.
// The file is read at the first look-up and then only by write_setting:
// between writes, what another program does to the file is not seen.
std::string read_setting(std::string_view key, std::string_view default_text);

// Stores `text` under `key` at once, merged into the file as it is now (the
// file is read again for each call, and another copy of the program changing
// it at the same moment waits for us, and we for it, a second or two at
// most); a value the file already holds is left alone, without replacing the
// file, and a file that is there but cannot be read is never written over.
// A portable file is marked hidden again after every write. False when the
// write failed: the file stays as it was, the change stays in force for this
// run and goes into the file with the next change that can be written,
// unless another copy of the program has stored the key meanwhile, whose
// value then stands and is read from then on. Each refused change is shown
// to the user, once for a SettingsCommand that makes several.
bool write_setting(std::string_view key, std::string_view text);

// While one lives, the write_setting calls made count as one user command:
// after one of them is refused the others neither wait for the store again
// nor show another message.
class SettingsCommand {
 public:
  SettingsCommand();
  ~SettingsCommand();
  SettingsCommand(const SettingsCommand&) = delete;
  SettingsCommand& operator=(const SettingsCommand&) = delete;
};

// The last try for changes still unsaved when the program ends, waiting for
// the store as long as any change does; the user is told when it fails
// too. True when nothing was left unsaved.
bool save_unsaved_settings();

// Corrects a stored text the program cannot use, as write_setting, but
// without keeping the start-up waiting for a copy that holds the store and
// without a message: a correction that cannot be written now goes with the
// next change.
void repair_setting(std::string_view key, std::string_view text);

// How many times the store's file was written since the store was chosen;
// tests and benchmarks count the writes an action costs.
int settings_write_count();

// How many times the store's file was read since the store was chosen: once
// for the first look-up, once for each write_setting, and once more when a
// write is refused (to note what the refused changes were made over).
int settings_read_count();

}  // namespace ohm
