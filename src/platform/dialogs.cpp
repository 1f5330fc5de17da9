#include "platform/dialogs.h"

#include <cstdlib>
#include <system_error>

#include "platform/files.h"

namespace ohm {

namespace {

std::filesystem::path& document_folder() {
  static std::filesystem::path folder;
  return folder;
}

bool is_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

Dialogs headless_dialogs() {
  Dialogs d;
  d.message = [](const std::string&, const std::string&, MessageIcon) {};
  d.question = [](const std::string&, const std::string&) { return false; };
  d.choose_file = [](const FileDialogRequest&) { return std::optional<std::filesystem::path>(); };
  return d;
}

}  // namespace

Dialogs& dialogs() {
  static Dialogs current = headless_dialogs();
  return current;
}

void install_dialogs(Dialogs replacement) { dialogs() = std::move(replacement); }

void show_message(const std::string& text, const std::string& title, MessageIcon icon) {
  dialogs().message(text, title, icon);
}

bool ask_question(const std::string& text, const std::string& title) {
  return dialogs().question(text, title);
}

std::optional<std::filesystem::path> choose_file(const FileDialogRequest& request) {
  FileDialogRequest started = request;
  started.folder = dialog_start_folder();
  std::optional<std::filesystem::path> chosen = dialogs().choose_file(started);
  if (chosen) {
    std::error_code ec;
    set_document_folder(std::filesystem::absolute(*chosen, ec).parent_path());
  }
  return chosen;
}

std::filesystem::path dialog_start_folder() {
  if (is_folder(document_folder())) return document_folder();
  if (const char* caller = std::getenv(caller_folder_variable); caller && is_folder(caller)) return caller;
  std::error_code ec;
  if (std::filesystem::path current = std::filesystem::current_path(ec); !ec && is_folder(current)) return current;
  return home_folder();
}

void set_document_folder(const std::filesystem::path& folder) { document_folder() = folder; }

std::filesystem::path with_default_extension(std::filesystem::path chosen, const std::string& extension) {
  const std::string name = chosen.filename().string();
  // A name ending in "/" (or "." or "..") names a folder: an extension
  // added to it would name some other file inside or beside it, so it stays
  // as typed and the save fails naming what the user typed.
  if (extension.empty() || name.empty() || name == "." || name == "..") return chosen;
  // Any dot gives the type, also a leading one: ".aie" is the user's own
  // name with its extension, not a hidden file that still lacks one, which
  // is how the file dialog itself reads it.
  if (name.find('.') == std::string::npos) chosen += "." + extension;
  return chosen;
}

ScriptedDialogs::ScriptedDialogs() : previous_(dialogs()) {
  Dialogs d;
  d.message = [this](const std::string& text, const std::string& title, MessageIcon icon) {
    messages.push_back({text, title, icon});
  };
  d.question = [this](const std::string& text, const std::string& title) {
    questions.push_back({text, title});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  };
  d.choose_file = [this](const FileDialogRequest& request) {
    file_requests.push_back(request);
    if (files.empty()) return std::optional<std::filesystem::path>();
    auto answer = files.front();
    files.pop_front();
    return answer;
  };
  install_dialogs(std::move(d));
}

ScriptedDialogs::~ScriptedDialogs() { install_dialogs(std::move(previous_)); }

}  // namespace ohm
